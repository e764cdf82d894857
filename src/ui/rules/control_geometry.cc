/*
 * Turns display scale and progress values into pixel sizes for the image buttons, the folder bar
 * and its progress strip. Results depend on the arguments alone.
 */
#include "ui/rules/control_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tamo {

namespace {

bool IsUnit(double f) { return f > 0.9999 && f < 1.001; }

int Scaled(int v, double f) { return static_cast<int>(std::lround(v * f)); }

}  // namespace

Size2 ScaledButtonSize(Size2 image, double sx, double sy, bool no_scaling) {
  if (no_scaling || (IsUnit(sx) && IsUnit(sy))) return image;
  return {Scaled(image.width, sx), Scaled(image.height, sy)};
}

FolderBarLayout LayOutFolderBar(int bar_width, double scale) {
  constexpr int kMargin = 4;
  FolderBarLayout l;
  l.edit_x = kMargin;
  l.edit_y = kMargin;
  // Width 300 at scale 1.25 gives an edit 300 - 63 = 237 wide and a button at 250. A very narrow
  // bar yields 0, not a negative size.
  l.edit_width = std::max(0, bar_width - Scaled(50, scale));
  l.edit_height = Scaled(20, scale);
  l.button_x = std::max(0, bar_width - Scaled(40, scale));
  l.button_y = kMargin;
  return l;
}

ColumnSpan ProgressColumns(int old_percent, int new_percent, int width) {
  old_percent = std::clamp(old_percent, 0, 100);
  new_percent = std::clamp(new_percent, 0, 100);
  width = std::max(width, 0);
  // From 30 to 45 percent of 200 pixels is columns 60..90. The 64-bit product cannot overflow for
  // wide boxes.
  const int a = static_cast<int>(int64_t{old_percent} * width / 100);
  const int b = static_cast<int>(int64_t{new_percent} * width / 100);
  return {std::min(a, b), std::max(a, b)};
}

}  // namespace tamo
