// The AVX2 row kernels. Only these functions are compiled for AVX2 (the rest of the library,
// inline helpers included, stays baseline x86-64), and resize calls them only on CPUs that have
// it. The arithmetic is the plain code's: 16-bit samples times 16-bit weights summed in 32 bits
// (pmaddwd), the same rounding terms and shifts, saturating packs for the clamps. Integer sums in
// another order are the same sums, so the bytes are identical.
#ifdef __SSE2__

#include <immintrin.h>

#include <cstring>

#include "resampler/resample_context.h"

#define TAMO_AVX2 __attribute__((target("avx2")))

namespace tamo::resampler {
namespace {

// 32 elements of one vertical row starting at `s`. In-lane unpacks leave lane 0 with elements
// 0-15 and lane 1 with 16-31; the packs and the final lane swap put them back in order.
TAMO_AVX2 inline void VerticalBlock(const uint8_t* s, size_t n, int32_t count, const int16_t* w,
                                    const int32_t* pairs, int16_t* out) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i round = _mm256_set1_epi32(kMidRound);
  __m256i a0 = round, a1 = round, a2 = round, a3 = round;
  int32_t t = 0;
  for (; t + 1 < count; t += 2, s += 2 * n) {
    const __m256i ra = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    const __m256i rb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + n));
    const __m256i wp = _mm256_set1_epi32(pairs[2 * t]);
    const __m256i lo = _mm256_unpacklo_epi8(ra, rb);
    const __m256i hi = _mm256_unpackhi_epi8(ra, rb);
    a0 = _mm256_add_epi32(a0, _mm256_madd_epi16(_mm256_unpacklo_epi8(lo, zero), wp));
    a1 = _mm256_add_epi32(a1, _mm256_madd_epi16(_mm256_unpackhi_epi8(lo, zero), wp));
    a2 = _mm256_add_epi32(a2, _mm256_madd_epi16(_mm256_unpacklo_epi8(hi, zero), wp));
    a3 = _mm256_add_epi32(a3, _mm256_madd_epi16(_mm256_unpackhi_epi8(hi, zero), wp));
  }
  if (t < count) {  // an odd last tap: no row after it may be read
    const __m256i ra = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    const __m256i wp = _mm256_set1_epi32(static_cast<uint16_t>(w[t]));
    const __m256i lo = _mm256_unpacklo_epi8(ra, zero);
    const __m256i hi = _mm256_unpackhi_epi8(ra, zero);
    a0 = _mm256_add_epi32(a0, _mm256_madd_epi16(_mm256_unpacklo_epi16(lo, zero), wp));
    a1 = _mm256_add_epi32(a1, _mm256_madd_epi16(_mm256_unpackhi_epi16(lo, zero), wp));
    a2 = _mm256_add_epi32(a2, _mm256_madd_epi16(_mm256_unpacklo_epi16(hi, zero), wp));
    a3 = _mm256_add_epi32(a3, _mm256_madd_epi16(_mm256_unpackhi_epi16(hi, zero), wp));
  }
  const __m256i p01 =
      _mm256_packs_epi32(_mm256_srai_epi32(a0, kMidShift), _mm256_srai_epi32(a1, kMidShift));
  const __m256i p23 =
      _mm256_packs_epi32(_mm256_srai_epi32(a2, kMidShift), _mm256_srai_epi32(a3, kMidShift));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(p01, p23, 0x20));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 16),
                      _mm256_permute2x128_si256(p01, p23, 0x31));
}

}  // namespace

TAMO_AVX2 void VerticalAvx2(const Context& c, int row, const uint8_t* src,
                            int16_t* __restrict mid) {
  const size_t n = static_cast<size_t>(c.sw) * 4;
  if (n < 32) {
    VerticalPlain(c, row, src, 0, mid);
    return;
  }
  const int32_t first = c.y.first[row];
  const int32_t count = c.y.count[row];
  const int16_t* w = &c.y.weights[static_cast<size_t>(row) * c.y.stride];
  const int32_t* pairs = &c.y.pairs[static_cast<size_t>(row) * c.y.pair_stride * 4];
  const uint8_t* base = src + static_cast<size_t>(first) * n;
  size_t i = 0;
  for (; i + 32 <= n; i += 32) VerticalBlock(base + i, n, count, w, pairs, mid + i);
  // The ragged end as one more block ending at the row's end: the overlap is computed twice
  // with the same result.
  if (i < n) VerticalBlock(base + n - 32, n, count, w, pairs, mid + n - 32);
}

TAMO_AVX2 void HorizontalAvx2(const Context& c, const int16_t* mid, uint8_t* __restrict out) {
  // Four pixels per load; within each lane the two pixels' channels are interleaved tap by tap,
  // to meet the weight pair of taps (t, t + 1) in lane 0 and (t + 2, t + 3) in lane 1.
  const __m256i interleave =
      _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15,  //
                       0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
  const __m128i round = _mm_set1_epi32(kOutRound);
  const __m128i zero = _mm_setzero_si128();
  for (int x = 0; x < c.dw; ++x) {
    const int16_t* p = mid + static_cast<size_t>(c.x.first[x]) * 4;
    const int32_t* pairs = &c.x.pairs[static_cast<size_t>(x) * c.x.pair_stride * 4];
    const int32_t count = c.x.count[x];
    // Taps past `count` up to the next multiple of four have zero weights; the pixels they
    // read lie inside the row or its padding.
    __m256i acc = _mm256_setzero_si256();
    for (int32_t t = 0; t < count; t += 4) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 4 * t));
      const __m256i wp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pairs + 2 * t));
      acc = _mm256_add_epi32(acc, _mm256_madd_epi16(_mm256_shuffle_epi8(v, interleave), wp));
    }
    __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
    sum = _mm_srai_epi32(_mm_add_epi32(sum, round), kOutShift);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(sum, sum), zero);
    const int32_t word = _mm_cvtsi128_si32(bytes);
    std::memcpy(out + 4 * x, &word, 4);
  }
}

}  // namespace tamo::resampler

#endif
