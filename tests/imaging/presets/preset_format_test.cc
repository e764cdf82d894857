#include "imaging/presets/preset_format.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tamo {
namespace {

const std::vector<uint8_t> kNormalJpeg = {0xFF, 0xD8, 1, 2, 3, 0xFF, 0xD9};
const std::vector<uint8_t> kHighJpeg = {0xFF, 0xD8, 9, 0xFF, 0xD9};

uint32_t OffsetField(const std::vector<uint8_t>& file) {
  uint32_t v;
  std::memcpy(&v, file.data() + 10, 4);
  return v;
}

TEST(PresetFormatTest, WithoutRolloverOneBlockAndOnePicture) {
  EffectSettings s = DefaultEffectSettings();
  s.rollover = 0;
  s.normal.thumb_width = 77;
  std::vector<uint8_t> file = SerializePreset(s, kNormalJpeg, {});
  ASSERT_EQ(file.size(), 87 + kNormalJpeg.size());
  EXPECT_EQ(std::string(file.begin(), file.begin() + 10), "TAMO.EFFS2");
  EXPECT_EQ(OffsetField(file), 0u);
  EXPECT_EQ(file[14], 0);
  EXPECT_EQ(std::memcmp(file.data() + 15, &s.normal, 72), 0);

  Result<PresetContents> c = ParsePresetHeader(file);
  ASSERT_TRUE(c.ok()) << c.error().message;
  EXPECT_FALSE(c->has_highlighted);
  EXPECT_EQ(c->normal.thumb_width, 77);
  Result<std::span<const uint8_t>> normal = PresetPreviewBytes(file, false);
  ASSERT_TRUE(normal.ok());
  EXPECT_EQ(std::vector<uint8_t>(normal->begin(), normal->end()), kNormalJpeg);
  // Asking for the highlighted picture of such a file gives the normal one.
  EXPECT_EQ(PresetPreviewBytes(file, true)->size(), kNormalJpeg.size());
}

TEST(PresetFormatTest, WithRolloverBothBlocksAndTheOffset) {
  EffectSettings s = DefaultEffectSettings();
  s.rollover = 0x101;  // only the low byte is the flag
  s.highlighted.brightness = 33;
  std::vector<uint8_t> file = SerializePreset(s, kNormalJpeg, kHighJpeg);
  ASSERT_EQ(file.size(), 159 + kNormalJpeg.size() + kHighJpeg.size());
  EXPECT_EQ(file[14], 1);
  EXPECT_EQ(OffsetField(file), 159 + kNormalJpeg.size());

  Result<PresetContents> c = ParsePresetHeader(file);
  ASSERT_TRUE(c.ok());
  EXPECT_TRUE(c->has_highlighted);
  EXPECT_EQ(c->highlighted.brightness, 33);
  // The normal picture runs to the end of the file; the decoder stops at its end.
  EXPECT_EQ(PresetPreviewBytes(file, false)->size(), kNormalJpeg.size() + kHighJpeg.size());
  Result<std::span<const uint8_t>> high = PresetPreviewBytes(file, true);
  ASSERT_TRUE(high.ok());
  EXPECT_EQ(std::vector<uint8_t>(high->begin(), high->end()), kHighJpeg);
}

TEST(PresetFormatTest, RejectsForeignShortAndBrokenFiles) {
  EffectSettings s = DefaultEffectSettings();
  std::vector<uint8_t> file = SerializePreset(s, kNormalJpeg, kHighJpeg);

  std::vector<uint8_t> foreign = file;
  foreign[0] = 'X';
  EXPECT_FALSE(ParsePresetHeader(foreign).ok());

  // Any version byte reads as the current form.
  std::vector<uint8_t> other = file;
  other[9] = '7';
  ASSERT_TRUE(ParsePresetHeader(other).ok());
  EXPECT_EQ(ParsePresetHeader(other)->version, '7');

  EXPECT_FALSE(ParsePresetHeader(std::span(file).first(86)).ok());
  EXPECT_FALSE(ParsePresetHeader(std::span(file).first(158)).ok());          // flag set, block cut
  EXPECT_FALSE(PresetPreviewBytes(std::span(file).first(159), false).ok());  // no picture

  // A highlighted offset inside the header or past the end names no picture.
  for (uint32_t bad : {20u, static_cast<uint32_t>(file.size()), 0xFFFFFFFFu}) {
    std::vector<uint8_t> broken = file;
    std::memcpy(broken.data() + 10, &bad, 4);
    EXPECT_FALSE(PresetPreviewBytes(broken, true).ok()) << bad;
    EXPECT_TRUE(PresetPreviewBytes(broken, false).ok()) << bad;
  }
}

}  // namespace
}  // namespace tamo
