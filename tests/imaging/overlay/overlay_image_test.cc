// Image overlays from files written by ImageMagick.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "imaging/overlay/overlays.h"

namespace tamo {
namespace {

namespace fs = std::filesystem;

class OverlayImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tamo-ovl-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    // 10 x 6 red with alpha 50 %, and an opaque 8 x 4 blue JPEG.
    std::string cmd =
        "/usr/bin/convert -size 10x6 'xc:rgba(255,0,0,0.5)' PNG32:" + Path("half.png") +
        " && /usr/bin/convert -size 8x4 xc:blue -quality 100 " + Path("blue.jpg");
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

  // Draws one image overlay on a 40 x 30 white picture.
  ImageBuffer Draw(const OverlayObject& o) {
    OverlayList list;
    list.objects() = {o};
    TextRenderer r;
    PreparedOverlays p = PrepareOverlays(list, 0, 40, 30, nullptr, r, nullptr);
    ImageBuffer img;
    EXPECT_TRUE(img.Allocate(40, 30));
    for (int y = 0; y < 30; ++y) std::fill(img.Row(y), img.Row(y) + 40, 0xFFFFFFFFu);
    EXPECT_TRUE(ApplyOverlays(img, -1, p, nullptr, r).ok());
    return img;
  }

  fs::path dir_;
};

TEST_F(OverlayImageTest, AlphaFlagDecidesBetweenFileAlphaWithOpacityAndFullyOpaque) {
  OverlayObject o = DefaultImageOverlay();
  SetOverlayText(o, Path("half.png"));
  // Default: the file's alpha (about 128) at opacity 100.
  ImageBuffer img = Draw(o);
  uint32_t p = img.RowFromTop(2)[2];  // offsets (2, 2) from the top left
  EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 127, 2);
  EXPECT_EQ((p >> 16) & 0xFF, 255u);
  EXPECT_EQ(p >> 24, 255u) << "the picture's alpha stays";
  EXPECT_EQ(img.RowFromTop(1)[1], 0xFFFFFFFFu);
  EXPECT_EQ(img.RowFromTop(8)[12], 0xFFFFFFFFu) << "10 x 6 from (2, 2)";
  EXPECT_NE(img.RowFromTop(7)[11], 0xFFFFFFFFu);

  o.opacity = 50;
  p = Draw(o).RowFromTop(2)[2];
  EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 191, 2) << "alpha 128 * 50 %";

  // Without the alpha flag the image is drawn fully opaque whatever its opacity.
  o.flags = 0;
  o.opacity = 10;
  EXPECT_EQ(Draw(o).RowFromTop(2)[2], 0xFFFF0000u);
}

TEST_F(OverlayImageTest, BottomRightAnchorWithNegativeOffsetsSitsInside) {
  OverlayObject o = DefaultImageOverlay();
  SetOverlayText(o, Path("blue.jpg"));
  o.anchor = 9;
  o.offset_x = -5;
  o.offset_y = -5;
  ImageBuffer img = Draw(o);
  int x0 = 40, y0 = 30, x1 = -1, y1 = -1;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      if (img.RowFromTop(y)[x] != 0xFFFFFFFFu) {
        x0 = std::min(x0, x), y0 = std::min(y0, y);
        x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  EXPECT_EQ(x1, 40 - 5 - 1);
  EXPECT_EQ(y1, 30 - 5 - 1);
  EXPECT_EQ(x0, 40 - 5 - 8);
  EXPECT_EQ(y0, 30 - 5 - 4);
  // Clipped at the picture's edges when offset out.
  o.offset_x = 5;
  o.offset_y = 2;
  img = Draw(o);
  EXPECT_NE(img.RowFromTop(29)[39], 0xFFFFFFFFu);
}

TEST_F(OverlayImageTest, UnloadableImageIsNotDrawn) {
  OverlayObject o = DefaultImageOverlay();
  SetOverlayText(o, Path("nothing.png"));
  ImageBuffer img = Draw(o);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(img.Row(y)[x], 0xFFFFFFFFu);
}

}  // namespace
}  // namespace tamo
