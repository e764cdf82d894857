/*
 * Recolours blue-green-red-alpha pixels in place: the tint rebuilds each pixel from its lightness
 * and saturation through HslToRgbChannel, while brightness and contrast share one 256-entry table
 * built before the pixel loop.
 */
#include "imaging/effects/color_filters.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "imaging/hsl.h"

namespace tamo {

namespace {

int Clamp255(int v) { return std::clamp(v, 0, 255); }

}  // namespace

void ApplyMonochrome(ImageBuffer& image, int hue) {
  uint8_t* p = image.data();
  size_t count = static_cast<size_t>(image.width()) * image.height();
  for (size_t i = 0; i < count; ++i, p += 4) {
    int b = p[0], g = p[1], r = p[2];
    int mx = std::max({b, g, r});
    int mn = std::min({b, g, r});
    int l = (mx + mn + 1) / 2;
    int s = 0;
    if (mx != mn && hue != 0) {
      // d cannot be 0: mx and mn differ, so their sum lies strictly between 0 and 510. Red 200
      // with green and blue 0 gives l 100, d 200 and s 256, the full saturation.
      int d = l <= 127 ? mx + mn : 510 - mx - mn;
      s = ((mx - mn) * 256 + d / 2) / d;
    }
    if (s == 0) {
      p[0] = p[1] = p[2] = static_cast<uint8_t>(l);
      continue;
    }
    // For that same red pixel m2 comes to 200 and m1 to 0.
    int m2 = l <= 127 ? ((s + 256) * l + 128) / 256 : ((255 - l) * s + 256 * l + 128) / 256;
    int m1 = 2 * l - m2;
    p[0] = static_cast<uint8_t>(HslToRgbChannel(m1, m2, hue - 120));
    p[1] = static_cast<uint8_t>(HslToRgbChannel(m1, m2, hue));
    p[2] = static_cast<uint8_t>(HslToRgbChannel(m1, m2, hue + 120));
  }
}

void ApplyBrightnessContrast(ImageBuffer& image, int brightness, float contrast) {
  if (brightness == 0 && contrast == 1.0f) return;
  // Each channel maps through the same 256 values.
  std::array<uint8_t, 256> map;
  for (int v = 0; v < 256; ++v) {
    int out;
    if (contrast != 1.0f) {
      // Truncation comes before the clamp: with contrast 2 and brightness 10, v 100 becomes 92 and
      // v 200 becomes 292, stored as 255.
      out = static_cast<int>(contrast * static_cast<float>(brightness + v - 128) + 128.0f);
    } else {
      out = v + brightness;
    }
    map[v] = static_cast<uint8_t>(Clamp255(out));
  }
  uint8_t* p = image.data();
  size_t count = static_cast<size_t>(image.width()) * image.height();
  for (size_t i = 0; i < count; ++i, p += 4) {
    p[0] = map[p[0]];
    p[1] = map[p[1]];
    p[2] = map[p[2]];
  }
}

}  // namespace tamo
