// The SSE2 row kernels, for x86-64 CPUs without AVX2. Both passes multiply 16-bit samples by
// 16-bit weights two taps at a time (pmaddwd) with the plain code's integer arithmetic, so the
// results are identical; saturating packs do the clamps.
#ifdef __SSE2__

#include <emmintrin.h>

#include <cstring>

#include "resampler/resample_context.h"

namespace tamo::resampler {

// Works in blocks of 16 bytes (four pixels), running down all rows of the run for one block before
// moving right. Four accumulators hold the block's 16 sums in 32 bits until the final shift and
// pack.
void VerticalSse2(const Context& c, int row, const uint8_t* src, int16_t* __restrict mid) {
  const size_t n = static_cast<size_t>(c.sw) * 4;
  const int32_t first = c.y.first[row];
  const int32_t count = c.y.count[row];
  const int16_t* w = &c.y.weights[static_cast<size_t>(row) * c.y.stride];
  const int32_t* pairs = &c.y.pairs[static_cast<size_t>(row) * c.y.pair_stride * 4];
  const uint8_t* base = src + static_cast<size_t>(first) * n;
  const __m128i zero = _mm_setzero_si128();
  const __m128i round = _mm_set1_epi32(kMidRound);
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m128i a0 = round, a1 = round, a2 = round, a3 = round;
    const uint8_t* s = base + i;
    int32_t t = 0;
    for (; t + 1 < count; t += 2, s += 2 * n) {
      const __m128i ra = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
      const __m128i rb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n));
      // Each pair fills four equal words, so the pair for taps t and t + 1 starts at word 4 * (t /
      // 2) = 2 * t: taps 6 and 7 are at word 12.
      const __m128i wp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + 2 * t));
      // Interleaving the two rows and then widening with zeros puts a byte of row t beside the
      // byte below it. Each multiply-add lane then yields ra * w[t] + rb * w[t + 1] for one
      // element.
      const __m128i lo = _mm_unpacklo_epi8(ra, rb);
      const __m128i hi = _mm_unpackhi_epi8(ra, rb);
      a0 = _mm_add_epi32(a0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), wp));
      a1 = _mm_add_epi32(a1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), wp));
      a2 = _mm_add_epi32(a2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), wp));
      a3 = _mm_add_epi32(a3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), wp));
    }
    // An odd count leaves one tap. It is paired with zeros instead of the next row, which may lie
    // past the end of the source.
    if (t < count) {
      const __m128i ra = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
      // The cast keeps the sign bits of a negative weight out of the upper half: -5 becomes
      // 0x0000FFFB, a pair whose second weight is zero.
      const __m128i wp = _mm_set1_epi32(static_cast<uint16_t>(w[t]));
      const __m128i lo = _mm_unpacklo_epi8(ra, zero);
      const __m128i hi = _mm_unpackhi_epi8(ra, zero);
      a0 = _mm_add_epi32(a0, _mm_madd_epi16(_mm_unpacklo_epi16(lo, zero), wp));
      a1 = _mm_add_epi32(a1, _mm_madd_epi16(_mm_unpackhi_epi16(lo, zero), wp));
      a2 = _mm_add_epi32(a2, _mm_madd_epi16(_mm_unpacklo_epi16(hi, zero), wp));
      a3 = _mm_add_epi32(a3, _mm_madd_epi16(_mm_unpackhi_epi16(hi, zero), wp));
    }
    a0 = _mm_srai_epi32(a0, kMidShift);
    a1 = _mm_srai_epi32(a1, kMidShift);
    a2 = _mm_srai_epi32(a2, kMidShift);
    a3 = _mm_srai_epi32(a3, kMidShift);
    // a0 to a3 hold elements 0-3, 4-7, 8-11 and 12-15, so packing them in this order restores the
    // row's order.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(mid + i), _mm_packs_epi32(a0, a1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(mid + i + 8), _mm_packs_epi32(a2, a3));
  }
  // A row 5 pixels wide has 20 elements: the block loop does 0-15 and this call 16-19. Rows
  // narrower than four pixels are done here entirely.
  VerticalPlain(c, row, src, i, mid);
}

// Makes one target pixel per turn, its four channel sums side by side in `acc`. Pairs of taps are
// consumed while two are left, so the zero taps that fill up the table are not visited.
void HorizontalSse2(const Context& c, const int16_t* mid, uint8_t* __restrict out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i round = _mm_set1_epi32(kOutRound);
  for (int x = 0; x < c.dw; ++x) {
    const int16_t* p = mid + static_cast<size_t>(c.x.first[x]) * 4;
    const int32_t* pairs = &c.x.pairs[static_cast<size_t>(x) * c.x.pair_stride * 4];
    const int32_t count = c.x.count[x];
    __m128i acc = round;
    int32_t t = 0;
    for (; t + 1 < count; t += 2) {
      // Two neighbouring pixels, channels interleaved tap by tap.
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * t));
      // Channel k of the first pixel lands next to channel k of the second, to match the two
      // weights packed in each word.
      const __m128i il = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
      const __m128i wp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + 2 * t));
      acc = _mm_add_epi32(acc, _mm_madd_epi16(il, wp));
    }
    if (t < count) {
      // Loads 8 bytes, exactly the one pixel left, so this form does not read past the run.
      const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 4 * t));
      const __m128i wp = _mm_set1_epi32(
          static_cast<uint16_t>(c.x.weights[static_cast<size_t>(x) * c.x.stride + t]));
      acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_unpacklo_epi16(v, zero), wp));
    }
    acc = _mm_srai_epi32(acc, kOutShift);
    // Two saturating packs together act as the plain clamp to 0-255: 300 becomes 255, -4 becomes
    // 0, and 40000 passes through 32767 to 255.
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(acc, acc), zero);
    const int32_t word = _mm_cvtsi128_si32(bytes);
    // memcpy makes the four-byte store valid whatever the alignment of `out`.
    std::memcpy(out + 4 * x, &word, 4);
  }
}

}  // namespace tamo::resampler

#endif
