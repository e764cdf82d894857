/*
 * Checks the effect settings as stored bytes and as a live, observed object. The first group turns
 * settings into a fixed-size byte array and back, converts blocks from older versions, and picks
 * the values for the normal or highlighted state. The second group drives a LiveEffectSettings
 * through load, edit and build; its calls depend on their order, because asking for the settings
 * or for a geometry change also moves the baseline that later calls compare with.
 */
#include "imaging/effects/effect_settings.h"

#include <gtest/gtest.h>

#include <cstring>

#include "imaging/effects/live_effect_settings.h"

namespace tamo {
namespace {

// Copies through memcpy because the byte array need not be aligned for an int. The value is in the
// machine's own byte order, and offset + 4 must not exceed the array size, since nothing checks
// it.
int32_t IntAt(const std::array<uint8_t, kEffectSettingsSize>& b, size_t offset) {
  int32_t v;
  std::memcpy(&v, b.data() + offset, 4);
  return v;
}

TEST(EffectSettingsTest, DefaultsLandAtTheirStoredOffsets) {
  auto b = EffectSettingsToBytes(DefaultEffectSettings());
  EXPECT_EQ(IntAt(b, 0), 1);              // rollover
  EXPECT_EQ(IntAt(b, 4 + 12), 1);         // normal monochrome on
  // A block is 19 four-byte fields, 76 bytes, so the highlighted block starts at 4 + 76 = 80.
  EXPECT_EQ(IntAt(b, 80 + 12), 0);        // highlighted monochrome off
  EXPECT_EQ(IntAt(b, 4 + 20), 0xF2EBEB);  // border colour
  EXPECT_EQ(IntAt(b, 4 + 36), 0xF2ECEC);  // background
  EXPECT_EQ(IntAt(b, 4 + 52), 120);       // box
  EXPECT_EQ(IntAt(b, 4 + 56), 100);
  EXPECT_EQ(IntAt(b, 4 + 60), 4);   // Crop
  EXPECT_EQ(IntAt(b, 4 + 72), 80);  // quality
  float blur, contrast;
  std::memcpy(&blur, b.data() + 4 + 48, 4);
  std::memcpy(&contrast, b.data() + 4 + 8, 4);
  EXPECT_EQ(blur, 5.0f);
  EXPECT_EQ(contrast, 1.0f);
  EffectSettings back = EffectSettingsFromBytes(b);
  EXPECT_EQ(EffectSettingsToBytes(back), b);
}

TEST(EffectSettingsTest, OldFilesConvertTheCropFlagInBothBlocks) {
  // The expected mode: a crop flag of 1 gives 4; otherwise both fixed flags set give 2, and one or
  // none gives 1.
  struct Case {
    int crop, fixed_w, fixed_h, mode;
  } cases[] = {{1, 0, 0, 4}, {0, 1, 1, 2}, {0, 0, 1, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}};
  for (const Case& c : cases) {
    EffectSettings s = DefaultEffectSettings();
    for (EffectValues* v : {&s.normal, &s.highlighted}) {
      v->resize_mode = c.crop;
      v->old_fixed_width = c.fixed_w;
      v->old_fixed_height = c.fixed_h;
    }
    EffectSettings current = s;
    ConvertOldEffectSettings(current, 4);
    EXPECT_EQ(current.normal.resize_mode, c.crop) << "version 4 is not converted";
    ConvertOldEffectSettings(s, 3);
    EXPECT_EQ(s.normal.resize_mode, c.mode) << c.crop << c.fixed_w << c.fixed_h;
    EXPECT_EQ(s.highlighted.resize_mode, c.mode);
  }
}

TEST(EffectSettingsTest, HighlightedStateTakesOnlyTheSixPerStateInts) {
  EffectSettings s = DefaultEffectSettings();
  s.highlighted.brightness = 7;
  s.highlighted.border_color = 0x123456;
  s.highlighted.corner_radius = 3;  // never read
  s.highlighted.thumb_width = 50;   // never read
  EffectValues v = StateValues(s, true);
  EXPECT_EQ(v.brightness, 7);
  // Comes from the highlighted block's own default; the normal block has 1 here.
  EXPECT_EQ(v.mono_enabled, 0);
  EXPECT_EQ(v.border_color, 0x123456u);
  EXPECT_EQ(v.corner_radius, 20);
  EXPECT_EQ(v.thumb_width, 120);
  EXPECT_EQ(StateValues(s, false).brightness, 0);
}

TEST(LiveEffectSettingsTest, ModifiedAndBuildSlotsFollowTheRolloverFlag) {
  LiveEffectSettings live;
  int notified = 0;
  live.SetChangeListener([&] { ++notified; });
  live.SetEffectSettings(DefaultEffectSettings(), 5);
  EXPECT_EQ(notified, 1);
  EXPECT_FALSE(live.EffectsModified());
  // After loading, both build slots read as changed until a build remembers them.
  EXPECT_TRUE(live.EffectsChangedSinceBuild(0));
  EXPECT_TRUE(live.EffectsChangedSinceBuild(1));
  live.RememberEffectsForBuild(0);
  EXPECT_FALSE(live.EffectsChangedSinceBuild(0));
  EXPECT_TRUE(live.EffectsChangedSinceBuild(1));

  // A highlighted edit counts here because the default rollover flag is 1.
  live.Update([](EffectSettings& s) { s.highlighted.brightness = 20; });
  EXPECT_TRUE(live.EffectsModified());
  EXPECT_TRUE(live.EffectsChangedSinceBuild(0));

  // Rollover off: the highlighted block is neither compared nor part of a build's state.
  EffectSettings off = DefaultEffectSettings();
  off.rollover = 0;
  live.SetEffectSettings(off, 5);
  live.RememberEffectsForBuild(0);
  live.Update([](EffectSettings& s) { s.highlighted.brightness = -30; });
  EXPECT_FALSE(live.RolloverEnabled());
  EXPECT_FALSE(live.EffectsModified());
  EXPECT_FALSE(live.EffectsChangedSinceBuild(0));
  // Quality belongs to neither state's block in the struct, so it counts with rollover off too.
  live.Update([](EffectSettings& s) { s.jpeg_quality = 90; });
  EXPECT_TRUE(live.EffectsModified());
  EXPECT_TRUE(live.EffectsChangedSinceBuild(0));
  live.GetEffectSettings();
  EXPECT_FALSE(live.EffectsModified()) << "copying out makes the saved state";
}

TEST(LiveEffectSettingsTest, GeometryChangeComparesWithThePreviousCall) {
  LiveEffectSettings live;
  EXPECT_FALSE(live.EffectsGeometryChanged());
  live.SetThumbnailBackground(0x000000);
  EXPECT_EQ(live.GetThumbnailBackground(), 0u);
  EXPECT_TRUE(live.EffectsGeometryChanged());
  // The call before stored the new state, so this one finds no difference.
  EXPECT_FALSE(live.EffectsGeometryChanged());
  live.Update([](EffectSettings& s) { s.jpeg_quality = 10; });  // the 19th int is not geometry
  EXPECT_FALSE(live.EffectsGeometryChanged());
}

}  // namespace
}  // namespace tamo
