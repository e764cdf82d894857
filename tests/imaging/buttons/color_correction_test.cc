/*
 * Pins the colour arithmetic with tables of exact integers, then checks the parts built on it. A
 * colour is converted to hue, saturation and lightness, corrected there and converted back, and
 * rounding on the way makes small drifts part of the expected results. The later tests cover whole
 * images, the mapping between slider positions and correction values in both directions, the
 * presets, and the corrections suggested from a page colour and the first button's pixels.
 */
#include "imaging/buttons/color_correction.h"

#include <gtest/gtest.h>

namespace tamo {
namespace {

struct HslCase {
  const char* name;
  int r, g, b;
  Hsl want;
};

// Hue is in degrees, saturation runs to 256 and lightness to 255. For brown (100, 50, 25) the hue
// is 60 * 25 / 75 = 20, the saturation 256 * 75 / 125 = 153.6, rounded to 154, and the lightness
// 125 / 2 = 62.5, rounded to 63.
TEST(RgbToHslTest, Table) {
  const HslCase cases[] = {
      {"black", 0, 0, 0, {0, 0, 0}},
      {"white", 255, 255, 255, {0, 0, 255}},
      {"grey", 128, 128, 128, {0, 0, 128}},
      {"red", 255, 0, 0, {0, 256, 128}},
      {"green", 0, 255, 0, {120, 256, 128}},
      {"blue", 0, 0, 255, {240, 256, 128}},
      // Red and green tie: the green formula, tested later, wins.
      {"yellow", 255, 255, 0, {61, 256, 128}},
      {"magenta", 255, 0, 255, {300, 256, 128}},
      {"brown", 100, 50, 25, {20, 154, 63}},
      // A negative red-sector hue wraps round.
      {"red leaning blue", 255, 0, 10, {359, 256, 128}},
      {"light", 250, 200, 200, {0, 213, 225}},
  };
  for (const HslCase& c : cases) {
    EXPECT_EQ(RgbToHsl(c.r, c.g, c.b), c.want) << c.name;
  }
}

struct CorrectCase {
  const char* name;
  uint8_t r, g, b;
  ColorCorrection c;
  uint8_t want_r, want_g, want_b;
};

// A neutral correction is not an exact identity here: brown comes back as (101, 50, 25). Code that
// must keep the bytes has to skip the call. In the preset rows a saturation change of -255 leaves
// grey, so mid grey becomes 128 * 0.7 = 89.6, cut to 89, and blue becomes 128 * 3.8, clamped to
// 255.
TEST(CorrectColorTest, Table) {
  const ColorCorrection neutral;
  const CorrectCase cases[] = {
      {"neutral grey stays", 128, 128, 128, neutral, 128, 128, 128},
      {"neutral black stays", 0, 0, 0, neutral, 0, 0, 0},
      // Saturation 256 is clamped to 255 on the way back, which moves pure red a step.
      {"neutral red moves a step", 255, 0, 0, neutral, 255, 1, 1},
      {"neutral brown drifts", 100, 50, 25, neutral, 101, 50, 25},
      {"hue to green", 255, 0, 0, {120, 0, 1.0f}, 1, 255, 1},
      {"Black preset on mid grey", 128, 128, 128, {0, -255, 0.7f}, 89, 89, 89},
      {"White preset on blue", 0, 0, 255, {0, -255, 3.8f}, 255, 255, 255},
      {"Red preset on dark blue", 0, 0, 128, {359, 0, 1.8f}, 230, 0, 4},
      {"saturating grey", 128, 128, 128, {240, 255, 1.0f}, 1, 1, 255},
      {"lightness clamps", 200, 200, 200, {-1, 0, 4.0f}, 255, 255, 255},
      {"lightness zero", 200, 10, 10, {-1, 0, 0.0f}, 0, 0, 0},
  };
  for (const CorrectCase& c : cases) {
    // The function changes its arguments in place, so it works on copies of the constant row.
    uint8_t r = c.r, g = c.g, b = c.b;
    CorrectColor(r, g, b, c.c);
    EXPECT_EQ(r, c.want_r) << c.name;
    EXPECT_EQ(g, c.want_g) << c.name;
    EXPECT_EQ(b, c.want_b) << c.name;
  }
}

TEST(CorrectColorTest, HueReplacementKeepsLightness) {
  // Whatever the hue, a correction with a fixed hue lands every colour on that hue.
  for (int hue : {0, 60, 120, 200, 300}) {
    uint8_t r = 30, g = 160, b = 90;
    Hsl before = RgbToHsl(r, g, b);
    CorrectColor(r, g, b, {hue, 0, 1.0f});
    Hsl after = RgbToHsl(r, g, b);
    // Rounding in both directions allows a small error. The difference is a plain one, not
    // measured round the circle, so for hue 0 a result of 359 would fail.
    EXPECT_NEAR(after.hue, hue, 2) << hue;
    EXPECT_NEAR(after.lightness, before.lightness, 1) << hue;
  }
}

TEST(CorrectPixelsTest, SkipsTransparentPixelsAndKeepsAlpha) {
  ImageBuffer img;
  ASSERT_TRUE(img.Allocate(2, 1));
  img.At(0, 0) = 0x80808080;  // grey, alpha 0x80
  img.At(1, 0) = 0x00808080;  // grey, transparent
  CorrectPixels(img, {0, -255, 0.7f});
  // Pixels hold alpha in the top byte. 0x80 is 128, and 128 * 0.7 cut to 89 is 0x59. The
  // transparent pixel keeps even its unseen colour bytes.
  EXPECT_EQ(img.At(0, 0), 0x80595959u);
  EXPECT_EQ(img.At(1, 0), 0x00808080u);
}

TEST(SliderMappingTest, EndsAndMiddles) {
  // Position 0 stands for no hue change, and positions 1 to 101 spread over 0 to 359, about 3.59
  // degrees a step. Fractions are cut both ways, so a round trip can lose a step: 51 gives 179,
  // and 179 gives 50.
  EXPECT_EQ(HueFromSlider(0), -1);
  EXPECT_EQ(HueFromSlider(1), 0);
  EXPECT_EQ(HueFromSlider(51), 179);
  EXPECT_EQ(HueFromSlider(101), 359);
  EXPECT_EQ(SliderFromHue(-1), 0);
  EXPECT_EQ(SliderFromHue(0), 1);
  EXPECT_EQ(SliderFromHue(179), 50);
  EXPECT_EQ(SliderFromHue(359), 101);

  EXPECT_EQ(SaturationFromSlider(0), -255);
  EXPECT_EQ(SaturationFromSlider(50), 0);
  EXPECT_EQ(SaturationFromSlider(100), 255);
  EXPECT_EQ(SliderFromSaturation(-255), 0);
  EXPECT_EQ(SliderFromSaturation(0), 50);
  EXPECT_EQ(SliderFromSaturation(255), 100);

  // The halves have different scales: the lower 50 steps cover 0 to 1 and the upper 50 cover 1 to
  // 4, which puts "unchanged" in the middle.
  EXPECT_FLOAT_EQ(LightnessFromSlider(0), 0.0f);
  EXPECT_FLOAT_EQ(LightnessFromSlider(25), 0.5f);
  EXPECT_FLOAT_EQ(LightnessFromSlider(50), 1.0f);
  EXPECT_FLOAT_EQ(LightnessFromSlider(100), 4.0f);
  EXPECT_EQ(SliderFromLightness(0.0f), 0);
  EXPECT_EQ(SliderFromLightness(0.5f), 25);
  EXPECT_EQ(SliderFromLightness(1.0f), 50);
  EXPECT_EQ(SliderFromLightness(4.0f), 100);
}

TEST(ColorPresetTest, NeutralAndPresetValues) {
  EXPECT_TRUE(kNeutralCorrection.IsNeutral());
  EXPECT_EQ(kColorPresets.front().name, "White");
  EXPECT_EQ(kColorPresets.back().name, "Black");
  // A neutral preset would be a choice without effect.
  for (const ColorPreset& p : kColorPresets) EXPECT_FALSE(p.correction.IsNeutral()) << p.name;
}

TEST(SuggestColorTest, FirstSuggestionFollowsPageColour) {
  // A grey page has no hue of its own: 200; light pages get a lightness just above 1.
  ColorCorrection white = SuggestColor(1, 0xFFFFFF, nullptr);
  EXPECT_EQ(white.hue, 200);
  EXPECT_EQ(white.saturation_delta, 0);
  // The page's lightness is 255, which is 127 above the middle value 128, so the result is about
  // 1.002.
  EXPECT_FLOAT_EQ(white.lightness, 1.25f - 127.0f / 512.0f);
  // Dark blue page (0x00BBGGRR): hue 240 turned by 120, lightness kept.
  ColorCorrection blue = SuggestColor(1, 0x800000, nullptr);
  EXPECT_EQ(blue.hue, 0);
  EXPECT_FLOAT_EQ(blue.lightness, 1.0f);
}

TEST(SuggestColorTest, SecondSuggestionScalesToFirstButton) {
  ImageBuffer first;
  ASSERT_TRUE(first.Allocate(3, 1));
  first.At(0, 0) = 0xFFC8C8C8;  // L 200
  first.At(1, 0) = 0xFF646464;  // L 100
  // Counting this white pixel would raise the mean from 150 to 185 and change both ratios below.
  first.At(2, 0) = 0x00FFFFFF;  // transparent: not counted
  // Light page (L 242 > 100): 60 / mean 150.
  ColorCorrection light = SuggestColor(2, 0xF2F2F2, &first);
  EXPECT_EQ(light.hue, 200);
  EXPECT_FLOAT_EQ(light.lightness, 0.4f);
  // Dark red page keeps its hue: 120 / 150.
  ColorCorrection dark = SuggestColor(2, 0x000080, &first);
  EXPECT_EQ(dark.hue, 0);
  EXPECT_FLOAT_EQ(dark.lightness, 0.8f);
  // No usable first button: the lightness stays.
  EXPECT_FLOAT_EQ(SuggestColor(2, 0x000080, nullptr).lightness, 1.0f);
  // A fresh buffer is expected to be fully transparent, so no pixel counts and there is no mean to
  // divide by.
  ImageBuffer clear;
  ASSERT_TRUE(clear.Allocate(2, 2));
  EXPECT_FLOAT_EQ(SuggestColor(2, 0x000080, &clear).lightness, 1.0f);
}

}  // namespace
}  // namespace tamo
