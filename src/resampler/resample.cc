#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

#include "resampler/tamo_resample.h"

#if defined(__SSE2__) && !defined(TAMO_RESAMPLE_SCALAR)
#include <emmintrin.h>
#endif

#define TAMO_EXPORT __attribute__((visibility("default")))

namespace {

constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;
// The vertical pass keeps 6 fractional bits in its 16-bit rows: 255 * 64 with the filter's
// overshoot stays well inside int16, and the horizontal sums stay inside int32.
constexpr int kMidShift = kWeightBits - 6;
constexpr int kOutShift = kWeightBits + 6;
constexpr double kLobes = 3.0;

double Lanczos3(double x) {
  x = std::fabs(x);
  if (x < 1e-9) return 1.0;
  if (x >= kLobes) return 0.0;
  double px = std::numbers::pi * x;
  return kLobes * std::sin(px) * std::sin(px / kLobes) / (px * px);
}

// The weights of one axis: for each target index a run of source indices.
struct AxisTable {
  std::vector<int32_t> first;
  std::vector<int32_t> count;
  std::vector<int16_t> weights;  // `stride` slots per target index
  int stride = 0;
  // The weights two by two, packed into one word each (low half the first) and repeated four
  // times, so the SIMD multiply-add loads them ready-made; 4 * `stride / 2` words per target
  // index.
  std::vector<int32_t> pairs;

  void Build(int n_src, int n_dst) {
    const double scale = static_cast<double>(n_src) / n_dst;
    const double fscale = std::max(scale, 1.0);
    const double support = kLobes * fscale;
    stride = static_cast<int>(std::ceil(support)) * 2 + 2;
    first.assign(n_dst, 0);
    count.assign(n_dst, 0);
    weights.assign(static_cast<size_t>(n_dst) * stride, 0);
    std::vector<double> w(stride);
    std::vector<int> q(stride);
    for (int i = 0; i < n_dst; ++i) {
      const double center = (i + 0.5) * scale;
      int lo = std::max(static_cast<int>(std::floor(center - support + 0.5)), 0);
      int hi = std::min(static_cast<int>(std::floor(center + support + 0.5)), n_src);
      if (hi - lo > stride) hi = lo + stride;
      if (hi <= lo) {  // cannot happen for sane sizes; keep the nearest pixel
        lo = std::clamp(static_cast<int>(center), 0, n_src - 1);
        hi = lo + 1;
      }
      double sum = 0;
      for (int x = lo; x < hi; ++x) sum += w[x - lo] = Lanczos3((x + 0.5 - center) / fscale);
      if (std::fabs(sum) < 1e-12) {
        for (int x = lo; x < hi; ++x) w[x - lo] = 1.0;
        sum = hi - lo;
      }
      // Round to fixed point and put the rounding residue on the largest weight, so the run
      // sums to exactly one.
      int total = 0, biggest = 0;
      for (int k = 0; k < hi - lo; ++k) {
        q[k] = static_cast<int>(std::lround(w[k] / sum * kWeightOne));
        total += q[k];
        if (q[k] > q[biggest]) biggest = k;
      }
      q[biggest] += kWeightOne - total;
      // Zero weights at either end cost time and add nothing.
      int a = 0, b = hi - lo;
      while (a < b && q[a] == 0) ++a;
      while (b > a && q[b - 1] == 0) --b;
      first[i] = lo + a;
      count[i] = b - a;
      for (int k = a; k < b; ++k) {
        weights[static_cast<size_t>(i) * stride + (k - a)] = static_cast<int16_t>(q[k]);
      }
    }
    pairs.assign(weights.size() / 2 * 4, 0);
    for (size_t k = 0; k < weights.size() / 2; ++k) {
      const auto word = static_cast<int32_t>(
          static_cast<uint16_t>(weights[2 * k]) |
          static_cast<uint32_t>(static_cast<uint16_t>(weights[2 * k + 1])) << 16);
      std::fill_n(&pairs[4 * k], 4, word);
    }
  }
};

struct Context {
  int sw = 0, sh = 0, dw = 0, dh = 0;
  AxisTable x, y;
  std::vector<int16_t> mid;  // one source-width row of vertical sums, 6 fractional bits
};

uint8_t ClampByte(int32_t v) { return static_cast<uint8_t>(std::clamp<int32_t>(v, 0, 255)); }

int16_t ClampMid(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

constexpr int32_t kMidRound = 1 << (kMidShift - 1);
constexpr int32_t kOutRound = 1 << (kOutShift - 1);

// Vertical pass, plain code: elements [from, n) of one target row.
void VerticalScalar(const Context& c, int row, const uint8_t* src, size_t from,
                    int16_t* __restrict mid) {
  const size_t n = static_cast<size_t>(c.sw) * 4;
  const int32_t first = c.y.first[row];
  const int32_t count = c.y.count[row];
  const int16_t* w = &c.y.weights[static_cast<size_t>(row) * c.y.stride];
  for (size_t i = from; i < n; ++i) {
    int32_t sum = kMidRound;
    for (int32_t t = 0; t < count; ++t) sum += w[t] * src[static_cast<size_t>(first + t) * n + i];
    mid[i] = ClampMid(sum >> kMidShift);
  }
}

// Horizontal pass, plain code: target pixels [from, dw) of one row.
[[maybe_unused]] void HorizontalScalar(const Context& c, const int16_t* mid, int from,
                                       uint8_t* __restrict out) {
  for (int x = from; x < c.dw; ++x) {
    const int16_t* w = &c.x.weights[static_cast<size_t>(x) * c.x.stride];
    const int16_t* p = mid + static_cast<size_t>(c.x.first[x]) * 4;
    int32_t s[4] = {kOutRound, kOutRound, kOutRound, kOutRound};
    for (int32_t t = 0; t < c.x.count[x]; ++t) {
      for (int k = 0; k < 4; ++k) s[k] += w[t] * p[4 * t + k];
    }
    for (int k = 0; k < 4; ++k) out[4 * x + k] = ClampByte(s[k] >> kOutShift);
  }
}

#if defined(__SSE2__) && !defined(TAMO_RESAMPLE_SCALAR)

// Both passes multiply 16-bit samples by 16-bit weights two taps at a time (pmaddwd), with the
// same integer arithmetic as the plain code, so the results are identical. Saturating packs do
// the clamps.

void VerticalRow(const Context& c, int row, const uint8_t* src, int16_t* __restrict mid) {
  const size_t n = static_cast<size_t>(c.sw) * 4;
  const int32_t first = c.y.first[row];
  const int32_t count = c.y.count[row];
  const int16_t* w = &c.y.weights[static_cast<size_t>(row) * c.y.stride];
  const int32_t* pairs = &c.y.pairs[static_cast<size_t>(row) * (c.y.stride / 2) * 4];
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
      const __m128i wp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + 2 * t));
      const __m128i lo = _mm_unpacklo_epi8(ra, rb);
      const __m128i hi = _mm_unpackhi_epi8(ra, rb);
      a0 = _mm_add_epi32(a0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), wp));
      a1 = _mm_add_epi32(a1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), wp));
      a2 = _mm_add_epi32(a2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), wp));
      a3 = _mm_add_epi32(a3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), wp));
    }
    if (t < count) {
      const __m128i ra = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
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
    _mm_storeu_si128(reinterpret_cast<__m128i*>(mid + i), _mm_packs_epi32(a0, a1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(mid + i + 8), _mm_packs_epi32(a2, a3));
  }
  VerticalScalar(c, row, src, i, mid);
}

void HorizontalRow(const Context& c, const int16_t* mid, uint8_t* __restrict out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i round = _mm_set1_epi32(kOutRound);
  const int pair_stride = c.x.stride / 2;
  for (int x = 0; x < c.dw; ++x) {
    const int16_t* p = mid + static_cast<size_t>(c.x.first[x]) * 4;
    const int32_t* pairs = &c.x.pairs[static_cast<size_t>(x) * pair_stride * 4];
    const int32_t count = c.x.count[x];
    __m128i acc = round;
    int32_t t = 0;
    for (; t + 1 < count; t += 2) {
      // Two neighbouring pixels, channels interleaved tap by tap.
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * t));
      const __m128i il = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
      const __m128i wp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + 2 * t));
      acc = _mm_add_epi32(acc, _mm_madd_epi16(il, wp));
    }
    if (t < count) {
      const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 4 * t));
      const __m128i wp = _mm_set1_epi32(
          static_cast<uint16_t>(c.x.weights[static_cast<size_t>(x) * c.x.stride + t]));
      acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_unpacklo_epi16(v, zero), wp));
    }
    acc = _mm_srai_epi32(acc, kOutShift);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(acc, acc), zero);
    const int32_t word = _mm_cvtsi128_si32(bytes);
    std::memcpy(out + 4 * x, &word, 4);
  }
}

#else

void VerticalRow(const Context& c, int row, const uint8_t* src, int16_t* __restrict mid) {
  VerticalScalar(c, row, src, 0, mid);
}

void HorizontalRow(const Context& c, const int16_t* mid, uint8_t* __restrict out) {
  HorizontalScalar(c, mid, 0, out);
}

#endif

bool SizesFit(int w, int h) {
  // Far beyond any picture, and it keeps the filter's support and table sizes inside int.
  constexpr int kMaxSide = 1 << 24;
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return false;
  constexpr size_t kMax = std::numeric_limits<size_t>::max() / 8;
  return static_cast<size_t>(w) <= kMax / 4 / static_cast<size_t>(h);
}

}  // namespace

extern "C" {

TAMO_EXPORT int resize_init(int src_width, int src_height, int dst_width, int dst_height,
                            int bytes_per_pixel, void** context) {
  if (!context) return -1;
  *context = nullptr;
  if (bytes_per_pixel != 4 || !SizesFit(src_width, src_height) ||
      !SizesFit(dst_width, dst_height)) {
    return -1;
  }
  try {
    auto c = std::make_unique<Context>();
    c->sw = src_width;
    c->sh = src_height;
    c->dw = dst_width;
    c->dh = dst_height;
    c->x.Build(src_width, dst_width);
    c->y.Build(src_height, dst_height);
    c->mid.resize(static_cast<size_t>(src_width) * 4);
    *context = c.release();
  } catch (const std::bad_alloc&) {
    return -2;
  }
  return 0;
}

TAMO_EXPORT int resize(void* context, const uint8_t* src, uint8_t* dst, int src_width,
                       int src_height, int dst_width, int dst_height, int bytes_per_pixel) {
  auto* c = static_cast<Context*>(context);
  if (!c || !src || !dst || bytes_per_pixel != 4) return -1;
  auto height_matches = [](int given, int real) { return given == real || given == (real & ~1); };
  if (src_width != c->sw || dst_width != c->dw || !height_matches(src_height, c->sh) ||
      !height_matches(dst_height, c->dh)) {
    return -1;
  }
  const size_t out_stride = static_cast<size_t>(c->dw) * 4;
  for (int row = 0; row < c->dh; ++row) {
    VerticalRow(*c, row, src, c->mid.data());
    HorizontalRow(*c, c->mid.data(), dst + out_stride * row);
  }
  return 0;
}

TAMO_EXPORT void resize_close(void* context) {
  std::unique_ptr<Context> owned(static_cast<Context*>(context));
}

TAMO_EXPORT int resize_get_tabs(void* context, int axis, const int32_t** first,
                                const int32_t** count, const int16_t** weights, int* stride) {
  auto* c = static_cast<Context*>(context);
  if (!c || (axis != 0 && axis != 1)) return -1;
  const AxisTable& t = axis == 0 ? c->x : c->y;
  if (first) *first = t.first.data();
  if (count) *count = t.count.data();
  if (weights) *weights = t.weights.data();
  if (stride) *stride = t.stride;
  return axis == 0 ? c->dw : c->dh;
}
}
