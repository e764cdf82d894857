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

  bool Build(int n_src, int n_dst) {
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
    return true;
  }
};

struct Context {
  int sw = 0, sh = 0, dw = 0, dh = 0;
  AxisTable x, y;
  std::vector<int32_t> acc;  // one source-width row of 4-byte pixels, vertical sums
  std::vector<int16_t> mid;  // the same row scaled down to 16 bits
};

// Vertical pass for one target row: mid = sum over the run of weight * source row.
void VerticalRow(const Context& c, int row, const uint8_t* src, int32_t* __restrict acc,
                 int16_t* __restrict mid) {
  const size_t n = static_cast<size_t>(c.sw) * 4;
  const int32_t first = c.y.first[row];
  const int32_t count = c.y.count[row];
  const int16_t* w = &c.y.weights[static_cast<size_t>(row) * c.y.stride];
  {
    const uint8_t* __restrict s = src + static_cast<size_t>(first) * n;
    const int32_t w0 = w[0];
    for (size_t i = 0; i < n; ++i) acc[i] = w0 * s[i];
  }
  for (int32_t t = 1; t < count; ++t) {
    const uint8_t* __restrict s = src + static_cast<size_t>(first + t) * n;
    const int32_t wt = w[t];
    for (size_t i = 0; i < n; ++i) acc[i] += wt * s[i];
  }
  constexpr int32_t kRound = 1 << (kMidShift - 1);
  for (size_t i = 0; i < n; ++i) {
    int32_t v = (acc[i] + kRound) >> kMidShift;
    mid[i] = static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767));
  }
}

uint8_t ClampByte(int32_t v) { return static_cast<uint8_t>(std::clamp<int32_t>(v, 0, 255)); }

// Horizontal pass: one 16-bit row of source width into one target row.
void HorizontalRow(const Context& c, const int16_t* __restrict mid, uint8_t* __restrict out) {
  constexpr int32_t kRound = 1 << (kOutShift - 1);
  for (int x = 0; x < c.dw; ++x) {
    const int16_t* __restrict w = &c.x.weights[static_cast<size_t>(x) * c.x.stride];
    const int16_t* __restrict p = mid + static_cast<size_t>(c.x.first[x]) * 4;
    const int32_t count = c.x.count[x];
    int32_t s0 = kRound, s1 = kRound, s2 = kRound, s3 = kRound;
    for (int32_t t = 0; t < count; ++t) {
      const int32_t wt = w[t];
      s0 += wt * p[4 * t + 0];
      s1 += wt * p[4 * t + 1];
      s2 += wt * p[4 * t + 2];
      s3 += wt * p[4 * t + 3];
    }
    out[4 * x + 0] = ClampByte(s0 >> kOutShift);
    out[4 * x + 1] = ClampByte(s1 >> kOutShift);
    out[4 * x + 2] = ClampByte(s2 >> kOutShift);
    out[4 * x + 3] = ClampByte(s3 >> kOutShift);
  }
}

bool SizesFit(int w, int h) {
  if (w < 1 || h < 1) return false;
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
    c->acc.resize(static_cast<size_t>(src_width) * 4);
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
    VerticalRow(*c, row, src, c->acc.data(), c->mid.data());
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
