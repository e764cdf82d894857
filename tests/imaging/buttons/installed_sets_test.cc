// The button sets the build paints into the staged installation folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "imaging/buttons/button_pictures.h"
#include "imaging/buttons/button_sets.h"
#include "imaging/buttons/gif_recolor.h"
#include "test_files.h"

namespace tamo {
namespace {

using testing::ReadBytes;
using testing::RunCommand;

TEST(InstalledSetsTest, EverySetHasEightTransparentGifsWithGlobalTable) {
  ButtonSetFolders folders{"", std::string(TAMO_STAGE_DIR) + "/Navigation/Advanced"};
  std::vector<std::string> sets = ListButtonSets(folders);
  ASSERT_GE(sets.size(), 6u);
  EXPECT_NE(std::find(sets.begin(), sets.end(), kDefaultButtonSet), sets.end());
  for (const std::string& set : sets) {
    std::set<std::string> sizes;
    for (const ButtonImage& image : LoadButtonSet(folders, set)) {
      ASSERT_FALSE(image.path.empty()) << set;
      EXPECT_TRUE(image.recolorable) << image.path;
      std::vector<uint8_t> gif = ReadBytes(image.path);
      ASSERT_GT(gif.size(), 13u) << image.path;
      uint8_t packed = gif[10];
      ASSERT_TRUE(packed & 0x80) << image.path << ": no global colour table";
      size_t gce = 13 + (size_t{1} << ((packed & 7) + 1)) * 3;
      // The decoders take the transparent index only from a control extension right here.
      ASSERT_GT(gif.size(), gce + 4) << image.path;
      EXPECT_EQ(gif[gce], 0x21) << image.path;
      EXPECT_EQ(gif[gce + 1], 0xF9) << image.path;
      EXPECT_TRUE(gif[gce + 3] & 1) << image.path << ": no transparent index";
      // An independent decoder reads it, and it has transparent and opaque pixels.
      std::string info = RunCommand("/usr/bin/convert '" + image.path +
                                    "' -format '%wx%h %[fx:minima.a] %[fx:maxima.a]' info:");
      EXPECT_EQ(info.substr(info.find(' ')), " 0 1") << image.path;
      sizes.insert(info.substr(0, info.find(' ')));
    }
    EXPECT_EQ(sizes.size(), 1u) << set << ": buttons of one set share their size";
  }
}

// The dialog's preview of a correction and the built gallery's recoloured GIF agree: both run
// the same colours through CorrectColor, one on pixels and one on the palette.
TEST(InstalledSetsTest, PreviewPixelsMatchRecolouredFile) {
  ButtonSetFolders folders{"", std::string(TAMO_STAGE_DIR) + "/Navigation/Advanced"};
  ButtonImages images = LoadButtonSet(folders, kDefaultButtonSet);
  ButtonPictures pictures = LoadButtonPictures(images);
  const ColorCorrection red = kColorPresets[1].correction;
  ButtonPictures preview = CorrectButtonPictures(pictures, red);

  testing::TempFolder dir;
  ButtonImages copy = images;
  copy[0].path = (dir.path() / "first.gif").string();
  std::filesystem::copy_file(images[0].path, copy[0].path);
  ASSERT_TRUE(RecolorGifFile(copy[0].path, red));
  ButtonPictures built = LoadButtonPictures(copy);

  ASSERT_FALSE(preview[0].empty());
  ASSERT_FALSE(built[0].empty());
  ASSERT_EQ(built[0].pixel_bytes(), preview[0].pixel_bytes());
  int transparent = 0, reddish = 0;
  for (int y = 0; y < built[0].height(); ++y) {
    for (int x = 0; x < built[0].width(); ++x) {
      uint32_t want = preview[0].At(x, y), got = built[0].At(x, y);
      ASSERT_EQ(got, want) << x << "," << y;
      if ((got >> 24) == 0) {
        ++transparent;
      } else if (((got >> 16) & 0xFF) > (got & 0xFF) + 40) {
        ++reddish;
      }
    }
  }
  EXPECT_GT(transparent, 0);
  EXPECT_GT(reddish, built[0].width() * built[0].height() / 3);
  // Before the correction the default set is blue, not red.
  int reddish_before = 0;
  for (int y = 0; y < pictures[0].height(); ++y) {
    for (int x = 0; x < pictures[0].width(); ++x) {
      uint32_t p = pictures[0].At(x, y);
      if ((p >> 24) != 0 && ((p >> 16) & 0xFF) > (p & 0xFF) + 40) ++reddish_before;
    }
  }
  EXPECT_EQ(reddish_before, 0);
}

}  // namespace
}  // namespace tamo
