// The gallery editor's grid geometry: the rows, columns and thumbnail area each gallery type
// starts with, the area rules that follow a change of rows or columns, and where every cell,
// cell frame, thumbnail and the picture frame of the frame types lie in a grid of a given client
// size. Plain values and pure functions, no Qt; any thread.
#pragma once

#include <vector>

namespace tamo {

// A rectangle in grid client pixels; right and bottom are exclusive.
struct GridRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  int right() const { return x + width; }
  int bottom() const { return y + height; }
  bool Contains(int px, int py) const {
    return px >= x && px < right() && py >= y && py < bottom();
  }
  bool Overlaps(const GridRect& o) const {
    return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
  }
  bool operator==(const GridRect&) const = default;
};

// The part of the grid the thumbnail strip takes, in percent of its width and height.
struct ThumbnailArea {
  int width_percent = 100;
  int height_percent = 100;
  bool operator==(const ThumbnailArea&) const = default;
};

struct GalleryTypeStart {
  int rows;
  int columns;
  ThumbnailArea area;
};

// What choosing a gallery type (0 Table, 1 Left frame, 2 Top frame, 3 Bottom frame) sets.
inline constexpr GalleryTypeStart kGalleryTypeStarts[4] = {
    {3, 4, {100, 100}}, {4, 1, {20, 100}}, {1, 5, {100, 20}}, {1, 5, {100, 80}}};

// The type's start values; an unknown type reads as Table.
GalleryTypeStart GalleryTypeStartFor(int gallery_type);

// The thumbnail area after the user set rows or columns under `gallery_type`: Left frame widens
// the strip by 20 % a column (20-49), Top frame heightens it by 20 % a row (20-49), Bottom frame
// lowers the picture frame above it (51-80). Table keeps `area`.
ThumbnailArea AreaAfterRowsOrColumns(int gallery_type, int rows, int columns, ThumbnailArea area);

// Rows and columns are whole numbers 1-10.
int ClampGridCount(int value);

inline constexpr int kGridMarginX = 10;
inline constexpr int kGridMarginY = 10;
// The navigator bar's strip at the grid's right edge.
inline constexpr int kNavigatorStrip = 70;
inline constexpr int kCellFrameInset = 3;

struct GridGeometry {
  int rows = 1;
  int columns = 1;
  int start_x = 0, start_y = 0;
  int cell_width = 1, cell_height = 1;  // without the gaps
  int gap_x = 0, gap_y = 0;
  int frame_width = 1, frame_height = 1;  // the rounded cell frame, centred in the cell
  int gallery_type = 0;
  bool frames = true;      // rounded cell frames drawn around the thumbnails
  GridRect picture_frame;  // frame types: where the large picture goes; empty for Table
  GridRect strip;          // the part of the grid the thumbnails take

  int cells() const { return rows * columns; }
  // Cell n (0 <= n < cells()), counted along the rows.
  GridRect Cell(int n) const;
  GridRect Frame(int n) const;
  // The thumbnail of a preview of preview_width x preview_height in cell n: scaled to fit the
  // cell less 12 pixels without growing, centred; with cell frames it stays inside its frame
  // (a portrait picture in a landscape frame would otherwise reach across the frame's edges).
  GridRect Thumbnail(int n, int preview_width, int preview_height) const;
  // The cell whose rectangle (gaps excluded) holds the point, or -1.
  int CellAt(int px, int py) const;
};

// The geometry of a client area w x h with `rows` x `columns` cells, the thumbnail area `area`
// and cell frames on or off. Requires: rows and columns 1-10.
GridGeometry ComputeGridGeometry(int w, int h, int rows, int columns, ThumbnailArea area,
                                 bool frames, int gallery_type);

// Size of a width x height picture fitted into box_w x box_h keeping its aspect, never enlarged.
struct BoxSize {
  int width = 0;
  int height = 0;
  bool operator==(const BoxSize&) const = default;
};
BoxSize FitWithoutGrowing(int width, int height, int box_w, int box_h);

}  // namespace tamo
