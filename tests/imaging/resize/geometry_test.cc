// The size rules: worked examples and edge cases, one table per function.
#include "imaging/resize/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tamo {
namespace {

TEST(FitSizeTest, WorkedExamplesAndEdgeCases) {
  // height trunc(480 / r + 0.5) with r rounded to a 32-bit float first, then made even.
  const float r1601 = static_cast<float>(1601.0L / 1201.0L);
  // 1601 / 1201 is about 1.33306, so 480 / r is about 360.07; adding 0.5 and truncating gives 360,
  // and clearing the lowest bit keeps it.
  const int h1601 = static_cast<int>(480.0L / r1601 + 0.5L) & ~1;
  // sw and sh are the source size, wb and hb the bounds, with -1 for a side that has no bound.
  struct Case {
    const char* name;
    int sw, sh, wb, hb;
    bool enlarge, even;
    Size want;
  };
  // The side that limits the scale keeps its bound and the other follows from the aspect: 1200 x
  // 1600 has r = 0.75, so height 360 gives width 270. For 5000 x 10, 100 / 500 + 0.5 truncates to
  // 0 and is raised to the smallest allowed size. A picture smaller than its bounds that is not
  // enlarged comes out even whatever the even flag says, as 101 x 81 shows.
  const Case cases[] = {
      {"landscape into its own aspect", 1600, 1200, 480, 360, true, true, {480, 360}},
      {"portrait", 1200, 1600, 480, 360, true, true, {270, 360}},
      {"small, not enlarged", 100, 80, 480, 360, false, true, {100, 80}},
      {"small, enlarged", 100, 80, 480, 360, true, true, {450, 360}},
      {"small odd, not enlarged, made even", 101, 81, 480, 360, false, false, {100, 80}},
      {"width bound only", 1601, 1201, 480, -1, true, true, {480, h1601}},
      {"height 0 becomes 2", 5000, 10, 100, 100, true, true, {100, 2}},
      {"height 0 becomes 1 without even", 5000, 10, 100, 100, true, false, {100, 1}},
      {"height bound only", 1600, 1200, -1, 100, true, true, {132, 100}},
      {"fixed width thumbnail", 1600, 1200, 120, -1, true, true, {120, 90}},
      {"odd results without even", 1001, 999, 333, 333, true, false, {333, 332}},
      {"as large as the bounds is fitted", 480, 360, 480, 360, false, true, {480, 360}},
      {"one-pixel picture, not enlarged", 1, 1, 480, 360, false, true, {2, 2}},
      {"no bounds at all", 641, 479, -1, -1, true, true, {640, 478}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitSize(c.sw, c.sh, c.wb, c.hb, c.enlarge, c.even), c.want) << c.name;
  }
  // Pins the computed expectation to a plain number, so a slip in the formula above cannot hide
  // behind the same slip in FitSize.
  EXPECT_EQ(h1601, 360);
}

TEST(CoverSizeTest, CoversTheBoxRoundedDownToEven) {
  struct Case {
    int sw, sh, bw, bh;
    Size want;
  };
  // The larger of the two scales wins: 1200 x 1600 needs 0.1 for the width and 0.0625 for the
  // height, so it becomes 120 x 160. The side that overshoots has no upper limit, hence 40000.
  const Case cases[] = {
      {1600, 1200, 120, 100, {132, 100}},  // trunc(133.33 + 0.5) = 133 -> 132
      {1200, 1600, 120, 100, {120, 160}}, {1000, 1000, 100, 100, {100, 100}},
      {1000, 1000, 101, 101, {100, 100}},  // one short of an odd box
      {4000, 10, 120, 100, {40000, 100}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CoverSize(c.sw, c.sh, c.bw, c.bh), c.want) << c.sw << "x" << c.sh;
  }
}

TEST(ThumbnailSizeTest, EachModeWithItsFollowUp) {
  // resample is the size the picture is scaled to, image the size after cropping or filling. cx
  // and cy shift the crop window from its centred position.
  struct Case {
    const char* name;
    ResizeMode mode;
    int sw, sh, cx, cy;
    Size resample, image;
    int crop_x, crop_y, movement;
    bool blank;
  };
  // Cropping 1600 x 1200 leaves 132 - 120 = 12 spare columns, so the centred window starts at 6;
  // an offset of -4 moves it to 2. movement is 1 when the spare room is horizontal, 2 when it is
  // vertical and 0 when there is none. Blank results report the whole box for both sizes.
  const Case cases[] = {
      {"fixed width",
       ResizeMode::kFixedWidth,
       1600,
       1200,
       0,
       0,
       {120, 90},
       {120, 90},
       0,
       0,
       0,
       false},
      {"fixed height",
       ResizeMode::kFixedHeight,
       1600,
       1200,
       0,
       0,
       {132, 100},
       {132, 100},
       0,
       0,
       0,
       false},
      {"best fit", ResizeMode::kBestFit, 1200, 1600, 0, 0, {74, 100}, {74, 100}, 0, 0, 0, false},
      {"fill: bands of 5 rows",
       ResizeMode::kBestFitAndFill,
       1600,
       1200,
       0,
       0,
       {120, 90},
       {120, 100},
       0,
       0,
       0,
       false},
      {"crop landscape",
       ResizeMode::kCrop,
       1600,
       1200,
       0,
       0,
       {132, 100},
       {120, 100},
       6,
       0,
       1,
       false},
      {"crop with offsets",
       ResizeMode::kCrop,
       1600,
       1200,
       -4,
       3,
       {132, 100},
       {120, 100},
       2,
       3,
       1,
       false},
      {"crop portrait",
       ResizeMode::kCrop,
       1200,
       1600,
       0,
       0,
       {120, 160},
       {120, 100},
       0,
       30,
       2,
       false},
      {"crop same aspect",
       ResizeMode::kCrop,
       1200,
       1000,
       0,
       0,
       {120, 100},
       {120, 100},
       0,
       0,
       0,
       false},
      {"too narrow", ResizeMode::kBestFit, 3, 100, 0, 0, {120, 100}, {120, 100}, 0, 0, 0, true},
      {"too low", ResizeMode::kCrop, 100, 1, 0, 0, {120, 100}, {120, 100}, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    const ThumbnailGeometry g = ThumbnailSize(c.mode, c.sw, c.sh, 120, 100, c.cx, c.cy);
    EXPECT_EQ(g.blank, c.blank) << c.name;
    EXPECT_EQ(g.resample, c.resample) << c.name;
    EXPECT_EQ(g.image, c.image) << c.name;
    EXPECT_EQ(g.crop_x, c.crop_x) << c.name;
    EXPECT_EQ(g.crop_y, c.crop_y) << c.name;
    EXPECT_EQ(g.movement, c.movement) << c.name;
  }
  // The names are looked up by the mode's number; one without a name gives an empty string, not
  // null.
  EXPECT_STREQ(ResizeModeName(3), "Best Fit & Fill");
  EXPECT_STREQ(ResizeModeName(5), "");
}

}  // namespace
}  // namespace tamo
