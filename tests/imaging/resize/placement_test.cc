// Rotation, the odd column, the crop window and the fill bands, pixel by pixel.
#include "imaging/resize/placement.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tamo {
namespace {

// Each pixel holds its own picture coordinates (x, y from the top-left): 0x00YYYXXX.
ImageBuffer Labelled(int w, int h) {
  ImageBuffer image;
  EXPECT_TRUE(image.Allocate(w, h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.RowFromTop(y)[x] = static_cast<uint32_t>(y << 12 | x);
  }
  return image;
}

uint32_t Label(int x, int y) { return static_cast<uint32_t>(y << 12 | x); }

bool SamePixels(const ImageBuffer& a, const ImageBuffer& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::memcmp(a.data(), b.data(), a.pixel_bytes()) == 0;
}

TEST(RotateTest, QuarterTurnsClockwise) {
  // One turn of 3 x 2: picture (x, y) goes to (H - 1 - y, x).
  ImageBuffer image = Labelled(3, 2);
  ASSERT_TRUE(RotateQuarterTurns(image, 1));
  ASSERT_EQ(image.width(), 2);
  ASSERT_EQ(image.height(), 3);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(image.RowFromTop(x)[1 - y], Label(x, y)) << x << y;
  }
  // In memory: source row r, column x lands in target row W - 1 - x, column r.
  const ImageBuffer source = Labelled(3, 2);
  EXPECT_EQ(image.Row(2)[0], source.Row(0)[0]);

  // Two turns, three turns, four turns, and a large odd picture across the tile edges.
  for (auto [w, h] : {std::pair{3, 2}, std::pair{67, 41}}) {
    const ImageBuffer original = Labelled(w, h);
    ImageBuffer half = Labelled(w, h);
    ASSERT_TRUE(RotateQuarterTurns(half, 2));
    EXPECT_EQ(half.RowFromTop(0)[0], Label(w - 1, h - 1));
    EXPECT_EQ(half.RowFromTop(h - 1)[w - 1], Label(0, 0));

    ImageBuffer back = Labelled(w, h);
    ASSERT_TRUE(RotateQuarterTurns(back, 1));
    ASSERT_TRUE(RotateQuarterTurns(back, 3));
    EXPECT_TRUE(SamePixels(back, original));

    ImageBuffer full = Labelled(w, h);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(RotateQuarterTurns(full, 1));
    EXPECT_TRUE(SamePixels(full, original));

    ImageBuffer none = Labelled(w, h);
    ASSERT_TRUE(RotateQuarterTurns(none, 4));
    EXPECT_TRUE(SamePixels(none, original));
  }
}

TEST(DropOddColumnTest, RemovesTheRightmostColumn) {
  ImageBuffer image = Labelled(5, 3);
  ASSERT_TRUE(DropOddColumn(image));
  ASSERT_EQ(image.width(), 4);
  ASSERT_EQ(image.height(), 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(image.RowFromTop(y)[x], Label(x, y));
  }
}

TEST(CropToBoxTest, CutsTheWindowAndClampsIt) {
  struct Case {
    const char* name;
    int x, y;
    int want_x, want_y;  // bottom-left source pixel of the window, memory coordinates
  };
  const Case cases[] = {
      {"inside", 6, 0, 6, 0},
      {"negative", -3, -1, 0, 0},
      {"beyond", 50, 50, 12, 2},
  };
  for (const Case& c : cases) {
    ImageBuffer source = Labelled(20, 6);
    ImageBuffer image = Labelled(20, 6);
    ASSERT_TRUE(CropToBox(image, 8, 4, c.x, c.y));
    ASSERT_EQ(image.width(), 8);
    ASSERT_EQ(image.height(), 4);
    for (int i = 0; i < 4; ++i) {
      for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(image.Row(i)[x], source.Row(c.want_y + i)[c.want_x + x]) << c.name;
      }
    }
  }
  // A cover one pixel short of an odd box repeats its last column and row.
  ImageBuffer source = Labelled(100, 100);
  ImageBuffer image = Labelled(100, 100);
  ASSERT_TRUE(CropToBox(image, 101, 101, 0, 0));
  EXPECT_EQ(image.Row(100)[100], source.Row(99)[99]);
  EXPECT_EQ(image.Row(0)[0], source.Row(0)[0]);
}

TEST(FillBoxTest, CentresTheFittedPictureWithTheOddBandTopAndRight) {
  constexpr uint32_t kFill = 0xFE00FF00u;
  struct Case {
    int fw, fh, bw, bh;
    int left, bottom;
  };
  const Case cases[] = {
      {120, 90, 120, 100, 0, 5},   // 1600 x 1200 into 120 x 100: 5 rows at each end
      {120, 91, 120, 100, 0, 4},   // the odd band row at the top
      {75, 100, 120, 100, 22, 0},  // the odd band column at the right
      {120, 100, 120, 100, 0, 0},
  };
  for (const Case& c : cases) {
    const ImageBuffer fitted = Labelled(c.fw, c.fh);
    ImageBuffer box;
    ASSERT_TRUE(box.Allocate(c.bw, c.bh));
    std::memcpy(box.data(), fitted.data(), fitted.pixel_bytes());
    FillBox(box, c.fw, c.fh, kFill);
    for (int r = 0; r < c.bh; ++r) {
      for (int x = 0; x < c.bw; ++x) {
        const bool inside =
            r >= c.bottom && r < c.bottom + c.fh && x >= c.left && x < c.left + c.fw;
        const uint32_t want = inside ? fitted.Row(r - c.bottom)[x - c.left] : kFill;
        ASSERT_EQ(box.Row(r)[x], want) << c.fw << "x" << c.fh << " at " << x << "," << r;
      }
    }
  }
}

}  // namespace
}  // namespace tamo
