// The gallery editor's page and selection state: which page of the picture list the grid
// shows, which pictures are selected (the first one is the current picture), the anchor of a
// range selection, and what the mouse, the rubber band and the keys do to them. Indices are
// picture-list indices; a selection always lies on one page (its page start S) and is shown
// only while S is the page shown. Plain values, no Qt; a grid owns one on its user interface
// thread.
#pragma once

#include <span>
#include <vector>

#include "ui/rules/gallery_geometry.h"

namespace tamo {

enum class GridKey {
  kLeft,
  kRight,
  kUp,
  kDown,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kEnter,
  kEscape,
  kInsert,
  kDelete,
};

// What a key asks of the grid beyond the selection and page changes.
enum class GridAction { kNone, kPreview, kCancelDrag, kAddPictures, kRemoveSelected };

// The page start that shows `index`: N x (index / N).
int PageStartOf(int index, int per_page);
// The page start after a change of N or of the picture count: a multiple of N, and on the page
// of the last picture when it lies past the end (0 for an empty list).
int NormalisePageStart(int page_start, int per_page, int count);

// The pictures of `rects` (one per cell with a picture, cell numbers = positions) that overlap
// the band.
std::vector<int> CellsInBand(std::span<const GridRect> rects, GridRect band);

class GridSelection {
 public:
  // Rows and columns of the page; re-bases the page start and keeps the selected pictures that
  // are still on the page shown.
  void SetLayout(int rows, int columns);
  // The number of pictures; keeps the page start and the selection inside the list.
  void SetCount(int count);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  int per_page() const { return rows_ * columns_; }
  int count() const { return count_; }
  int page_start() const { return page_start_; }
  int selection_page() const { return selection_page_; }
  // Pictures on the page shown: [page_start, page_end).
  int page_end() const;

  // Selected pictures, current first; empty when nothing is selected.
  const std::vector<int>& selected() const { return selected_; }
  // The current picture (-1: none).
  int current() const { return selected_.empty() ? -1 : selected_.front(); }
  bool IsSelected(int index) const;
  // Selected and shown: the selection's page is the page shown.
  bool IsShownSelected(int index) const;
  int anchor() const { return anchor_; }

  // Shows the page starting at (a multiple of N, kept in the list); the selection stays with
  // its own page.
  void ShowPage(int page_start);
  // Shows the page of `index` and selects only it.
  void ShowPicture(int index);
  // Selects only `index` (on its page, which is then shown).
  void SelectOnly(int index);
  // The first picture of the page shown becomes the only selection (none on an empty page).
  void SelectFirstOfPage();
  // Every picture of the page shown, the current one staying current.
  void SelectAllOfPage();
  // Empties the selection; the current picture stays current.
  void DeselectAll();
  // Drops the current picture from the selection unless it is the only one.
  void DeselectCurrent();
  // The given pictures become the selection (those on the page shown), in their order.
  void SetSelection(std::span<const int> indices);

  void ShiftPressed() { anchor_ = current(); }
  void ShiftReleased() { anchor_ = -1; }

  // A button press on picture `index` of the page shown. Returns true when a drag may start
  // (the picture is selected afterwards).
  bool Press(int index, bool ctrl, bool shift);
  // The button came up over `index` without a drag after a plain press on a selected picture.
  void ReleaseWithoutDrag(int index);

  // The rubber band ended holding the cells `band_cells` of the page shown; `base` is the
  // selection at the press. The band was dragged left (dx < 0) or right and up (dy < 0) or down.
  void ApplyBand(std::span<const int> band_cells, const std::vector<int>& base, bool ctrl, int dx,
                 int dy);

  // The key table. Returns what the grid must do besides showing the new state.
  GridAction Key(GridKey key);

 private:
  // The new current picture after a move to `index` (clamped to the list), with the anchor's
  // range when one is set.
  void MoveCurrentTo(int index);
  void SetRange(int from, int to);

  int rows_ = 3;
  int columns_ = 4;
  int count_ = 0;
  int page_start_ = 0;
  int selection_page_ = 0;
  std::vector<int> selected_;
  int anchor_ = -1;
  bool pending_select_only_ = false;
};

}  // namespace tamo
