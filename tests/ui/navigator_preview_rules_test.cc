/*
 * Checks the rules behind the page bar, the preview's size and title, and the sheet's rectangle,
 * with no window involved. PageNavigatorModel keeps state between calls: the tests call Layout
 * first, because it supplies the bar height, page size, page start and picture count from which
 * the shown buttons, the highlight and the arrow states follow. The preview and sheet functions
 * take what they need as arguments.
 */
#include <gtest/gtest.h>

#include "ui/rules/page_navigator_model.h"
#include "ui/rules/preview_fit.h"
#include "ui/rules/sheet_placement.h"

namespace tamo {
namespace {

// With 26-pixel spacing a button takes 58 pixels: a bar of 195 holds two.
constexpr int kSpacing = 26;

TEST(PageNavigatorModel, AnEmptyGalleryHasNoPagesAndBothArrowsDisabled) {
  PageNavigatorModel m;
  m.Layout(400, kSpacing, 12, 0, 0);
  EXPECT_EQ(m.PageText(), "Page 0");
  EXPECT_EQ(m.shown(), 0);
  EXPECT_EQ(m.up_state(), ArrowState::kDisabled);
  EXPECT_EQ(m.down_state(), ArrowState::kDisabled);
  EXPECT_FALSE(m.Next());
  EXPECT_FALSE(m.Previous());
  // This point lies where the first button would be (top 49, height 32), so a bar without pages
  // must not report one.
  EXPECT_EQ(m.HitTest(30, 60), kNavigatorNothing);
}

TEST(PageNavigatorModel, SteppingScrollsTheButtonsWhenThePageIsNotShown) {
  PageNavigatorModel m;
  // The bar keeps 79 of the 195 pixels for itself, which leaves 116 = 2 * 58. 25 pictures at 12 a
  // page make 3 pages, one more than there are buttons.
  m.Layout(195, kSpacing, 12, 0, 25);
  EXPECT_EQ(m.page_count(), 3);
  EXPECT_EQ(m.visible(), 2);
  EXPECT_EQ(m.PageText(), "Page 1/3");
  EXPECT_EQ(m.up_state(), ArrowState::kDisabled);
  EXPECT_EQ(m.down_state(), ArrowState::kNormal);
  EXPECT_TRUE(m.Next());
  EXPECT_EQ(m.first(), 0);
  EXPECT_EQ(m.highlight(), 1);
  EXPECT_EQ(m.up_state(), ArrowState::kNormal);
  EXPECT_TRUE(m.Next());  // page 3: the buttons scroll to show pages 2 and 3
  EXPECT_EQ(m.first(), 1);
  EXPECT_EQ(m.highlight(), 1);
  EXPECT_EQ(m.page_start(), 24);
  EXPECT_EQ(m.down_state(), ArrowState::kDisabled);
  EXPECT_FALSE(m.Next());
  // The highlight counts from first(), not from page 1. The second page is already among the
  // buttons, so only the highlight moves; first() changes on the next step back, when the target
  // is off the bar.
  EXPECT_TRUE(m.Previous());
  EXPECT_EQ(m.first(), 1);
  EXPECT_EQ(m.highlight(), 0);
  EXPECT_TRUE(m.Previous());
  EXPECT_EQ(m.first(), 0);
  EXPECT_EQ(m.PageText(), "Page 1/3");
  EXPECT_TRUE(m.SelectButton(1));
  // False here means nothing changed: that page is already current.
  EXPECT_FALSE(m.SelectButton(1));
  EXPECT_FALSE(m.SelectButton(2));  // not shown
  EXPECT_EQ(m.page_start(), 12);
}

TEST(PageNavigatorModel, LayoutSharesTheLeftoverHeightAndNormalisesTheFirstPage) {
  PageNavigatorModel m;
  m.Layout(210, kSpacing, 12, 24, 25);  // 131 pixels: two buttons, 15 left over
  EXPECT_EQ(m.visible(), 2);
  // The 15 spare pixels are split over two buttons, 7 each with the remainder dropped. A button
  // then takes 32 + 33 = 65 pixels, the step used in the rectangle below.
  EXPECT_EQ(m.spacing(), kSpacing + 7);
  EXPECT_EQ(m.first(), 1);  // page 3 asked for, but only one page follows page 2
  EXPECT_EQ(m.highlight(), 1);
  EXPECT_EQ(m.PageButtonRect(1), (GridRect{8, 49 + 65, 48, 32}));
  EXPECT_EQ(m.HitTest(30, 49 + 65 + 3), 1);
  EXPECT_EQ(m.HitTest(30, 25), kNavigatorUp);
  EXPECT_EQ(m.HitTest(30, 210 - 20), kNavigatorDown);

  // With room for every page nothing is shared out; a shrinking list keeps the page inside.
  m.Layout(800, kSpacing, 12, 24, 25);
  EXPECT_EQ(m.spacing(), kSpacing);
  EXPECT_EQ(m.first(), 0);
  EXPECT_EQ(m.highlight(), 2);
  // 13 pictures make 2 pages, so the third page gives way to the new last one.
  m.SetCount(13);
  EXPECT_EQ(m.current_page(), 1);
  EXPECT_EQ(m.down_state(), ArrowState::kDisabled);
  m.SetCount(0);
  EXPECT_EQ(m.PageText(), "Page 0");

  // A hot arrow stays hot through a normalise; a disabled one ignores hover.
  m.Layout(800, kSpacing, 12, 0, 25);
  m.SetDownState(ArrowState::kHot);
  m.SetUpState(ArrowState::kHot);
  EXPECT_EQ(m.up_state(), ArrowState::kDisabled);
  EXPECT_TRUE(m.Next());
  EXPECT_EQ(m.down_state(), ArrowState::kHot);
  m.ShowPageStart(24);
  EXPECT_EQ(m.current_page(), 2);
}

TEST(PreviewFit, TitleZoomAndTheFitIntoTheScreen) {
  const BoxSize big = PreviewDisplaySize(4000, 3000, 1024, 700);
  EXPECT_EQ(big, (BoxSize{933, 700}));
  EXPECT_EQ(PreviewZoom(big.width, 4000), 23);
  EXPECT_EQ(PreviewTitle("lake.jpg", 4000, 3000, 23),
            "Tamo Preview - lake.jpg (4000x3000), zoom 23%");
  const BoxSize small = PreviewDisplaySize(300, 200, 600, 400);
  EXPECT_EQ(PreviewZoom(small.width, 300), 100);
  // A picture of zero width has no ratio to work out, so the zoom is 0 instead of a division by
  // zero.
  EXPECT_EQ(PreviewZoom(0, 0), 0);
}

TEST(PreviewFit, ResizeRulesPerEdge) {
  struct Case {
    const char* name;
    ResizeEdge edge;
    int w, h, max_w, max_h;
    BoxSize expected;
  };
  // The picture is 400 x 300.
  const Case cases[] = {
      {"right: width stays", ResizeEdge::kRight, 200, 500, 1000, 1000, {200, 150}},
      {"left: width stays", ResizeEdge::kLeft, 320, 10, 1000, 1000, {320, 240}},
      {"bottom-left: width stays", ResizeEdge::kBottomLeft, 200, 10, 1000, 1000, {200, 150}},
      {"bottom: height stays", ResizeEdge::kBottom, 900, 150, 1000, 1000, {200, 150}},
      {"top-right: height stays", ResizeEdge::kTopRight, 10, 120, 1000, 1000, {160, 120}},
      {"bottom-right: fits inside", ResizeEdge::kBottomRight, 300, 300, 1000, 1000, {300, 225}},
      {"top-left, picture wider", ResizeEdge::kTopLeft, 100, 300, 1000, 1000, {100, 75}},
      {"top-left, picture taller", ResizeEdge::kTopLeft, 400, 100, 1000, 1000, {133, 100}},
      {"never beyond the picture", ResizeEdge::kRight, 800, 10, 1000, 1000, {400, 300}},
      {"bottom-right beyond the picture",
       ResizeEdge::kBottomRight,
       900,
       900,
       2000,
       2000,
       {400, 300}},
      {"cut at the screen", ResizeEdge::kBottom, 10, 300, 200, 1000, {200, 150}},
      {"cut at the screen's bottom", ResizeEdge::kRight, 400, 10, 1000, 150, {200, 150}},
  };
  // An edge that keeps one side derives the other from 400 x 300 and ignores the value passed for
  // it: a width of 200 gives 200 * 300 / 400 = 150, although h is 500. The screen limit keeps the
  // aspect as well: a height of 300 asks for 400 x 300, and max_w 200 brings that down to 200 x
  // 150.
  for (const Case& c : cases) {
    EXPECT_EQ(ResizePreviewClient(c.edge, c.w, c.h, 400, 300, c.max_w, c.max_h), c.expected)
        << c.name;
  }
}

TEST(SheetPlacement, BelowTheSheetButtonsAboveTheBottomPanel) {
  // The width is 1000 - 2 * 5 = 990 and the height 700 - 29 - 211 = 460. In the next case both
  // differences are negative and become 1.
  EXPECT_EQ(SheetPlacement(1000, 700, 211), (GridRect{5, 29, 990, 460}));
  EXPECT_EQ(SheetPlacement(8, 100, 211), (GridRect{5, 29, 1, 1}));  // never empty
  EXPECT_EQ(SheetModeControl(1), 1023);
  EXPECT_EQ(SheetModeControl(2), 1024);
  EXPECT_EQ(SheetModeControl(3), 0);
}

}  // namespace
}  // namespace tamo
