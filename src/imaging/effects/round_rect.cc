/*
 * Reduces every shape to one span of columns per row, which RoundRectRowSpan derives from the
 * corner circle and the two painting functions fill.
 */
#include "imaging/effects/round_rect.h"

#include <algorithm>
#include <cmath>

namespace tamo {

bool RoundRectRowSpan(const RoundRect& shape, int y, int* x0, int* x1) {
  if (y < shape.top || y >= shape.bottom || shape.right <= shape.left) return false;
  double w = shape.right - shape.left;
  double h = shape.bottom - shape.top;
  // A radius beyond half the shorter side is cut down, so opposite corners can meet but not
  // overlap.
  double radius = std::min({shape.radius, w / 2, h / 2});
  int inset = 0;
  if (radius > 0) {
    // Distance of the row centre from the nearer horizontal edge: the same for mirrored rows.
    double dy = std::min(y + 0.5 - shape.top, shape.bottom - (y + 0.5));
    // Only rows level with a corner are inset. For radius 4 the first row has dy = 0.5 and t =
    // 3.5, so a is about 2.06 and the inset is 2.
    if (dy < radius) {
      double t = radius - dy;
      double a = radius - std::sqrt(radius * radius - t * t);
      // First column whose centre lies at or right of left + a.
      inset = static_cast<int>(std::ceil(a - 0.5));
    }
  }
  *x0 = shape.left + inset;
  *x1 = shape.right - inset;
  return *x1 > *x0;
}

void DrawRoundRect(std::span<uint32_t> canvas, int width, int height, const RoundRect& shape,
                   int ring, uint32_t outline, uint32_t fill) {
  // Less radius by the same ring keeps the corner centres in place. A ring that uses up the shape
  // leaves no inner span, and the row is all outline.
  RoundRect inner{shape.left + ring, shape.top + ring, shape.right - ring, shape.bottom - ring,
                  std::max(0.0, shape.radius - ring)};
  int y_begin = std::max(shape.top, 0);
  int y_end = std::min(shape.bottom, height);
  for (int y = y_begin; y < y_end; ++y) {
    int ox0, ox1;
    if (!RoundRectRowSpan(shape, y, &ox0, &ox1)) continue;
    int ix0 = 0, ix1 = 0;
    bool has_inner = RoundRectRowSpan(inner, y, &ix0, &ix1);
    uint32_t* row = canvas.data() + static_cast<size_t>(y) * width;
    for (int x = std::max(ox0, 0); x < std::min(ox1, width); ++x) {
      row[x] = (has_inner && x >= ix0 && x < ix1) ? fill : outline;
    }
  }
}

void FillRoundRectMask(std::span<uint8_t> mask, int width, int height, int corner) {
  RoundRect shape{0, 0, width, height, corner / 2.0};
  for (int y = 0; y < height; ++y) {
    uint8_t* row = mask.data() + static_cast<size_t>(y) * width;
    std::fill(row, row + width, uint8_t{0});
    int x0, x1;
    // `corner` is a diameter: 20 gives a radius of 10.
    if (RoundRectRowSpan(shape, y, &x0, &x1)) std::fill(row + x0, row + x1, uint8_t{255});
  }
}

}  // namespace tamo
