// The ImageSettings record: defaults at their stored offsets, the stored path form, every
// format version's conversion, and the per-kind change test of builds.
#include "imaging/resize/image_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "document/fixed_text.h"
#include "document/record_bytes.h"

namespace tamo {
namespace {

// Two different roots let a test store paths under one installation and load them under the other.
constexpr char kInstall[] = "/opt/tamo/share/tamo";
constexpr char kOtherInstall[] = "/home/me/tamo";

// Copies the bytes instead of casting the pointer, which avoids alignment and aliasing trouble.
// The caller must keep at + 4 within the vector.
int32_t IntAt(const std::vector<uint8_t>& b, size_t at) {
  int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
void PutInt(std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }
// Copies the terminating NUL as well, so the text ends properly whatever the buffer held before.
void PutText(std::vector<uint8_t>& b, size_t at, const char* text) {
  std::memcpy(b.data() + at, text, std::strlen(text) + 1);
}

TEST(ImageSettingsTest, DefaultsAtTheirStoredOffsets) {
  const auto a = RecordBytes(DefaultImageSettings(kInstall));
  const std::vector<uint8_t> b(a.begin(), a.end());
  struct Field {
    size_t offset;
    int32_t value;
  };
  // The navigation setup begins at 312, so its fields are written as 312 plus their offset inside
  // it. These offsets are the stored layout: moving a field would misread records that are already
  // saved.
  for (Field f : {Field{0, 480}, Field{4, 360}, Field{8, 80}, Field{12, 1}, Field{16, 0},
                  Field{20, 0}, Field{24, 1}, Field{28, 1}, Field{32, 0xFFFFFF},
                  Field{36, 0xFFFFFF}, Field{40, 1}, Field{44, 0}, Field{308, 0},
                  Field{312 + 4196, -1}, Field{312 + 4204, 1000}, Field{312 + 4160, 1}}) {
    EXPECT_EQ(IntAt(b, f.offset), f.value) << "offset " << f.offset;
  }
  // The path's text starts at 48 and its 260 bytes end at 308, where the next integer lies. A
  // first byte of 0 means empty text.
  EXPECT_EQ(b[48], 0);  // no background image
}

TEST(ImageSettingsTest, PathsAreStoredRelativeToTheInstallation) {
  ImageSettings s = DefaultImageSettings(kInstall);
  ASSERT_TRUE(SetText(s.background_image, std::string(kInstall) + "/backgrounds/paper.jpg"));
  // Differs from the default placement, so the check after loading cannot pass on a default value.
  s.navigation.placement = kPlacementBottom;
  const ImageSettings stored = CopyOutImageSettings(s, kInstall);
  EXPECT_EQ(TextOf(stored.background_image), "*/backgrounds/paper.jpg");
  EXPECT_EQ(TextOf(stored.navigation.image[0]).substr(0, 2), "*/");

  const auto bytes = RecordBytes(stored);
  ImageSettings loaded;
  // Loading under another root shows that the star is replaced by the folder given at load time,
  // not by the one used when storing.
  ASSERT_TRUE(CopyInImageSettings(bytes, 5, kOtherInstall, &loaded).ok());
  EXPECT_EQ(TextOf(loaded.background_image), std::string(kOtherInstall) + "/backgrounds/paper.jpg");
  EXPECT_EQ(TextOf(loaded.navigation.image[0]),
            std::string(kOtherInstall) + "/Navigation/Advanced/tamo/first.gif");
  EXPECT_EQ(loaded.navigation.placement, kPlacementBottom);
  EXPECT_EQ(loaded.width, 480);

  // A path stored on Windows comes back with forward slashes.
  ImageSettings windows = stored;
  ASSERT_TRUE(SetText(windows.background_image, "*\\backgrounds\\paper.jpg"));
  ASSERT_TRUE(CopyInImageSettings(RecordBytes(windows), 5, kOtherInstall, &loaded).ok());
  EXPECT_EQ(TextOf(loaded.background_image), std::string(kOtherInstall) + "/backgrounds/paper.jpg");
}

TEST(ImageSettingsTest, OlderFormatsAreConverted) {
  // Version 2: five buttons in the 2624-byte form at 312, placement at 308.
  std::vector<uint8_t> v2(312 + kOldNavigationSetupSize, 0);
  PutInt(v2, 0, 640);
  PutInt(v2, 4, 480);
  PutInt(v2, 308, kPlacementAround);
  // The old form holds five 260-byte image paths, five 260-byte texts from 1300 and five flags
  // from 2600. The bits follow at 2620 and end the 2624 bytes.
  for (int k = 0; k < 5; ++k) {
    PutText(v2, 312 + 260 * k, "*/Blue/b.gif");
    PutText(v2, 312 + 1300 + 260 * k, "Text");
    PutInt(v2, 312 + 2600 + 4 * k, 1);
  }
  PutInt(v2, 312 + 2620, 6);  // bits
  ImageSettings s;
  ASSERT_TRUE(CopyInImageSettings(v2, 2, kInstall, &s).ok());
  EXPECT_EQ(s.width, 640);
  EXPECT_EQ(s.navigation.placement, kPlacementAround);
  EXPECT_EQ(s.navigation.bits, 6);
  // The old form has no place for hue and lightness, so conversion must supply -1 and 1000 instead
  // of leaving zeros.
  EXPECT_EQ(s.navigation.hue, -1);
  EXPECT_EQ(s.navigation.lightness, 1000);
  EXPECT_EQ(TextOf(s.navigation.image[4]), std::string(kInstall) + "/Navigation/Blue/b.gif");
  EXPECT_EQ(TextOf(s.navigation.text[4]), "Text");
  EXPECT_EQ(s.navigation.enabled[4], 1);
  EXPECT_EQ(s.navigation.enabled[5], 0);
  EXPECT_EQ(TextOf(s.navigation.image[7]), "");  // empty slots stay empty
  // The value from 308 has moved into the navigation setup, and the old field is cleared.
  EXPECT_EQ(s.legacy_placement, 0);

  // Version 3: the current navigation form, placement still at 308. Version 5 ignores 308.
  auto current = RecordBytes(CopyOutImageSettings(DefaultImageSettings(kInstall), kInstall));
  std::vector<uint8_t> v3(current.begin(), current.end());
  // Only 308 changes; the navigation setup in the same bytes still says top. The two loads below
  // therefore show which of the two places each version reads.
  PutInt(v3, 308, kPlacementNone);
  ASSERT_TRUE(CopyInImageSettings(v3, 3, kInstall, &s).ok());
  EXPECT_EQ(s.navigation.placement, kPlacementNone);
  ASSERT_TRUE(CopyInImageSettings(v3, 5, kInstall, &s).ok());
  EXPECT_EQ(s.navigation.placement, kPlacementTop);

  // A shorter chunk reads as zero-filled; a longer one is refused and changes nothing.
  ASSERT_TRUE(
      CopyInImageSettings(std::vector<uint8_t>(v3.begin(), v3.begin() + 12), 5, kInstall, &s).ok());
  // The width lies within the twelve bytes, while resize_type lies beyond them and reads as 0, not
  // as its default.
  EXPECT_EQ(s.width, 480);
  EXPECT_EQ(s.resize_type, 0);
  std::vector<uint8_t> too_long(kImageSettingsSize + 1, 0);
  // A marker value: it survives only if the refused load leaves the target untouched.
  s.width = 1234;
  EXPECT_FALSE(CopyInImageSettings(too_long, 5, kInstall, &s).ok());
  EXPECT_EQ(s.width, 1234);
}

TEST(ImageSettingsTest, FullSizeBoundsByResizeType) {
  ImageSettings s = DefaultImageSettings(kInstall);
  struct Case {
    int32_t type;
    Size want;
  };
  // A zero stands for a side that the resize type leaves free.
  for (Case c : {Case{kResizeNone, {0, 0}}, Case{kResizeBestFit, {480, 360}},
                 Case{kResizeFixedWidth, {480, 0}}, Case{kResizeFixedHeight, {0, 360}}}) {
    s.resize_type = c.type;
    EXPECT_EQ(FullSizeBounds(s), c.want) << c.type;
  }
}

TEST(ImageSettingsTest, ChangedSinceBuildLooksAtTheFirstFourValuesPerKind) {
  ImageBuildSnapshots snapshots;
  ImageSettings s = DefaultImageSettings(kInstall);
  // With nothing remembered yet, a build counts as changed, so the first one is not skipped.
  EXPECT_TRUE(snapshots.ChangedSinceBuild(s, kFullBuild));
  snapshots.RememberForBuild(s, kFullBuild);
  EXPECT_FALSE(snapshots.ChangedSinceBuild(s, kFullBuild));
  // Remembering one kind of build says nothing about another.
  EXPECT_TRUE(snapshots.ChangedSinceBuild(s, kFirstPageBuild));

  s.border_width = 9;  // not one of the four
  s.background_color = 0;
  EXPECT_FALSE(snapshots.ChangedSinceBuild(s, kFullBuild));
  // Each round alters a single field of a fresh copy, so every one of the four must be noticed by
  // itself.
  for (int32_t ImageSettings::*field : {&ImageSettings::width, &ImageSettings::height,
                                        &ImageSettings::quality, &ImageSettings::resize_type}) {
    ImageSettings changed = s;
    changed.*field += 1;
    EXPECT_TRUE(snapshots.ChangedSinceBuild(changed, kFullBuild));
  }
}

}  // namespace
}  // namespace tamo
