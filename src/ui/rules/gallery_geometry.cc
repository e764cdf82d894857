/*
 * Turns a client size, a row and column count and an area in percent into pixel positions for the
 * gallery grid. ComputeGridGeometry() does the sums once and stores cell size, gaps and start
 * point; the GridGeometry methods then derive rectangles from those values, and CellAt() runs the
 * same sums backwards. All of it is integer arithmetic that rounds down, with lower limits that
 * keep tiny windows from yielding negative sizes.
 */
#include "ui/rules/gallery_geometry.h"

#include <algorithm>

namespace tamo {

namespace {

// These give the cell frame both its largest size and its 3:2 shape.
constexpr int kFrameBoxWidth = 240;
constexpr int kFrameBoxHeight = 160;
// Space between the thumbnail strip and the picture frame, beside the dividing line.
constexpr int kDividerSpace = 4;

// A height percent in this range says where the strip starts, and the strip takes the rest;
// outside it the percent is the strip's own height.
bool InFramePercentRange(int percent) { return percent >= 51 && percent <= 98; }

}  // namespace

GalleryTypeStart GalleryTypeStartFor(int gallery_type) {
  if (gallery_type < 0 || gallery_type > 3) gallery_type = 0;
  return kGalleryTypeStarts[gallery_type];
}

ThumbnailArea AreaAfterRowsOrColumns(int gallery_type, int rows, int columns, ThumbnailArea area) {
  switch (gallery_type) {
    case 1:
      // One column gives 20, two give 40, and three or more stop at 49, just short of the range
      // that would shift the strip.
      area.width_percent = std::clamp(20 * columns, 20, 49);
      break;
    case 2:
      area.height_percent = std::clamp(20 * rows, 20, 49);
      break;
    case 3:
      // This is the share above the strip: one row gives 80, two give 60, and three or more stop
      // at 51, leaving the strip 49.
      area.height_percent = std::clamp(100 - 20 * rows, 51, 80);
      break;
    default:
      break;
  }
  return area;
}

int ClampGridCount(int value) { return std::clamp(value, 1, 10); }

BoxSize FitWithoutGrowing(int width, int height, int box_w, int box_h) {
  if (width <= 0 || height <= 0 || box_w <= 0 || box_h <= 0) return {};
  if (width <= box_w && height <= box_h) return {width, height};
  // Compare the aspects in 64 bits: the side that limits decides.
  if (int64_t{box_w} * height <= int64_t{box_h} * width) {
    // The lower limit of 1 keeps very flat pictures visible: 5000 x 10 in a 100 x 100 box would
    // otherwise get height 0.
    return {box_w, std::max(1, static_cast<int>(int64_t{height} * box_w / width))};
  }
  return {std::max(1, static_cast<int>(int64_t{width} * box_h / height)), box_h};
}

GridGeometry ComputeGridGeometry(int w, int h, int rows, int columns, ThumbnailArea area,
                                 bool frames, int gallery_type) {
  GridGeometry g;
  g.rows = rows;
  g.columns = columns;
  g.gallery_type = gallery_type;
  g.frames = frames;
  const int wp = area.width_percent;
  const int hp = area.height_percent;
  const int a = InFramePercentRange(wp) ? wp : 0;
  const int b = InFramePercentRange(hp) ? hp : 0;
  const int hs = InFramePercentRange(hp) ? 100 - hp : hp;

  // At first cw and ch are the pitch, cell plus gap; the gap is cut out below. A client of 880 x
  // 603 with 3 rows, 4 columns, full area and frames has a pitch of 200 x 196, gaps of 15 and
  // cells of 185 x 181.
  int cw = wp * (w - kGridMarginX - kNavigatorStrip) / 100 / columns;
  int ch = (hs * (h - 3) / 100 - kGridMarginY) / rows;
  int gx = cw / 20;
  int gy = ch * 5 / 100;
  if (frames) {
    gx = std::max(gx, 15);
    gy = std::max(gy, 15);
  } else {
    gx = std::max(gx, 2);
    gy = std::max(gy, 2);
  }
  cw = std::max(cw - gx, 1);
  ch = std::max(ch - gy, 1);
  g.cell_width = cw;
  g.cell_height = ch;
  g.gap_x = gx;
  g.gap_y = gy;

  // Cross-multiplied to find the limiting side without fractions. A 185 x 181 cell is limited by
  // its width and gets a 185 x 123 frame.
  if (int64_t{cw} * kFrameBoxHeight <= int64_t{ch} * kFrameBoxWidth) {
    g.frame_width = std::min(cw, kFrameBoxWidth);
    g.frame_height = g.frame_width * kFrameBoxHeight / kFrameBoxWidth;
  } else {
    g.frame_height = std::min(ch, kFrameBoxHeight);
    g.frame_width = g.frame_height * kFrameBoxWidth / kFrameBoxHeight;
  }
  g.frame_width = std::max(g.frame_width, 1);
  g.frame_height = std::max(g.frame_height, 1);

  g.start_x = kGridMarginX + w * a / 100;
  g.start_y = kGridMarginY + (h - 3) * b / 100;
  // The strip includes the gap after the last column and row.
  g.strip = {g.start_x, g.start_y, columns * (cw + gx), rows * (ch + gy)};

  const int right = w - kNavigatorStrip - kGridMarginX;
  const int bottom = h - 3 - kGridMarginY;
  switch (gallery_type) {
    case 1: {
      // For a width of 880 and 20 percent the divider is at 170, so the picture frame starts at
      // 174 and is 626 wide.
      const int divider = kGridMarginX + wp * (w - kGridMarginX - kNavigatorStrip) / 100;
      g.picture_frame = {divider + kDividerSpace, kGridMarginY, right - divider - kDividerSpace,
                         bottom - kGridMarginY};
      break;
    }
    case 2: {
      const int divider = kGridMarginY + hs * (h - 3) / 100;
      g.picture_frame = {kGridMarginX, divider + kDividerSpace, right - kGridMarginX,
                         bottom - divider - kDividerSpace};
      break;
    }
    case 3:
      g.picture_frame = {kGridMarginX, kGridMarginY, right - kGridMarginX,
                         g.start_y - kDividerSpace - kGridMarginY};
      break;
    default:
      break;
  }
  g.picture_frame.width = std::max(g.picture_frame.width, 0);
  g.picture_frame.height = std::max(g.picture_frame.height, 0);
  return g;
}

GridRect GridGeometry::Cell(int n) const {
  const int i = n / columns;
  const int k = n % columns;
  return {start_x + k * (cell_width + gap_x), start_y + i * (cell_height + gap_y), cell_width,
          cell_height};
}

GridRect GridGeometry::Frame(int n) const {
  const GridRect c = Cell(n);
  return {c.x + (c.width - frame_width) / 2, c.y + (c.height - frame_height) / 2, frame_width,
          frame_height};
}

GridRect GridGeometry::Thumbnail(int n, int preview_width, int preview_height) const {
  const GridRect c = Cell(n);
  int box_w = (frames ? std::min(cell_width, frame_width) : cell_width) - 12;
  int box_h = (frames ? std::min(cell_height, frame_height) : cell_height) - 12;
  // Small cells would give a zero or negative box, for which FitWithoutGrowing() returns an empty
  // size.
  if (box_w < 14) box_w = 2;
  if (box_h < 14) box_h = 2;
  const BoxSize s = FitWithoutGrowing(preview_width, preview_height, box_w, box_h);
  return {c.x + (c.width - s.width) / 2, c.y + (c.height - s.height) / 2, s.width, s.height};
}

int GridGeometry::CellAt(int px, int py) const {
  if (px < start_x || py < start_y) return -1;
  const int k = (px - start_x) / (cell_width + gap_x);
  const int i = (py - start_y) / (cell_height + gap_y);
  if (k >= columns || i >= rows) return -1;
  const int n = i * columns + k;
  // The divisions count a cell together with its gap, so a point in the gap still yields a number;
  // this test turns it into -1.
  return Cell(n).Contains(px, py) ? n : -1;
}

}  // namespace tamo
