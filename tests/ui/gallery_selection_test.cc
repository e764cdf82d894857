#include "ui/rules/gallery_selection.h"

#include <gtest/gtest.h>

#include <vector>

namespace tamo {
namespace {

using Picks = std::vector<int>;

GridSelection Grid(int rows, int columns, int count) {
  GridSelection s;
  s.SetLayout(rows, columns);
  s.SetCount(count);
  return s;
}

TEST(GallerySelection, ClicksWithCtrlShiftAndTheAnchor) {
  GridSelection s = Grid(3, 4, 25);
  EXPECT_TRUE(s.Press(5, false, false));
  EXPECT_EQ(s.selected(), (Picks{5}));
  s.Press(7, true, false);  // Ctrl: inserted in front, current
  EXPECT_EQ(s.selected(), (Picks{7, 5}));
  EXPECT_FALSE(s.Press(7, true, false));  // Ctrl on a selected one removes it
  EXPECT_EQ(s.selected(), (Picks{5}));
  EXPECT_TRUE(s.Press(5, true, false));  // ... unless it is the only one
  EXPECT_EQ(s.selected(), (Picks{5}));

  s.ShiftPressed();
  EXPECT_EQ(s.anchor(), 5);
  s.Press(9, false, true);
  EXPECT_EQ(s.current(), 9);
  EXPECT_EQ(s.selected(), (Picks{9, 5, 6, 7, 8}));
  s.ShiftReleased();
  EXPECT_EQ(s.anchor(), -1);
  s.Press(2, false, true);  // Shift without an anchor: the selection stays, 2 becomes current
  EXPECT_EQ(s.selected(), (Picks{2, 9, 5, 6, 7, 8}));

  // A plain press on a selected picture keeps the selection for a drag; the release without a
  // drag selects only that picture.
  EXPECT_TRUE(s.Press(6, false, false));
  EXPECT_EQ(s.selected().size(), 6u);
  EXPECT_EQ(s.current(), 6);
  s.ReleaseWithoutDrag(6);
  EXPECT_EQ(s.selected(), (Picks{6}));
}

TEST(GallerySelection, KeyTableWithPageTurnsAndTheOneRowAndOneColumnMappings) {
  struct Case {
    const char* name;
    int rows, columns, count, current;
    GridKey key;
    int expected_current, expected_page;
  };
  const Case cases[] = {
      {"right past the page", 3, 4, 25, 11, GridKey::kRight, 12, 12},
      {"left before the page", 3, 4, 25, 12, GridKey::kLeft, 11, 0},
      {"left at the first", 3, 4, 25, 0, GridKey::kLeft, 0, 0},
      {"up in the first row", 3, 4, 25, 1, GridKey::kUp, 1, 0},
      {"up", 3, 4, 25, 5, GridKey::kUp, 1, 0},
      {"down", 3, 4, 25, 5, GridKey::kDown, 9, 0},
      {"down past the last", 3, 4, 25, 22, GridKey::kDown, 24, 24},
      {"right at the last", 3, 4, 25, 24, GridKey::kRight, 24, 24},
      {"home", 3, 4, 25, 17, GridKey::kHome, 0, 0},
      {"end", 3, 4, 25, 3, GridKey::kEnd, 24, 24},
      {"page down", 3, 4, 25, 5, GridKey::kPageDown, 17, 12},
      {"page down to a short page", 3, 4, 25, 17, GridKey::kPageDown, 24, 24},
      {"page down on the last page", 3, 4, 25, 24, GridKey::kPageDown, 24, 24},
      {"page up", 3, 4, 25, 24, GridKey::kPageUp, 12, 12},
      {"page up on the first page", 3, 4, 25, 3, GridKey::kPageUp, 3, 0},
      {"one row: down steps right", 1, 5, 12, 2, GridKey::kDown, 3, 0},
      {"one row: up steps left", 1, 5, 12, 2, GridKey::kUp, 1, 0},
      {"one row: down turns the page", 1, 5, 12, 4, GridKey::kDown, 5, 5},
      {"one column: right steps down", 4, 1, 12, 2, GridKey::kRight, 3, 0},
      {"one column: down", 4, 1, 12, 2, GridKey::kDown, 3, 0},
      {"one column: left turns back", 4, 1, 12, 4, GridKey::kLeft, 3, 0},
  };
  for (const Case& c : cases) {
    GridSelection s = Grid(c.rows, c.columns, c.count);
    s.ShowPicture(c.current);
    EXPECT_EQ(s.Key(c.key), GridAction::kNone) << c.name;
    EXPECT_EQ(s.current(), c.expected_current) << c.name;
    EXPECT_EQ(s.page_start(), c.expected_page) << c.name;
    EXPECT_EQ(s.selected().size(), 1u) << c.name;
    EXPECT_EQ(s.selection_page(), s.page_start()) << c.name;
  }

  GridSelection s = Grid(3, 4, 25);
  s.ShowPicture(5);
  EXPECT_EQ(s.Key(GridKey::kEnter), GridAction::kPreview);
  EXPECT_EQ(s.Key(GridKey::kDelete), GridAction::kRemoveSelected);
  EXPECT_EQ(s.Key(GridKey::kInsert), GridAction::kAddPictures);
  EXPECT_EQ(s.Key(GridKey::kEscape), GridAction::kCancelDrag);
  GridSelection none = Grid(3, 4, 25);
  none.ShowPage(12);
  none.Key(GridKey::kRight);  // nothing current: an arrow starts at the page's first picture
  EXPECT_EQ(none.selected(), (Picks{12}));
  GridSelection empty = Grid(3, 4, 0);
  EXPECT_EQ(empty.Key(GridKey::kEnter), GridAction::kNone);
  EXPECT_EQ(empty.Key(GridKey::kEnd), GridAction::kNone);
  EXPECT_EQ(empty.current(), -1);
}

TEST(GallerySelection, ArrowsWithShiftSelectTheRangeFromTheAnchor) {
  GridSelection s = Grid(3, 4, 25);
  s.ShowPicture(5);
  s.ShiftPressed();
  s.Key(GridKey::kRight);
  s.Key(GridKey::kRight);
  EXPECT_EQ(s.selected(), (Picks{7, 5, 6}));
  s.Key(GridKey::kUp);  // back over the anchor
  EXPECT_EQ(s.selected(), (Picks{3, 4, 5}));
  s.ShiftReleased();
  s.Key(GridKey::kDown);
  EXPECT_EQ(s.selected(), (Picks{7}));
}

TEST(GallerySelection, ChangingNRebasesThePageAndKeepsWhatStillFits) {
  GridSelection s = Grid(3, 4, 25);
  s.ShowPage(12);
  s.SetSelection(Picks{14, 13});
  s.SetLayout(2, 4);  // N 8: page 8 holds 8-15
  EXPECT_EQ(s.page_start(), 8);
  EXPECT_EQ(s.selected(), (Picks{14, 13}));
  s.SetLayout(1, 7);  // N 7: page 7 holds 7-13
  EXPECT_EQ(s.page_start(), 7);
  EXPECT_EQ(s.selected(), (Picks{13}));
  s.SetLayout(10, 10);
  EXPECT_EQ(s.page_start(), 0);
  EXPECT_EQ(s.selected(), (Picks{13}));
  s.SetLayout(1, 2);  // N 2: page 0 holds 0-1
  EXPECT_TRUE(s.selected().empty());

  // A page start past the end goes to the page of the last picture, never to an empty page.
  EXPECT_EQ(NormalisePageStart(24, 12, 24), 12);
  EXPECT_EQ(NormalisePageStart(30, 12, 25), 24);
  EXPECT_EQ(NormalisePageStart(13, 12, 25), 12);
  EXPECT_EQ(NormalisePageStart(5, 12, 0), 0);
}

TEST(GallerySelection, RemovingTheLastPictureOfTheLastPageSelectsTheNewLast) {
  GridSelection s = Grid(3, 4, 25);
  s.ShowPicture(24);
  s.SetCount(24);
  EXPECT_EQ(s.page_start(), 12);
  EXPECT_EQ(s.selected(), (Picks{23}));
  EXPECT_TRUE(s.IsShownSelected(23));
}

TEST(GallerySelection, RubberBandReplacesOrTogglesAndTakesTheCurrentFromTheCorner) {
  const Picks band{5, 6, 9, 10};  // rows 1-2, columns 1-2
  struct Case {
    int dx, dy, current;
  };
  const Case corners[] = {{-1, 1, 10}, {1, -1, 5}, {-1, -1, 5}, {1, 1, 10}};
  for (const Case& c : corners) {
    GridSelection s = Grid(3, 4, 25);
    s.SelectOnly(0);
    s.ApplyBand(band, s.selected(), false, c.dx, c.dy);
    EXPECT_EQ(s.current(), c.current) << c.dx << "," << c.dy;
    EXPECT_EQ(s.selected().size(), 4u);
    EXPECT_FALSE(s.IsSelected(0));
  }
  // The corner rule in one row: left and down takes the greatest column of the lowest row.
  GridSelection row = Grid(3, 4, 25);
  row.ApplyBand(Picks{4, 5, 6}, {}, false, -1, 1);
  EXPECT_EQ(row.current(), 6);

  GridSelection s = Grid(3, 4, 25);
  s.SelectOnly(0);
  s.ApplyBand(Picks{}, s.selected(), false, 1, 1);  // an empty band keeps the selection
  EXPECT_EQ(s.selected(), (Picks{0}));
  const Picks base{5, 0};
  s.ApplyBand(Picks{5, 6}, base, true, 1, 1);  // Ctrl toggles against the selection at the press
  EXPECT_EQ(s.selected(), (Picks{6, 0}));

  // On the last page only cells that hold pictures count.
  GridSelection last = Grid(3, 4, 25);
  last.ShowPage(24);
  last.ApplyBand(Picks{0, 1, 2}, {}, false, 1, 1);
  EXPECT_EQ(last.selected(), (Picks{24}));
}

TEST(GallerySelection, SelectAllDeselectAndDeselectCurrent) {
  GridSelection s = Grid(3, 4, 25);
  s.ShowPicture(14);
  s.SelectAllOfPage();
  EXPECT_EQ(s.current(), 14);
  EXPECT_EQ(s.selected().size(), 12u);
  s.DeselectCurrent();
  EXPECT_EQ(s.selected().size(), 11u);
  EXPECT_FALSE(s.IsSelected(14));
  s.SelectOnly(3);
  s.DeselectCurrent();  // not the only one
  EXPECT_EQ(s.selected(), (Picks{3}));
  s.DeselectAll();
  EXPECT_TRUE(s.selected().empty());
}

}  // namespace
}  // namespace tamo
