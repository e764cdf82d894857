/*
 * Checks the arithmetic behind three controls against worked numbers: the size of an image button,
 * the split of a folder bar between edit and button, and the columns a progress change covers. No
 * widget is created, so every expected value is an exact integer.
 */
#include "ui/rules/control_geometry.h"

#include <gtest/gtest.h>

namespace tamo {
namespace {

TEST(ControlGeometry, ImageButtonsScaleUnlessTheFactorIsOne) {
  const Size2 image{24, 20};
  struct Case {
    double sx, sy;
    bool no_scaling;
    int w, h;
  };
  // The height 20 * 0.99995 is 19.999, so plain truncation would give 19 and fail; no_scaling wins
  // even at 2.0.
  const Case cases[] = {
      {1.0, 1.0, false, 24, 20}, {1.0005, 0.99995, false, 24, 20}, {1.5, 1.5, false, 36, 30},
      {2.0, 1.0, false, 48, 20}, {2.0, 2.0, true, 24, 20},         {1.0, 1.25, false, 24, 25},
  };
  for (const Case& c : cases) {
    const Size2 s = ScaledButtonSize(image, c.sx, c.sy, c.no_scaling);
    EXPECT_EQ(s.width, c.w) << c.sx << "," << c.sy;
    EXPECT_EQ(s.height, c.h) << c.sx << "," << c.sy;
  }
}

TEST(ControlGeometry, FolderBarKeepsTheButtonFortyUnitsFromTheRight) {
  FolderBarLayout l = LayOutFolderBar(500, 1.0);
  EXPECT_EQ(l.edit_width, 450);
  EXPECT_EQ(l.edit_height, 20);
  EXPECT_EQ(l.button_x, 460);
  // The 50 and 40 units taken off the right grow with the scale: 500 - 75 = 425 and 500 - 60 =
  // 440.
  l = LayOutFolderBar(500, 1.5);
  EXPECT_EQ(l.edit_width, 425);
  EXPECT_EQ(l.edit_height, 30);
  EXPECT_EQ(l.button_x, 440);
  l = LayOutFolderBar(20, 1.0);  // narrower than the fixed parts
  EXPECT_EQ(l.edit_width, 0);
  EXPECT_EQ(l.button_x, 0);
}

TEST(ControlGeometry, ProgressColumnsSpanOldToNew) {
  EXPECT_EQ(ProgressColumns(0, 50, 200).begin, 0);
  EXPECT_EQ(ProgressColumns(0, 50, 200).end, 100);
  // A percentage p stands at column p * width / 100, so 50 and 51 on 200 columns give 100 and 102.
  EXPECT_EQ(ProgressColumns(50, 51, 200).begin, 100);
  EXPECT_EQ(ProgressColumns(50, 51, 200).end, 102);
  EXPECT_EQ(ProgressColumns(33, 33, 200).end - ProgressColumns(33, 33, 200).begin, 0);
  // Going back covers the same strip (inverting it again restores it).
  EXPECT_EQ(ProgressColumns(80, 20, 100).begin, 20);
  EXPECT_EQ(ProgressColumns(80, 20, 100).end, 80);
  // Out-of-range percentages are clamped.
  EXPECT_EQ(ProgressColumns(-5, 250, 300).begin, 0);
  EXPECT_EQ(ProgressColumns(-5, 250, 300).end, 300);
}

}  // namespace
}  // namespace tamo
