// Colour correction of navigation buttons: the integer HSL conversion, one colour or a whole
// picture through a (hue, saturation delta, lightness factor) correction, the correction
// panel's slider mappings, the eight preset colours and the two colour suggestions. Pure
// functions on values and caller-owned buffers; any thread may call them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "imaging/image_buffer.h"

namespace tamo {

// Hue −1 keeps each colour's own hue; the saturation delta is added to the saturation and the
// lightness factor multiplies the lightness.
struct ColorCorrection {
  int hue = -1;              // −1 or 0…359
  int saturation_delta = 0;  // −255…+255
  float lightness = 1.0f;    // 0.0…4.0

  bool IsNeutral() const { return hue < 0 && lightness == 1.0f && saturation_delta == 0; }
  friend bool operator==(const ColorCorrection&, const ColorCorrection&) = default;
};

// "Restore original Color".
inline constexpr ColorCorrection kNeutralCorrection{};

struct Hsl {
  int hue = 0;         // 0…359
  int saturation = 0;  // 0…256 (a fully saturated colour gives 256)
  int lightness = 0;   // 0…255
  friend bool operator==(const Hsl&, const Hsl&) = default;
};

// Integer HSL of one colour, divisions truncating.
Hsl RgbToHsl(int red, int green, int blue);

// Passes one colour through the correction. Even the neutral correction makes the HSL round
// trip, which may move a colour by a step.
void CorrectColor(uint8_t& red, uint8_t& green, uint8_t& blue, const ColorCorrection& c);

// CorrectColor on every pixel whose alpha is not 0; alpha is kept.
void CorrectPixels(ImageBuffer& pixels, const ColorCorrection& c);

// Slider positions of the correction panel and back: hue 0…101, saturation and lightness 0…100.
int HueFromSlider(int position);
int SliderFromHue(int hue);
int SaturationFromSlider(int position);
int SliderFromSaturation(int delta);
float LightnessFromSlider(int position);
int SliderFromLightness(float factor);

struct ColorPreset {
  std::string_view name;  // the button's tooltip
  uint32_t swatch;        // 0x00BBGGRR
  ColorCorrection correction;
};

// The eight colour buttons of the navigation buttons dialog, "White" … "Black".
extern const std::array<ColorPreset, 8> kColorPresets;

// A correction that suits buttons on the page colour `page` (0x00BBGGRR). `which` 1 picks a
// hue opposite the page's; 2 keeps the page's hue and scales the lightness of `first_button`
// (the slot 0 picture, or null) to the page. Without a usable first button the lightness
// factor is 1.0.
ColorCorrection SuggestColor(int which, uint32_t page, const ImageBuffer* first_button);

}  // namespace tamo
