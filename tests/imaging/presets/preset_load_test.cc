/*
 * Checks how a preset file is merged into settings that already hold values. Each test writes a
 * preset through SerializePreset into a temporary folder, loads it over a copy of the current
 * settings and looks at which side each field came from. The import options decide about
 * dimensions, colours and the highlighted block, while JPEG quality stays with the current
 * settings. A file that cannot be read or parsed must leave the target exactly as it was, and live
 * settings must then send no notification.
 */
#include "imaging/presets/preset_load.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../buttons/test_files.h"

namespace tamo {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteBytes;

bool SameBytes(const EffectSettings& a, const EffectSettings& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

class PresetLoadTest : public ::testing::Test {
 protected:
  // The two settings differ in the fields the tests look at, so a kept value can be told from a
  // loaded one.
  PresetLoadTest() {
    // The preset: a 200 x 150 Best Fit thumbnail, its own colours and a highlighted block.
    preset_ = DefaultEffectSettings();
    preset_.rollover = 1;
    preset_.normal.thumb_width = 200;
    preset_.normal.thumb_height = 150;
    preset_.normal.resize_mode = static_cast<int32_t>(ResizeMode::kBestFit);
    preset_.normal.background_color = 0x112233;
    preset_.normal.border_color = 0x445566;
    preset_.normal.mono_enabled = 0;
    // Copied after the normal block is complete, so the highlighted block differs from it only in
    // the two fields set next.
    preset_.highlighted = preset_.normal;
    preset_.highlighted.brightness = 25;
    preset_.highlighted.border_color = 0x778899;
    preset_.jpeg_quality = 10;

    current_ = DefaultEffectSettings();  // 120 x 100 Crop
    current_.rollover = 0;
    current_.jpeg_quality = 95;
    // Gives the highlighted block a background of its own, so that keeping it cannot be confused
    // with copying the normal one.
    current_.highlighted.background_color = 0xABCDEF;
  }
  std::string Write(const EffectSettings& s, const char* name = "p.ge") {
    fs::path p = dir_.path() / name;
    // LoadPreset needs only the settings, so each preview is just a JPEG start marker and end
    // marker. Calls without a name share one path, and the later file replaces the earlier.
    WriteBytes(p, SerializePreset(s, std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xD9},
                                  std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xD9}));
    return p.string();
  }
  TempFolder dir_;
  EffectSettings preset_, current_;
};

TEST_F(PresetLoadTest, AllOptionsOnTakesEverythingButQuality) {
  ASSERT_TRUE(LoadPreset(Write(preset_), current_, {}).ok());
  EXPECT_EQ(std::memcmp(&current_.normal, &preset_.normal, 72), 0);
  EXPECT_EQ(std::memcmp(&current_.highlighted, &preset_.highlighted, 72), 0);
  EXPECT_EQ(current_.rollover, 1);
  EXPECT_EQ(current_.jpeg_quality, 95);
}

TEST_F(PresetLoadTest, OptionsOffKeepCurrentValues) {
  // LoadPreset changes its target in place, so the old values have to be copied beforehand.
  const EffectSettings before = current_;
  PresetImportOptions opt;
  opt.dimensions = false;
  opt.background_color = false;
  opt.border_color = false;
  ASSERT_TRUE(LoadPreset(Write(preset_), current_, opt).ok());
  for (const EffectValues* v : {&current_.normal, &current_.highlighted}) {
    EXPECT_EQ(v->thumb_width, 120);
    EXPECT_EQ(v->thumb_height, 100);
    EXPECT_EQ(v->resize_mode, static_cast<int32_t>(ResizeMode::kCrop));
    // Both blocks are compared with the normal border colour, which relies on the defaults giving
    // them the same one. The backgrounds differ in the fixture and are checked separately below.
    EXPECT_EQ(v->border_color, before.normal.border_color);
  }
  EXPECT_EQ(current_.normal.background_color, before.normal.background_color);
  EXPECT_EQ(current_.highlighted.background_color, 0xABCDEFu);
  // What the options do not cover still comes from the preset.
  EXPECT_EQ(current_.normal.mono_enabled, 0);
  EXPECT_EQ(current_.highlighted.brightness, 25);
}

TEST_F(PresetLoadTest, HighlightOptionAndRolloverMode) {
  std::string with_high = Write(preset_, "high.ge");
  EffectSettings normal_only = preset_;
  normal_only.rollover = 0;
  std::string without_high = Write(normal_only, "normal.ge");

  PresetImportOptions no_high;
  no_high.highlight_effects = false;
  // Highlight option off: the highlighted block and the rollover flag stay as they were.
  for (int rollover : {0, 1}) {
    EffectSettings cur = current_;
    cur.rollover = rollover;
    ASSERT_TRUE(LoadPreset(with_high, cur, no_high).ok());
    EXPECT_EQ(cur.rollover, rollover);
    EXPECT_EQ(std::memcmp(&cur.highlighted, &current_.highlighted, 72), 0);
  }
  // A preset without a highlighted part turns rollover off whatever the option says.
  for (bool option : {true, false}) {
    EffectSettings cur = current_;
    cur.rollover = 1;
    PresetImportOptions opt;
    opt.highlight_effects = option;
    ASSERT_TRUE(LoadPreset(without_high, cur, opt).ok());
    EXPECT_EQ(cur.rollover, 0);
    EXPECT_EQ(std::memcmp(&cur.highlighted, &current_.highlighted, 72), 0);
  }
}

TEST_F(PresetLoadTest, OldVersionResizeFlagsBecomeModes) {
  // In the old form resize_mode is a crop flag: nonzero wins over the other two, so {7, 1, 1} is
  // still Crop. Otherwise both fixed flags mean Best Fit, the width flag alone means Fixed Width,
  // and what is left, including no flag at all, means Fixed Height.
  struct Case {
    int crop, fixed_width, fixed_height;
    ResizeMode want;
  } cases[] = {
      {1, 0, 0, ResizeMode::kCrop},        {7, 1, 1, ResizeMode::kCrop},
      {0, 1, 1, ResizeMode::kBestFit},     {0, 1, 0, ResizeMode::kFixedWidth},
      {0, 0, 1, ResizeMode::kFixedHeight}, {0, 0, 0, ResizeMode::kFixedHeight},
  };
  for (const Case& c : cases) {
    EffectSettings old = preset_;
    old.normal.resize_mode = c.crop;
    old.normal.old_fixed_width = c.fixed_width;
    old.normal.old_fixed_height = c.fixed_height;
    std::string path = Write(old);
    std::vector<uint8_t> bytes = testing::ReadBytes(path);
    // SerializePreset writes the current version byte, the tenth of the file. Replacing it with
    // '.' makes LoadPreset translate the flags.
    bytes[9] = '.';
    WriteBytes(path, bytes);
    EffectSettings cur = current_;
    ASSERT_TRUE(LoadPreset(path, cur, {}).ok());
    EXPECT_EQ(cur.normal.resize_mode, static_cast<int32_t>(c.want))
        << c.crop << c.fixed_width << c.fixed_height;
  }
  // The current form takes the mode as it stands.
  EffectSettings cur = current_;
  ASSERT_TRUE(LoadPreset(Write(preset_), cur, {}).ok());
  EXPECT_EQ(cur.normal.resize_mode, static_cast<int32_t>(ResizeMode::kBestFit));
}

TEST_F(PresetLoadTest, BadFilesChangeNothing) {
  std::vector<uint8_t> good = testing::ReadBytes(Write(preset_));
  std::vector<uint8_t> foreign = good;
  foreign[0] = 't';
  fs::path p = dir_.path() / "bad.ge";
  // Besides the wrong signature, 100 bytes end inside the highlighted block (87 to 158) and 50
  // inside the normal one (15 to 86). The first cut shows that a valid normal block is not applied
  // when the rest is missing.
  for (const std::vector<uint8_t>& bytes :
       {foreign, std::vector<uint8_t>(good.begin(), good.begin() + 100),
        std::vector<uint8_t>(good.begin(), good.begin() + 50)}) {
    WriteBytes(p, bytes);
    EffectSettings cur = current_;
    EXPECT_FALSE(LoadPreset(p.string(), cur, {}).ok());
    EXPECT_TRUE(SameBytes(cur, current_));
  }
  EffectSettings cur = current_;
  EXPECT_FALSE(LoadPreset((dir_.path() / "missing.ge").string(), cur, {}).ok());
  EXPECT_TRUE(SameBytes(cur, current_));
}

TEST_F(PresetLoadTest, LiveSettingsChangeUnderTheirLockAndNotify) {
  LiveEffectSettings live;
  int notified = 0;
  live.SetChangeListener([&] { ++notified; });
  ASSERT_TRUE(LoadPreset(Write(preset_), live, {}).ok());
  // One load sends one notification, however many fields change; the failed load below leaves the
  // count at 1.
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(live.Snapshot().normal.thumb_width, 200);
  EXPECT_FALSE(LoadPreset((dir_.path() / "missing.ge").string(), live, {}).ok());
  EXPECT_EQ(notified, 1);
}

}  // namespace
}  // namespace tamo
