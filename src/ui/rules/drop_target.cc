#include "ui/rules/drop_target.h"

#include <algorithm>

namespace tamo {

std::optional<DropPoint> DropPointAt(const GridGeometry& g, int x, int y, int page_start,
                                     int count) {
  if (count <= 0 || page_start >= count) return std::nullopt;
  const GridRect& strip = g.strip;
  // The picture frames beside, above or below the strip take no drops.
  if (g.gallery_type == 1 && x >= strip.right() + g.gap_x) return std::nullopt;
  if (g.gallery_type == 2 && y >= strip.bottom() + g.gap_y) return std::nullopt;
  if (g.gallery_type == 3 && y < strip.y - g.gap_y) return std::nullopt;

  const int pitch_x = g.cell_width + g.gap_x;
  const int pitch_y = g.cell_height + g.gap_y;
  // Rows own the gap below them; a point below the strip belongs to the last row.
  const int row = std::clamp(y < strip.y ? 0 : (y - strip.y) / pitch_y, 0, g.rows - 1);
  const int row_first = page_start + row * g.columns;
  if (row_first >= count) return DropPoint{false, count};  // below the pictures
  const int row_last = std::min(row_first + g.columns, count) - 1;

  if (x < strip.x) return DropPoint{false, row_first};
  const int column = (x - strip.x) / pitch_x;
  if (column >= g.columns) return DropPoint{false, row_last + 1};
  const int index = row_first + column;
  if (index > row_last) return DropPoint{false, row_last + 1};  // past the row's last picture
  const int in_cell = (x - strip.x) % pitch_x;
  if (in_cell < g.cell_width) return DropPoint{true, index};
  // In the gap behind the picture: between it and the next one.
  return DropPoint{false, index + 1};
}

}  // namespace tamo
