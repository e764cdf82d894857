/*
 * Changes colours by converting them to integer HSL, adjusting the three parts and converting
 * back. CorrectPixels sends each visible pixel through CorrectColor, and SuggestColor measures
 * pages and buttons with the same RgbToHsl, so its factors fit the scale on which they are later
 * applied. Pixels are stored blue, green, red, alpha, hence the reversed indices where channels
 * are passed on. The slider functions convert between panel positions and correction values,
 * truncating in the integer cases.
 */
#include "imaging/buttons/color_correction.h"

#include <algorithm>

#include "imaging/hsl.h"

namespace tamo {

Hsl RgbToHsl(int red, int green, int blue) {
  int max = std::max({red, green, blue});
  int min = std::min({red, green, blue});
  Hsl out;
  out.lightness = (max + min + 1) / 2;
  // Greys leave with hue and saturation 0; going on would divide by d = 0.
  if (max == min) return out;
  int d = max - min;
  // Since max and min differ here, sum is at least 1. Pure red has lightness 128, sum 255 and
  // saturation 65407 / 255 = 256.
  int sum = out.lightness <= 127 ? max + min : 510 - max - min;
  out.saturation = (sum / 2 + d * 256) / sum;
  // On ties the later channel wins.
  if (red == max) out.hue = (d / 2 + (green - blue) * 60) / d;
  if (green == max) out.hue = (d / 2 + (blue - red) * 60) / d + 120;
  if (blue == max) out.hue = (d / 2 + (red - green) * 60) / d + 240;
  // Only the red case goes negative: (255, 0, 128) gives -29, which becomes 331.
  if (out.hue < 0) out.hue += 360;
  return out;
}

static int Clamp255(int v) { return std::clamp(v, 0, 255); }

void CorrectColor(uint8_t& red, uint8_t& green, uint8_t& blue, const ColorCorrection& c) {
  Hsl hsl = RgbToHsl(red, green, blue);
  int l = Clamp255(static_cast<int>(static_cast<float>(hsl.lightness) * c.lightness));
  // Full saturation is 256, so the clamp lowers it to 255 even when the delta is 0.
  int s = Clamp255(hsl.saturation + c.saturation_delta);
  int h = c.hue >= 0 ? c.hue : hsl.hue;
  // A grey stays grey under a chosen hue unless the delta is positive.
  if (s == 0) {
    red = green = blue = static_cast<uint8_t>(l);
    return;
  }
  // m2 is the upper channel level and m1 the lower, placed evenly around l: l = 128 and s = 255
  // give 255 and 1.
  int m2 = l <= 127 ? (l * (s + 256) + 128) / 256 : ((255 - l) * s + 256 * l + 128) / 256;
  int m1 = 2 * l - m2;
  red = static_cast<uint8_t>(HslToRgbChannel(m1, m2, h + 120));
  green = static_cast<uint8_t>(HslToRgbChannel(m1, m2, h));
  blue = static_cast<uint8_t>(HslToRgbChannel(m1, m2, h - 120));
}

void CorrectPixels(ImageBuffer& pixels, const ColorCorrection& c) {
  uint8_t* p = pixels.data();
  if (!p) return;
  for (size_t i = 0, n = pixels.pixel_bytes(); i < n; i += 4) {
    if (p[i + 3] != 0) CorrectColor(p[i + 2], p[i + 1], p[i], c);
  }
}

// Position 0 means "keep the hue"; 1 to 101 spread over 0 to 359.
int HueFromSlider(int position) { return position == 0 ? -1 : (position * 359 - 359) / 100; }

// Not an exact inverse: position 2 gives hue 3, which maps back to 1.
int SliderFromHue(int hue) { return hue == -1 ? 0 : hue * 100 / 359 + 1; }

int SaturationFromSlider(int position) { return position * 510 / 100 - 255; }

int SliderFromSaturation(int delta) { return (delta + 255) * 100 / 510; }

// Two slopes meet at position 50, factor 1.0; position 100 gives 4.0.
float LightnessFromSlider(int position) {
  return position < 50 ? static_cast<float>(position * 0.02)
                       : static_cast<float>(position * 0.06 - 2);
}

int SliderFromLightness(float factor) {
  double x = factor;
  return static_cast<int>(x < 1 ? x * 50 : x * 16.6667 + 33.3333);
}

const std::array<ColorPreset, 8> kColorPresets = {{
    {"White", 0xFAFAFA, {0, -255, 3.8f}},
    {"Red", 0x0000FA, {359, 0, 1.8f}},
    {"Green", 0x00FA00, {100, 0, 1.3f}},
    {"Blue", 0xFA0000, {236, 0, 1.0f}},
    {"Cyan", 0xFAFA00, {179, 0, 1.0f}},
    {"Brown", 0x000080, {43, 0, 1.0f}},
    {"Magenta", 0xFA00FA, {308, 0, 1.0f}},
    {"Black", 0x202020, {0, -255, 0.7f}},
}};

// Integer mean lightness of the pixels whose alpha is not 0, or 0 when there are none.
static int AverageLightness(const ImageBuffer& image) {
  const uint8_t* p = image.data();
  if (!p) return 0;
  uint64_t sum = 0, count = 0;
  for (size_t i = 0, n = image.pixel_bytes(); i < n; i += 4) {
    // Skips the same pixels as CorrectPixels, so invisible ones don't shift the average.
    if (p[i + 3] == 0) continue;
    sum += static_cast<uint64_t>(RgbToHsl(p[i + 2], p[i + 1], p[i]).lightness);
    ++count;
  }
  return count ? static_cast<int>(sum / count) : 0;
}

ColorCorrection SuggestColor(int which, uint32_t page, const ImageBuffer* first_button) {
  Hsl hsl = RgbToHsl(page & 0xFF, (page >> 8) & 0xFF, (page >> 16) & 0xFF);
  ColorCorrection c;
  if (which == 1) {
    // Moves the hue by a third of the circle, so 300 becomes 60. Nearly grey pages have no useful
    // hue and get 200.
    c.hue = hsl.saturation < 10 ? 200 : (hsl.hue + 120) % 360;
    c.lightness =
        hsl.lightness < 128 ? 1.0f : static_cast<float>(1.25 - (hsl.lightness - 128) / 512.0);
    return c;
  }
  c.hue = hsl.saturation < 5 ? 200 : hsl.hue;
  int average = first_button ? AverageLightness(*first_button) : 0;
  // Zero stands for a missing, fully transparent or black picture and must not be divided by.
  if (average > 0) {
    // Aims at lightness 120 on darker pages and 60 on others: an average of 80 gives 1.5 or 0.75.
    c.lightness = static_cast<float>((hsl.lightness <= 100 ? 120.0 : 60.0) / average);
  }
  return c;
}

}  // namespace tamo
