// Lanczos-3 weight tables. The fixed-point weights must not depend on how the window is
// evaluated: the fast evaluation below is checked against the rounding of every weight, and a
// run where it might round differently from the direct formula is evaluated directly.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "resampler/resample_context.h"

namespace tamo::resampler {
namespace {

constexpr double kLobes = 3.0;
constexpr double kPi = std::numbers::pi;

double Lanczos3(double x) {
  x = std::fabs(x);
  if (x < 1e-9) return 1.0;
  if (x >= kLobes) return 0.0;
  double px = kPi * x;
  return kLobes * std::sin(px) * std::sin(px / kLobes) / (px * px);
}

// The window over the run [lo, lo + n) around `center`, two sines per tap. Returns the sum.
double DirectRun(int lo, int n, double center, double fscale, double* w) {
  double sum = 0;
  for (int x = lo; x < lo + n; ++x) sum += w[x - lo] = Lanczos3((x + 0.5 - center) / fscale);
  return sum;
}

#ifndef TAMO_RESAMPLE_SCALAR

// The same window with few sines: s = sin(pi x / 3) steps from tap to tap by a rotation
// (restarted every 32 taps so the error stays a few ulps), and sin(pi x) = s (3 - 4 s^2). Near
// the centre, where s is small and the rotation's absolute error would be a large relative one,
// s is taken directly.
// Requires: sin_step, cos_step of pi / (3 fscale).
double SteppedRun(int lo, int n, double center, double fscale, double sin_step, double cos_step,
                  double* w) {
  double s = 0, c = 1, sum = 0;
  for (int k = 0; k < n; ++k) {
    const double signed_x = (lo + k + 0.5 - center) / fscale;
    const double theta = kPi * signed_x / kLobes;
    if (k % 32 == 0) {
      s = std::sin(theta);
      c = std::cos(theta);
    }
    const double x = std::fabs(signed_x);
    double v = 0.0;
    if (x < 1e-9) {
      v = 1.0;
    } else if (x < kLobes) {
      const double sin_theta = std::fabs(theta) < 0.25 ? std::sin(theta) : s;
      const double px = kPi * x;
      v = kLobes * (sin_theta * sin_theta * (3.0 - 4.0 * sin_theta * sin_theta)) / (px * px);
    }
    sum += w[k] = v;
    const double next = s * cos_step + c * sin_step;
    c = c * cos_step - s * sin_step;
    s = next;
  }
  return sum;
}

#endif

// Rounds the run to fixed point into q, as the direct formula's weights are rounded.
void Quantize(const double* w, int n, double sum, int* q) {
  for (int k = 0; k < n; ++k) q[k] = static_cast<int>(std::lround(w[k] / sum * kWeightOne));
}

#ifndef TAMO_RESAMPLE_SCALAR

// The same rounding of a stepped run, or false when the sum or a weight lies so near a rounding
// boundary that an ulp here or there could change the result. The stepped weights are within
// about 1e-10 of the direct ones (in 1/16384 units, over every size tried up to 2^24), far
// inside the margin, so away from it multiplying by the reciprocal rounds the same way.
bool QuantizeChecked(const double* w, int n, double sum, int* q) {
  constexpr double kMargin = 1e-6;
  if (std::fabs(sum) < kMargin) return false;
  const double unit = kWeightOne / sum;
  for (int k = 0; k < n; ++k) {
    const double r = w[k] * unit;
    const double whole = std::floor(r);
    const double frac = r - whole;
    if (std::fabs(frac - 0.5) < kMargin) return false;
    q[k] = static_cast<int>(whole) + (frac > 0.5 ? 1 : 0);
  }
  return true;
}

#endif

}  // namespace

bool AxisTable::Build(int n_src, int n_dst) {
  const double scale = static_cast<double>(n_src) / n_dst;
  const double fscale = std::max(scale, 1.0);
  const double support = kLobes * fscale;
  stride = static_cast<int>(std::ceil(support)) * 2 + 2;
  pair_stride = (stride / 2 + 1) & ~1;
  ZeroedArray<double> w;
  ZeroedArray<int> q;
  if (!first.Allocate(n_dst) || !count.Allocate(n_dst) ||
      !weights.Allocate(static_cast<size_t>(n_dst) * stride) ||
      !pairs.Allocate(static_cast<size_t>(n_dst) * pair_stride * 4) || !w.Allocate(stride) ||
      !q.Allocate(stride)) {
    return false;
  }
#ifndef TAMO_RESAMPLE_SCALAR
  const double step = kPi / (kLobes * fscale);
  const double sin_step = std::sin(step), cos_step = std::cos(step);
#endif
  for (int i = 0; i < n_dst; ++i) {
    const double center = (i + 0.5) * scale;
    int lo = std::max(static_cast<int>(std::floor(center - support + 0.5)), 0);
    int hi = std::min(static_cast<int>(std::floor(center + support + 0.5)), n_src);
    if (hi - lo > stride) hi = lo + stride;
    if (hi <= lo) {  // cannot happen for sane sizes; keep the nearest pixel
      lo = std::clamp(static_cast<int>(center), 0, n_src - 1);
      hi = lo + 1;
    }
    const int n = hi - lo;
#ifdef TAMO_RESAMPLE_SCALAR
    bool quantized = false;
#else
    bool quantized = QuantizeChecked(
        w.data(), n, SteppedRun(lo, n, center, fscale, sin_step, cos_step, w.data()), q.data());
#endif
    if (!quantized) {
      double sum = DirectRun(lo, n, center, fscale, w.data());
      if (std::fabs(sum) < 1e-12) {
        std::fill_n(w.data(), n, 1.0);
        sum = n;
      }
      Quantize(w.data(), n, sum, q.data());
    }
    // Put the rounding residue on the largest weight, so the run sums to exactly one.
    int total = 0, biggest = 0;
    for (int k = 0; k < n; ++k) {
      total += q[k];
      if (q[k] > q[biggest]) biggest = k;
    }
    q[biggest] += kWeightOne - total;
    // Zero weights at either end cost time and add nothing.
    int a = 0, b = n;
    while (a < b && q[a] == 0) ++a;
    while (b > a && q[b - 1] == 0) --b;
    first[i] = lo + a;
    count[i] = b - a;
    int16_t* row = &weights[static_cast<size_t>(i) * stride];
    for (int k = a; k < b; ++k) row[k - a] = static_cast<int16_t>(q[k]);
    int32_t* packed = &pairs[static_cast<size_t>(i) * pair_stride * 4];
    for (int k = 0; k < b - a; k += 2) {
      const auto word = static_cast<int32_t>(
          static_cast<uint16_t>(row[k]) |
          static_cast<uint32_t>(static_cast<uint16_t>(k + 1 < stride ? row[k + 1] : 0)) << 16);
      std::fill_n(packed + 2 * k, 4, word);
    }
  }
  return true;
}

}  // namespace tamo::resampler
