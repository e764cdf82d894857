#include "imaging/resize/placement.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tamo {

namespace {

// Rows of tiles keep both the reads and the writes of a transposition in cache.
constexpr int kTile = 32;

// One clockwise turn: source memory row r, column x -> target memory row W - 1 - x, column r.
// Three turns: source row r, column x -> target row x, column H - 1 - r.
void Transpose(const ImageBuffer& src, ImageBuffer& dst, bool clockwise) {
  const int w = src.width(), h = src.height();
  for (int r0 = 0; r0 < h; r0 += kTile) {
    for (int x0 = 0; x0 < w; x0 += kTile) {
      const int r1 = std::min(h, r0 + kTile), x1 = std::min(w, x0 + kTile);
      for (int r = r0; r < r1; ++r) {
        const uint32_t* row = src.Row(r);
        for (int x = x0; x < x1; ++x) {
          if (clockwise) {
            dst.Row(w - 1 - x)[r] = row[x];
          } else {
            dst.Row(x)[h - 1 - r] = row[x];
          }
        }
      }
    }
  }
}

}  // namespace

bool RotateQuarterTurns(ImageBuffer& image, int turns) {
  turns = ((turns % 4) + 4) % 4;
  if (turns == 0 || image.empty()) return true;
  const int w = image.width(), h = image.height();
  ImageBuffer out;
  if (turns == 2) {
    if (!out.Allocate(w, h, /*zero=*/false)) return false;
    for (int r = 0; r < h; ++r) {
      const uint32_t* src = image.Row(r);
      uint32_t* dst = out.Row(h - 1 - r);
      for (int x = 0; x < w; ++x) dst[w - 1 - x] = src[x];
    }
  } else {
    if (!out.Allocate(h, w, /*zero=*/false)) return false;
    Transpose(image, out, turns == 1);
  }
  image = std::move(out);
  return true;
}

bool DropOddColumn(ImageBuffer& image) {
  const int w = image.width() - 1, h = image.height();
  ImageBuffer out;
  if (!out.Allocate(w, h, /*zero=*/false)) return false;
  for (int r = 0; r < h; ++r) std::memcpy(out.Row(r), image.Row(r), out.stride());
  image = std::move(out);
  return true;
}

bool CropToBox(ImageBuffer& image, int box_width, int box_height, int x, int y) {
  const int w = image.width(), h = image.height();
  ImageBuffer out;
  if (!out.Allocate(box_width, box_height, /*zero=*/false)) return false;
  x = std::clamp(x, 0, std::max(0, w - box_width));
  y = std::clamp(y, 0, std::max(0, h - box_height));
  const int copy_w = std::min(box_width, w - x);
  for (int i = 0; i < box_height; ++i) {
    const uint32_t* src = image.Row(std::min(y + i, h - 1)) + x;
    uint32_t* dst = out.Row(i);
    std::memcpy(dst, src, static_cast<size_t>(copy_w) * 4);
    std::fill(dst + copy_w, dst + box_width, src[copy_w - 1]);
  }
  image = std::move(out);
  return true;
}

void FillBox(ImageBuffer& box, int fitted_width, int fitted_height, uint32_t fill) {
  const int bw = box.width(), bh = box.height();
  const int left = (bw - fitted_width) / 2;
  const int bottom = (bh - fitted_height) / 2;
  uint32_t* pixels = box.Row(0);
  // From the top row down, so no row is overwritten before it has moved.
  for (int r = fitted_height - 1; r >= 0; --r) {
    std::memmove(pixels + static_cast<size_t>(bottom + r) * bw + left,
                 pixels + static_cast<size_t>(r) * fitted_width,
                 static_cast<size_t>(fitted_width) * 4);
  }
  for (int r = 0; r < bh; ++r) {
    uint32_t* row = box.Row(r);
    if (r < bottom || r >= bottom + fitted_height) {
      std::fill(row, row + bw, fill);
    } else {
      std::fill(row, row + left, fill);
      std::fill(row + left + fitted_width, row + bw, fill);
    }
  }
}

}  // namespace tamo
