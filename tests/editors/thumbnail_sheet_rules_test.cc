/*
 * Checks the rules behind the thumbnail sheet without opening any window: plain functions are
 * called on an EffectSettings value and the stored fields, labels and positions are compared.
 * Slider tests go both ways, from a position into the settings through ApplySliderPosition and
 * back through SliderPositionOf, with out-of-range input on either side. Other tests cover which
 * of the normal and highlighted blocks an edit reaches, how typed text and list choices turn into
 * values, and how a mouse drag becomes clamped crop offsets. The tests share no state, since each
 * builds its own settings.
 */
#include "editors/rules/thumbnail_sheet_rules.h"

#include <gtest/gtest.h>

#include "imaging/resize/geometry.h"

namespace tamo {
namespace {

// One slider position with the number it must store and the text it must show. The two are kept
// apart because they can differ: hue position 50 stores 180 but is labelled "50".
struct FormulaCase {
  const char* name;
  SheetSlider slider;
  int position;
  double value;  // what the settings store
  const char* label;
};

// Reads back the field a slider writes, always from the normal block except for quality, which
// belongs to neither block. The formula test therefore has to apply its positions on the normal
// tab.
double StoredValue(const EffectSettings& s, SheetSlider slider) {
  switch (slider) {
    case SheetSlider::kShadowBlur:
      return s.normal.blur_level;
    case SheetSlider::kShadowShift:
      return s.normal.shadow_shift;
    case SheetSlider::kCornerRadius:
      return s.normal.corner_radius;
    case SheetSlider::kBorderWidth:
      return s.normal.border_width;
    case SheetSlider::kBrightness:
      return s.normal.brightness;
    case SheetSlider::kContrast:
      return s.normal.contrast;
    case SheetSlider::kHue:
      return s.normal.mono_hue;
    case SheetSlider::kQuality:
      return s.jpeg_quality;
  }
  return 0;
}

TEST(ThumbnailSheetRules, SliderFormulas) {
  // Two scales change their step on the way. Blur counts tenths up to position 100, then whole
  // units, so 101 gives 10 + 1 = 11 and 110 gives 20. Contrast is position / 50 up to 50, then
  // adds 0.08 a step, so 51 gives 1.08 and 100 gives 1 + 50 * 0.08 = 5. Shift is position - 40 and
  // brightness position - 50. Hue is 3.6 a step cut to a whole number, so 1 stores 3.
  const FormulaCase cases[] = {
      {"blur zero", SheetSlider::kShadowBlur, 0, 0.0, "0.0"},
      {"blur tenths", SheetSlider::kShadowBlur, 37, 3.7, "3.7"},
      {"blur ten", SheetSlider::kShadowBlur, 100, 10.0, "10.0"},
      {"blur whole steps above ten", SheetSlider::kShadowBlur, 101, 11.0, "11.0"},
      {"blur top", SheetSlider::kShadowBlur, 110, 20.0, "20.0"},
      {"blur clamped above", SheetSlider::kShadowBlur, 500, 20.0, "20.0"},
      {"shift left", SheetSlider::kShadowShift, 0, -40, "-40"},
      {"shift none", SheetSlider::kShadowShift, 40, 0, "0"},
      {"shift right", SheetSlider::kShadowShift, 80, 40, "40"},
      {"radius", SheetSlider::kCornerRadius, 200, 200, "200"},
      {"border width", SheetSlider::kBorderWidth, 50, 50, "50"},
      {"darkest", SheetSlider::kBrightness, 0, -50, "-50"},
      {"brightness neutral", SheetSlider::kBrightness, 50, 0, "0"},
      {"contrast zero", SheetSlider::kContrast, 0, 0.0, "0.00"},
      {"contrast fine", SheetSlider::kContrast, 25, 0.5, "0.50"},
      {"contrast neutral", SheetSlider::kContrast, 50, 1.0, "1.00"},
      {"contrast coarse", SheetSlider::kContrast, 51, 1.08, "1.08"},
      {"contrast top", SheetSlider::kContrast, 100, 5.0, "5.00"},
      {"hue truncates", SheetSlider::kHue, 1, 3, "1"},
      {"hue middle", SheetSlider::kHue, 50, 180, "50"},
      {"hue top", SheetSlider::kHue, 100, 360, "100"},
      {"hue clamped below", SheetSlider::kHue, -5, 0, "0"},
      {"quality", SheetSlider::kQuality, 80, 80, "80"},
  };
  for (const FormulaCase& c : cases) {
    SCOPED_TRACE(c.name);
    EffectSettings s = DefaultEffectSettings();
    ApplySliderPosition(s, SheetTab::kNormal, c.slider, c.position);
    // Values such as 3.7 and 1.08 have no exact binary form, so the stored number is compared
    // within a tolerance, while the label must match exactly.
    EXPECT_NEAR(StoredValue(s, c.slider), c.value, 1e-5);
    EXPECT_EQ(SliderLabel(c.slider, c.position), c.label);
  }
}

// Every position survives slider -> value -> slider, so showing a stored value never moves it.
TEST(ThumbnailSheetRules, EveryPositionRoundTrips) {
  for (SheetSlider slider : kSheetSliders) {
    const SliderRange r = SheetSliderRange(slider);
    for (int p = r.minimum; p <= r.maximum; ++p) {
      // Hue is the hard case: position 1 stores 3, and 3 * 100 / 360 is 0.83, so a way back that
      // merely cut off the fraction would show 0. Both tabs are tried because they may read
      // different blocks.
      for (SheetTab tab : {SheetTab::kNormal, SheetTab::kHighlight}) {
        EffectSettings s = DefaultEffectSettings();
        ApplySliderPosition(s, tab, slider, p);
        ASSERT_EQ(SliderPositionOf(s, tab, slider), p)
            << "slider " << static_cast<int>(slider) << " tab " << static_cast<int>(tab);
      }
    }
  }
}

TEST(ThumbnailSheetRules, StoredValuesOutsideTheSlidersShowAtTheirEnds) {
  EffectSettings s = DefaultEffectSettings();
  // The fields are written directly, since ApplySliderPosition would clamp the position first.
  // This is how settings from elsewhere could arrive, and reading them must still give a position
  // the slider has.
  s.normal.blur_level = 55.0f;
  s.normal.shadow_shift = -300;
  s.normal.contrast = -1.0f;
  s.normal.mono_hue = 9999;
  s.normal.corner_radius = 1000;
  EXPECT_EQ(SliderPositionOf(s, SheetTab::kNormal, SheetSlider::kShadowBlur), 110);
  EXPECT_EQ(SliderPositionOf(s, SheetTab::kNormal, SheetSlider::kShadowShift), 0);
  EXPECT_EQ(SliderPositionOf(s, SheetTab::kNormal, SheetSlider::kContrast), 0);
  EXPECT_EQ(SliderPositionOf(s, SheetTab::kNormal, SheetSlider::kHue), 100);
  EXPECT_EQ(SliderPositionOf(s, SheetTab::kNormal, SheetSlider::kCornerRadius), 200);
}

// On "Highlight" only the per-state values (light, brightness, contrast, mono, hue, border
// colour) go to the highlighted block; everything else is the normal block's.
TEST(ThumbnailSheetRules, HighlightTabEditsOnlyThePerStateValues) {
  EffectSettings s = DefaultEffectSettings();
  const EffectSettings before = s;
  // Brightness 70 stores 70 - 50 = 20 and hue 10 stores 36, both in the highlighted block. Shift
  // 50 stores 50 - 40 = 10 in the normal block, although the same tab is passed.
  ApplySliderPosition(s, SheetTab::kHighlight, SheetSlider::kBrightness, 70);
  ApplySliderPosition(s, SheetTab::kHighlight, SheetSlider::kHue, 10);
  ApplySliderPosition(s, SheetTab::kHighlight, SheetSlider::kShadowShift, 50);
  SetGroupEnabled(s, SheetTab::kHighlight, SheetGroup::kLight, true);
  // A border has one shared switch but a colour for each state: this call clears the normal
  // block's switch, while the colour set next lands in the highlighted block only.
  SetGroupEnabled(s, SheetTab::kHighlight, SheetGroup::kBorder, false);
  SetBorderColor(s, SheetTab::kHighlight, 0x123456);
  EXPECT_EQ(s.highlighted.brightness, 20);
  EXPECT_EQ(s.highlighted.mono_hue, 36);
  EXPECT_EQ(s.highlighted.light_enabled, 1);
  EXPECT_EQ(s.highlighted.border_color, 0x123456u);
  EXPECT_EQ(s.normal.brightness, before.normal.brightness);
  EXPECT_EQ(s.normal.border_color, before.normal.border_color);
  EXPECT_EQ(s.normal.shadow_shift, 10);
  EXPECT_EQ(s.highlighted.shadow_shift, before.highlighted.shadow_shift);
  EXPECT_EQ(s.normal.border_enabled, 0);
  EXPECT_TRUE(GroupEnabled(s, SheetTab::kHighlight, SheetGroup::kLight));
  EXPECT_FALSE(GroupEnabled(s, SheetTab::kNormal, SheetGroup::kLight));
}

TEST(ThumbnailSheetRules, AsNormalCopiesTheSixPerStateValuesOnly) {
  EffectSettings s = DefaultEffectSettings();
  s.normal.light_enabled = 1;
  s.normal.brightness = 12;
  s.normal.contrast = 2.5f;
  s.normal.mono_hue = 90;
  s.normal.border_color = 0xABCDEF;
  s.highlighted.corner_radius = 7;  // stored but unused: left alone
  CopyNormalToHighlighted(s);
  for (SheetSlider slider : {SheetSlider::kBrightness, SheetSlider::kContrast, SheetSlider::kHue}) {
    EXPECT_EQ(SliderPositionOf(s, SheetTab::kHighlight, slider),
              SliderPositionOf(s, SheetTab::kNormal, slider));
  }
  EXPECT_EQ(s.highlighted.light_enabled, 1);
  // The test never sets the normal block's mono switch, so the expected 1 rests on the default
  // settings.
  EXPECT_EQ(s.highlighted.mono_enabled, 1);
  EXPECT_EQ(s.highlighted.border_color, 0xABCDEFu);
  EXPECT_EQ(s.highlighted.corner_radius, 7);
}

TEST(ThumbnailSheetRules, TypedBoxSides) {
  struct Case {
    const char* text;
    // The expected side follows three rules: a number above the maximum becomes the maximum, even
    // one too long for an int; a number below 1 or text without a number keeps the stored side;
    // anything else is taken as typed, with a leading blank allowed.
    int maximum, stored, expected;
  } cases[] = {
      {"350", 300, 120, 300}, {"300", 300, 120, 300}, {"1", 300, 120, 1},
      {"0", 300, 120, 120},   {"-5", 300, 120, 120},  {"", 200, 100, 100},
      {"abc", 200, 100, 100}, {"250", 200, 100, 200}, {"99999999999999999999", 200, 100, 200},
      {" 42", 200, 100, 42},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TypedBoxSide(c.text, c.maximum, c.stored), c.expected) << '"' << c.text << '"';
  }
  // A spin step is ten, then clamped to 1 and the maximum: 295 + 10 = 305 becomes 300, and 5 - 10
  // = -5 becomes 1.
  EXPECT_EQ(SpinBoxSide(120, +1, 300), 130);
  EXPECT_EQ(SpinBoxSide(295, +1, 300), 300);
  EXPECT_EQ(SpinBoxSide(5, -1, 300), 1);
  EXPECT_EQ(SpinBoxSide(100, -1, 200), 90);
}

TEST(ThumbnailSheetRules, ResizeListSeparatorAndHelpKeepThePreviousMode) {
  const auto items = ResizeModeItems();
  EXPECT_EQ(items[4], "Resize - Crop");
  EXPECT_EQ(items[kResizeHelpItem], "Help...");
  // The second argument is the mode in force before the choice. A real item replaces it, while the
  // separator and the help entry hand it back, so a caller can store the returned mode in every
  // case.
  EXPECT_EQ(ChooseResizeItem(2, 4).mode, 2);
  EXPECT_FALSE(ChooseResizeItem(2, 4).open_help);
  EXPECT_EQ(ChooseResizeItem(kResizeSeparatorItem, 3).mode, 3);
  EXPECT_FALSE(ChooseResizeItem(kResizeSeparatorItem, 3).open_help);
  EXPECT_EQ(ChooseResizeItem(kResizeHelpItem, 1).mode, 1);
  EXPECT_TRUE(ChooseResizeItem(kResizeHelpItem, 1).open_help);
}

TEST(ThumbnailSheetRules, SizeText) {
  // A negative byte count means there is none to show, which is different from 0, a count that is
  // printed.
  EXPECT_EQ(SizeText(138, 118, -1), "(138x118)");
  EXPECT_EQ(SizeText(138, 118, 0), "(138x118, 0 bytes)");
  EXPECT_EQ(SizeText(138, 118, 4711), "(138x118, 4711 bytes)");
}

TEST(ThumbnailSheetRules, HitClassesFromAlpha) {
  EXPECT_EQ(HitFromAlpha(255), CanvasHit::kPicture);
  // Border and background differ by a single alpha step, so code that draws the canvas must keep
  // these values exact: 255 and 254 have a class of their own, and 253 already counts as
  // background.
  EXPECT_EQ(HitFromAlpha(254), CanvasHit::kBorder);
  EXPECT_EQ(HitFromAlpha(253), CanvasHit::kBackground);
  EXPECT_EQ(HitFromAlpha(0), CanvasHit::kBackground);
}

// A 1600 x 1200 landscape picture in a 100 x 150 portrait Crop box: the window moves sideways
// only, follows the mouse the other way round and stops at the cover's edges.
TEST(ThumbnailSheetRules, CropDragMovesSidewaysWithinTheCover) {
  // To fill 100 x 150, a 4:3 picture is scaled to a height of 150 and a width of about 200. The
  // spare width is what the window can move over, hence movement 1, sideways.
  ThumbnailGeometry g = ThumbnailSize(ResizeMode::kCrop, 1600, 1200, 100, 150);
  ASSERT_EQ(g.movement, 1);
  CropDrag d;
  d.movement = g.movement;
  d.start_x = 50;
  d.start_y = 60;
  d.start_offset_x = 5;
  d.start_offset_y = 0;
  d.cover_width = g.resample.width;
  d.cover_height = g.resample.height;
  d.box_width = 100;
  d.box_height = 150;
  // The mouse goes from x 50 to 40, and the offset grows by the same 10, from 5 to 15. The 30
  // pixels down are dropped because movement 1 leaves y alone.
  CropOffsets o = DragCropOffsets(d, 40, 90);  // 10 left, 30 down
  EXPECT_EQ(o.x, 15);
  EXPECT_EQ(o.y, 0);
  const OffsetRange r = CropOffsetRange(g.resample.width, 100);
  EXPECT_EQ(DragCropOffsets(d, -5000, 60).x, r.maximum);
  EXPECT_EQ(DragCropOffsets(d, 5000, 60).x, r.minimum);
  // The clamped offsets put the window exactly at the cover's edges.
  EXPECT_EQ(ThumbnailSize(ResizeMode::kCrop, 1600, 1200, 100, 150, r.minimum, 0).crop_x, 0);
  EXPECT_EQ(ThumbnailSize(ResizeMode::kCrop, 1600, 1200, 100, 150, r.maximum, 0).crop_x,
            g.resample.width - 100);

  // The struct is reused, so the start point (50, 60) and start offsets (5, 0) still hold. Here
  // the offset grows as the mouse goes down, 80 - 60 = 20, whereas sideways it grows as the mouse
  // goes left. With movement 0 both offsets come back as they started.
  d.movement = 2;  // a portrait picture in a landscape box: up and down only
  d.cover_width = 100;
  d.cover_height = 400;
  o = DragCropOffsets(d, 0, 80);
  EXPECT_EQ(o.x, 5);
  EXPECT_EQ(o.y, 20);
  d.movement = 0;
  o = DragCropOffsets(d, 0, 0);
  EXPECT_EQ(o.x, 5);
  EXPECT_EQ(o.y, 0);
}

}  // namespace
}  // namespace tamo
