// Our rasteriser for rounded rectangles, used by the thumbnail frame and the overlay
// backgrounds in place of the platform's rounded-rectangle drawing. Pixels are hit when their
// centre lies inside the shape, with no anti-aliasing, so the classes of a drawing are exact;
// each row's span is mirrored, so the four corners are identical. Pure functions: any thread.
#pragma once

#include <cstdint>
#include <span>

namespace tamo {

// A rounded rectangle covering pixel columns [left, right) and rows [top, bottom) (rows counted
// from the top), with a circular corner of `radius` pixels (0 = square corners).
struct RoundRect {
  int left, top, right, bottom;
  double radius;
};

// The span [*x0, *x1) of row `y` inside `shape`; false when the row misses it.
bool RoundRectRowSpan(const RoundRect& shape, int y, int* x0, int* x1);

// Paints `shape` onto a top-down canvas of width x height words (stride = width), clipped: the
// outer `ring` pixels (the outline, shrunk concentrically) get `outline`, the rest `fill`.
// Requires: canvas.size() >= width * height; ring >= 1.
void DrawRoundRect(std::span<uint32_t> canvas, int width, int height, const RoundRect& shape,
                   int ring, uint32_t outline, uint32_t fill);

// Fills a width x height coverage mask (top-down, one byte per pixel): 255 inside a rounded
// rectangle over the whole mask with a `corner` x `corner` corner ellipse, 0 outside.
// Requires: mask.size() >= width * height.
void FillRoundRectMask(std::span<uint8_t> mask, int width, int height, int corner);

}  // namespace tamo
