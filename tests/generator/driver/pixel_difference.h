// Comparing decoded pictures in build tests.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "imaging/image_buffer.h"

namespace tamo::test {

// Mean absolute difference of the colour bytes (alpha left out) of two pictures; pictures of
// different sizes, or empty ones, differ by 255.
inline double MeanColourDifference(const ImageBuffer& a, const ImageBuffer& b) {
  if (a.width() != b.width() || a.height() != b.height()) return 255;
  double sum = 0;
  size_t n = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* pa = reinterpret_cast<const uint8_t*>(a.Row(y));
    const auto* pb = reinterpret_cast<const uint8_t*>(b.Row(y));
    for (int x = 0; x < 4 * a.width(); ++x) {
      if (x % 4 == 3) continue;
      sum += std::abs(int{pa[x]} - int{pb[x]});
      ++n;
    }
  }
  return n ? sum / static_cast<double>(n) : 255;
}

}  // namespace tamo::test
