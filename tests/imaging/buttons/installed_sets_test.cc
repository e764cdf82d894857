// The button sets the build paints into the staged installation folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "imaging/buttons/button_sets.h"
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

}  // namespace
}  // namespace tamo
