#include "imaging/photo/orientation.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace tamo {

bool ApplyOrientation(ImageBuffer& image, int orientation) {
  if (orientation < 2 || orientation > 8) return true;
  const int w = image.width(), h = image.height();
  const bool swap = OrientationSwapsAxes(orientation);
  ImageBuffer out;
  if (!out.Allocate(swap ? h : w, swap ? w : h, /*zero=*/false)) return false;
  // Upright pixel (x, y), counted from the top left, shows stored pixel (sx, sy) with
  // sx = x0 + x * xx + y * xy and sy = y0 + x * yx + y * yy.
  int x0 = 0, y0 = 0, xx = 1, xy = 0, yx = 0, yy = 1;
  switch (orientation) {
    case 2:  // mirrored left to right
      x0 = w - 1, xx = -1;
      break;
    case 3:  // upside down
      x0 = w - 1, xx = -1, y0 = h - 1, yy = -1;
      break;
    case 4:  // mirrored top to bottom
      y0 = h - 1, yy = -1;
      break;
    case 5:  // transposed
      xx = 0, xy = 1, yx = 1, yy = 0;
      break;
    case 6:  // stored a quarter turn to the left
      xx = 0, xy = 1, y0 = h - 1, yx = -1, yy = 0;
      break;
    case 7:  // transversed
      x0 = w - 1, xx = 0, xy = -1, y0 = h - 1, yx = -1, yy = 0;
      break;
    case 8:  // stored a quarter turn to the right
      x0 = w - 1, xx = 0, xy = -1, yx = 1, yy = 0;
      break;
    default:
      break;
  }
  // In memory rows run bottom-up: stored row sy from the top is memory row h - 1 - sy.
  const ptrdiff_t pitch = static_cast<ptrdiff_t>(image.stride() / 4);
  const uint32_t* base = image.Row(0) + static_cast<ptrdiff_t>(h - 1) * pitch;
  const ptrdiff_t step_x = xx - yx * pitch;  // moving one upright column
  const ptrdiff_t step_y = xy - yy * pitch;  // moving one upright row
  const uint32_t* origin = base + x0 - static_cast<ptrdiff_t>(y0) * pitch;
  const int ow = out.width(), oh = out.height();
  // In tiles, so that a quarter turn, which reads the source down its columns, stays in cache.
  constexpr int kTile = 32;
  for (int ty = 0; ty < oh; ty += kTile) {
    const int y_end = std::min(oh, ty + kTile);
    for (int tx = 0; tx < ow; tx += kTile) {
      const int x_end = std::min(ow, tx + kTile);
      for (int y = ty; y < y_end; ++y) {
        uint32_t* row = out.RowFromTop(y);
        const uint32_t* src = origin + static_cast<ptrdiff_t>(y) * step_y + tx * step_x;
        for (int x = tx; x < x_end; ++x, src += step_x) row[x] = *src;
      }
    }
  }
  image = std::move(out);
  return true;
}

}  // namespace tamo
