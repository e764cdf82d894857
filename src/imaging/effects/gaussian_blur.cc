#include "imaging/effects/gaussian_blur.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace tamo {

namespace {

std::vector<float> Kernel(float sigma, int r) {
  std::vector<float> k(2 * r + 1);
  float two_s2 = 2.0f * sigma * sigma;
  float norm = std::sqrt(std::numbers::pi_v<float> * two_s2);
  for (int i = -r; i <= r; ++i) {
    k[i + r] = std::exp(-static_cast<float>(i * i) / two_s2) / norm;
  }
  return k;
}

// Index of position i (may lie outside 0 .. n-1) after reflecting without repeating the ends.
int Reflect(int i, int n) {
  if (n == 1) return 0;
  int period = 2 * (n - 1);
  i %= period;
  if (i < 0) i += period;
  return i < n ? i : period - i;
}

// Filters one line of n pixels (every `step` words apart) with kernel k of radius r. The
// channels are spread into a padded float line first so the inner loop has no branches.
class LineFilter {
 public:
  LineFilter(std::vector<float> kernel, int r) : k_(std::move(kernel)), r_(r) {
    for (float v : k_) sum_ += v;
  }

  void Run(uint32_t* line, int n, size_t step) {
    size_t padded = static_cast<size_t>(n) + 2 * r_;
    for (auto& c : ch_) c.resize(padded);
    for (int j = 0; j < static_cast<int>(padded); ++j) {
      uint32_t px = line[static_cast<size_t>(Reflect(j - r_, n)) * step];
      ch_[0][j] = static_cast<float>(px & 0xFF);
      ch_[1][j] = static_cast<float>((px >> 8) & 0xFF);
      ch_[2][j] = static_cast<float>((px >> 16) & 0xFF);
    }
    // Tap by tap over the whole line: the inner loop runs over neighbouring pixels and
    // vectorises, and every pixel still sums its taps in the same order.
    const int taps = 2 * r_ + 1;
    for (auto& a : acc_) a.assign(static_cast<size_t>(n), 0.0f);
    for (int c = 0; c < 3; ++c) {
      float* __restrict acc = acc_[c].data();
      for (int t = 0; t < taps; ++t) {
        const float kt = k_[static_cast<size_t>(t)];
        const float* __restrict src = ch_[c].data() + t;
        for (int x = 0; x < n; ++x) acc[x] += kt * src[x];
      }
    }
    for (int x = 0; x < n; ++x) {
      uint32_t& px = line[static_cast<size_t>(x) * step];
      px = (px & 0xFF000000u) | (Quantise(acc_[2][x]) << 16) | (Quantise(acc_[1][x]) << 8) |
           Quantise(acc_[0][x]);
    }
  }

 private:
  uint32_t Quantise(float s) const {
    int v = static_cast<int>(s / sum_ + 0.5f);
    return static_cast<uint32_t>(std::clamp(v, 0, 255));
  }

  std::vector<float> k_;
  int r_;
  float sum_ = 0;
  std::vector<float> ch_[3];
  std::vector<float> acc_[3];
};

}  // namespace

int ShadowRadius(float sigma, int limit) {
  long double r = std::floor(static_cast<long double>(sigma) * std::sqrt(std::log(50.0L)));
  int v = static_cast<int>(std::clamp<long double>(r, 1, 1 << 20));
  return std::max(1, std::min(v, limit));
}

void GaussianBlur(ImageBuffer& image, float sigma, int rx, int ry) {
  if (sigma < 0.1f || image.empty()) return;
  int w = image.width(), h = image.height();
  auto* px = reinterpret_cast<uint32_t*>(image.data());
  LineFilter rows(Kernel(sigma, rx), rx);
  for (int y = 0; y < h; ++y) rows.Run(px + static_cast<size_t>(y) * w, w, 1);
  LineFilter cols(Kernel(sigma, ry), ry);
  for (int x = 0; x < w; ++x) cols.Run(px + x, h, static_cast<size_t>(w));
}

}  // namespace tamo
