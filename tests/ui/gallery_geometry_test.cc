/*
 * Pins down the whole-pixel arithmetic that lays out a page of thumbnail cells, shrinks a picture
 * into a box and derives colours from a table background. ComputeGridGeometry turns a size, grid
 * counts, area and type into a GridGeometry, whose methods then place cells, frames and thumbnails
 * and map a point back to a cell index. Expected values are literal, so a change in rounding fails
 * here as surely as a wrong formula.
 */
#include "ui/rules/gallery_geometry.h"

#include <gtest/gtest.h>

#include "ui/rules/grid_colors.h"

namespace tamo {
namespace {

TEST(GalleryGeometry, TypeStartsAndTheAreaRulesAfterRowsOrColumns) {
  EXPECT_EQ(GalleryTypeStartFor(1).rows, 4);
  EXPECT_EQ(GalleryTypeStartFor(1).columns, 1);
  EXPECT_EQ(GalleryTypeStartFor(3).area, (ThumbnailArea{100, 80}));
  EXPECT_EQ(GalleryTypeStartFor(7).columns, 4);  // unknown reads as Table

  struct Case {
    int type, rows, columns;
    ThumbnailArea expected;
  };
  // 33 and 44 are results of none of the rules, so a side that still shows them was left alone.
  // Type 1 sets the first side from the columns, 20 each up to 49; type 2 sets the second from the
  // rows in the same way. Type 3 takes 20 per row off 100 but stops at 51, so 3 rows give 51 and
  // not 40.
  const ThumbnailArea start{33, 44};
  const Case cases[] = {
      {0, 5, 5, {33, 44}}, {1, 4, 1, {20, 44}}, {1, 4, 2, {40, 44}}, {1, 4, 3, {49, 44}},
      {2, 1, 5, {33, 20}}, {2, 2, 5, {33, 40}}, {2, 3, 5, {33, 49}}, {3, 1, 5, {33, 80}},
      {3, 2, 5, {33, 60}}, {3, 3, 5, {33, 51}}, {3, 9, 5, {33, 51}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AreaAfterRowsOrColumns(c.type, c.rows, c.columns, start), c.expected)
        << c.type << " " << c.rows << "x" << c.columns;
  }
  EXPECT_EQ(ClampGridCount(0), 1);
  EXPECT_EQ(ClampGridCount(25), 10);
}

TEST(GalleryGeometry, CellsGapsFramesAndThumbnailsOfEachType) {
  struct Case {
    const char* name;
    int w, h, rows, columns;
    ThumbnailArea area;
    bool frames;
    int type;
    int cell_w, cell_h, gap_x, gap_y, frame_w, frame_h, start_x, start_y;
    GridRect picture_frame;
  };
  // In these rows a frame is two thirds as high as it is wide, cut to a whole pixel: 165 gives 110
  // and 28 gives 18. A width of 1 would give 0, yet the expected height is 1.
  const Case cases[] = {
      {"table", 800, 600, 3, 4, {100, 100}, true, 0, 165, 180, 15, 15, 165, 110, 10, 10, {}},
      {"left frame",
       800,
       600,
       4,
       1,
       {20, 100},
       true,
       1,
       129,
       131,
       15,
       15,
       129,
       86,
       10,
       10,
       {158, 10, 562, 577}},
      {"top frame",
       800,
       600,
       1,
       5,
       {100, 20},
       true,
       2,
       129,
       94,
       15,
       15,
       129,
       86,
       10,
       10,
       {10, 133, 710, 454}},
      {"bottom frame",
       800,
       600,
       1,
       5,
       {100, 80},
       true,
       3,
       129,
       94,
       15,
       15,
       129,
       86,
       10,
       487,
       {10, 10, 710, 473}},
      {"no frames", 200, 150, 3, 4, {100, 100}, false, 0, 28, 43, 2, 2, 28, 18, 10, 10, {}},
      {"too small", 80, 20, 3, 4, {100, 100}, true, 0, 1, 1, 15, 15, 1, 1, 10, 10, {}},
  };
  for (const Case& c : cases) {
    const GridGeometry g =
        ComputeGridGeometry(c.w, c.h, c.rows, c.columns, c.area, c.frames, c.type);
    EXPECT_EQ(g.cell_width, c.cell_w) << c.name;
    EXPECT_EQ(g.cell_height, c.cell_h) << c.name;
    EXPECT_EQ(g.gap_x, c.gap_x) << c.name;
    EXPECT_EQ(g.gap_y, c.gap_y) << c.name;
    EXPECT_EQ(g.frame_width, c.frame_w) << c.name;
    EXPECT_EQ(g.frame_height, c.frame_h) << c.name;
    EXPECT_EQ(g.start_x, c.start_x) << c.name;
    EXPECT_EQ(g.start_y, c.start_y) << c.name;
    EXPECT_EQ(g.picture_frame, c.picture_frame) << c.name;
  }
}

TEST(GalleryGeometry, CellPositionsThumbnailsAndHitTesting) {
  const GridGeometry g = ComputeGridGeometry(800, 600, 3, 4, {100, 100}, true, 0);
  // Cell 5 is row 1, column 1: x = 10 + 165 + 15 = 190 and y = 10 + 180 + 15 = 205. The 110-pixel
  // frame is centred in the 180-pixel cell, so it starts 35 lower, at 240.
  EXPECT_EQ(g.Cell(5), (GridRect{190, 205, 165, 180}));
  EXPECT_EQ(g.Frame(5), (GridRect{190, 240, 165, 110}));
  // With frames a preview fits its frame less 12 pixels, a portrait one too (it would reach
  // across the frame's top and bottom in the cell's height); centred.
  EXPECT_EQ(g.Thumbnail(5, 240, 160), (GridRect{199, 246, 147, 98}));
  // The frame leaves 153 x 98 and the height decides: 100 * 98 / 160 = 61, then x = 190 + (165 -
  // 61) / 2 = 242.
  EXPECT_EQ(g.Thumbnail(5, 100, 160), (GridRect{242, 246, 61, 98}));
  const GridRect frame = g.Frame(5);
  for (const GridRect t : {g.Thumbnail(5, 240, 160), g.Thumbnail(5, 100, 160)}) {
    EXPECT_TRUE(t.x > frame.x && t.y > frame.y && t.x + t.width < frame.x + frame.width &&
                t.y + t.height < frame.y + frame.height);
  }
  // Without frames the cell less 12 holds it; a small preview is not enlarged.
  const GridGeometry open = ComputeGridGeometry(800, 600, 3, 4, {100, 100}, false, 0);
  EXPECT_EQ(open.Thumbnail(5, 100, 160).height, 160);
  EXPECT_EQ(open.Thumbnail(5, 40, 30),
            (GridRect{open.Cell(5).x + (open.cell_width - 40) / 2,
                      open.Cell(5).y + (open.cell_height - 30) / 2, 40, 30}));
  EXPECT_EQ(g.CellAt(200, 250), 5);
  EXPECT_EQ(g.CellAt(360, 250), -1);  // the gap between cells 5 and 6
  EXPECT_EQ(g.CellAt(5, 5), -1);
  // Ten pixels inside column 3 and row 2, so the index is 2 * 4 + 3 = 11.
  EXPECT_EQ(g.CellAt(10 + 3 * 180 + 10, 10 + 2 * 195 + 10), 11);

  // Sides of the thumbnail box below 14 pixels become 2.
  const GridGeometry tiny = ComputeGridGeometry(80, 20, 3, 4, {100, 100}, true, 0);
  // A 1-pixel cell less 12 is negative, hence a 2 x 2 box; 240 x 160 fits it as 2 x 1, with 1.33
  // cut to 1.
  EXPECT_EQ(tiny.Thumbnail(0, 240, 160).width, 2);
  EXPECT_EQ(tiny.Thumbnail(0, 240, 160).height, 1);
}

TEST(GalleryGeometry, FitNeverEnlargesAndKeepsTheAspect) {
  EXPECT_EQ(FitWithoutGrowing(4000, 3000, 1024, 700), (BoxSize{933, 700}));
  EXPECT_EQ(FitWithoutGrowing(300, 200, 600, 400), (BoxSize{300, 200}));
  // 10 * 100 / 3000 is cut to 0 and raised to 1, so a very flat picture keeps a line to draw.
  EXPECT_EQ(FitWithoutGrowing(3000, 10, 100, 100), (BoxSize{100, 1}));
  EXPECT_EQ(FitWithoutGrowing(0, 10, 100, 100), (BoxSize{}));
}

TEST(GalleryGeometry, ColoursDerivedFromTheTableBackground) {
  struct Case {
    uint32_t bgr;
    GridColors expected;
  };
  // The input has blue in its high colour byte and the fill has red there, so 0x20A010 becomes
  // 0x10A020. The contrasts fit red plus blue measured against 200: 240 + 32 gives black, while 16
  // + 32 gives white even with green at 160.
  const Case cases[] = {
      {0xF2ECEC, {0xECECF2, 0x000000, 0x00FF00, 0x00C000}},  // the factory colour: blue strongest
      {0x000000, {0x000000, 0xFFFFFF, 0x00FF00, 0x00C000}},  // ties go to blue
      {0x20A010, {0x10A020, 0xFFFFFF, 0x000080, 0x8000C0}},  // green strongest, dark
      {0x2020F0, {0xF02020, 0x000000, 0x008000, 0x00C000}},  // red alone strongest
      {0x006464, {0x646400, 0xFFFFFF, 0x000080, 0x8000C0}},  // 100 + 0 <= 200; green ties red
  };
  for (const Case& c : cases) {
    const GridColors got = GridColorsFor(c.bgr);
    EXPECT_EQ(got.fill, c.expected.fill) << std::hex << c.bgr;
    EXPECT_EQ(got.contrast, c.expected.contrast) << std::hex << c.bgr;
    EXPECT_EQ(got.selection_pen, c.expected.selection_pen) << std::hex << c.bgr;
    EXPECT_EQ(got.selection_brush, c.expected.selection_brush) << std::hex << c.bgr;
  }
  // Each colour byte is halved and raised by 0x40: 0xFF becomes 0x7F + 0x40 = 0xBF, and 0x80 stays
  // put. The top byte passes through unchanged.
  EXPECT_EQ(GreyedPixel(0x000000), 0x404040u);
  EXPECT_EQ(GreyedPixel(0xFFFFFF), 0xBFBFBFu);
  EXPECT_EQ(GreyedPixel(0xFF000080), 0xFF404080u);
}

}  // namespace
}  // namespace tamo
