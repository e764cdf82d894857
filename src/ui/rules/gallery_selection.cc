/*
 * Keeps track of which page of the gallery is shown and which pictures are selected, and changes
 * both on mouse, band and keyboard input. The first entry of selected_ is the current picture, so
 * the order of that list matters and many methods insert at the front. A selection belongs to the
 * page in selection_page_, which may differ from the page shown after mere paging. Key() moves the
 * current picture itself but only returns an action for work such as previewing or removing, which
 * is left to the caller.
 */
#include "ui/rules/gallery_selection.h"

#include <algorithm>

namespace tamo {

int PageStartOf(int index, int per_page) {
  if (per_page <= 0 || index <= 0) return 0;
  // Rounds down to a multiple of the page size: with 12 per page, picture 25 is on the page that
  // starts at 24.
  return per_page * (index / per_page);
}

int NormalisePageStart(int page_start, int per_page, int count) {
  if (count <= 0) return 0;
  page_start = PageStartOf(page_start, per_page);
  // The page of the last picture, not the empty page after it when the count is a multiple
  // of N.
  if (page_start >= count) page_start = PageStartOf(count - 1, per_page);
  return page_start;
}

std::vector<int> CellsInBand(std::span<const GridRect> rects, GridRect band) {
  std::vector<int> cells;
  for (size_t i = 0; i < rects.size(); ++i) {
    // Cells come out in ascending order, and a band that merely touches a cell's edge does not
    // pick it.
    if (rects[i].Overlaps(band)) cells.push_back(static_cast<int>(i));
  }
  return cells;
}

// One past the last picture of the page; the last page may be short.
int GridSelection::page_end() const { return std::min(page_start_ + per_page(), count_); }

bool GridSelection::IsSelected(int index) const {
  return std::find(selected_.begin(), selected_.end(), index) != selected_.end();
}

bool GridSelection::IsShownSelected(int index) const {
  // After paging away the selection still exists but is not marked, as it belongs to another page.
  return selection_page_ == page_start_ && IsSelected(index);
}

void GridSelection::SetLayout(int rows, int columns) {
  rows_ = ClampGridCount(rows);
  columns_ = ClampGridCount(columns);
  // The new rows and columns must be in place first, because the page size follows from them.
  // Going from 12 to 10 per page moves a start of 12 to 10, and a selected picture 22 is then
  // dropped as it lies past the page's end at 20.
  page_start_ = NormalisePageStart(page_start_, per_page(), count_);
  std::erase_if(selected_, [&](int i) { return i < page_start_ || i >= page_end(); });
  selection_page_ = page_start_;
  if (PageStartOf(anchor_, per_page()) != page_start_) anchor_ = -1;
}

void GridSelection::SetCount(int count) {
  count_ = std::max(count, 0);
  page_start_ = NormalisePageStart(page_start_, per_page(), count_);
  std::erase_if(selected_, [&](int i) { return i >= count_; });
  if (anchor_ >= count_) anchor_ = -1;
  // Applies only if the selection's whole page is gone. With 12 per page and picture 24 selected,
  // shrinking from 25 to 24 pictures moves to page 12 and selects picture 23.
  if (selected_.empty() && count_ > 0 && selection_page_ >= count_) {
    // The selected pictures were removed from the end: the new last picture takes over.
    selection_page_ = page_start_;
    selected_.push_back(count_ - 1);
  }
  if (selection_page_ >= count_) selection_page_ = page_start_;
}

void GridSelection::ShowPage(int page_start) {
  // The selection and its page are left alone, so paging back shows the marks again.
  page_start_ = NormalisePageStart(page_start, per_page(), count_);
}

void GridSelection::ShowPicture(int index) {
  if (index < 0 || index >= count_) return;
  page_start_ = PageStartOf(index, per_page());
  SelectOnly(index);
}

void GridSelection::SelectOnly(int index) {
  if (index < 0 || index >= count_) return;
  page_start_ = PageStartOf(index, per_page());
  selection_page_ = page_start_;
  selected_.assign(1, index);
}

void GridSelection::SelectFirstOfPage() {
  selected_.clear();
  selection_page_ = page_start_;
  if (page_start_ < count_) selected_.push_back(page_start_);
}

void GridSelection::SelectAllOfPage() {
  // The current picture stays in front if it is on this page; otherwise the page's first picture
  // becomes current.
  const int keep = selection_page_ == page_start_ ? current() : -1;
  selected_.clear();
  selection_page_ = page_start_;
  if (keep >= 0) selected_.push_back(keep);
  for (int i = page_start_; i < page_end(); ++i) {
    if (i != keep) selected_.push_back(i);
  }
}

void GridSelection::DeselectAll() {
  // The current picture stays current for the main window; only the marks go.
  selected_.clear();
}

void GridSelection::DeselectCurrent() {
  // The next entry moves up to be current; a sole selected picture is kept.
  if (selected_.size() > 1) selected_.erase(selected_.begin());
}

void GridSelection::SetSelection(std::span<const int> indices) {
  selected_.clear();
  selection_page_ = page_start_;
  for (int i : indices) {
    // Pictures off the page and duplicates are skipped, and the first one accepted becomes
    // current.
    if (i >= page_start_ && i < page_end() && !IsSelected(i)) selected_.push_back(i);
  }
}

void GridSelection::SetRange(int from, int to) {
  // The range is cut to the shown page and works in both directions. From 3 to 6 gives 6, 3, 4, 5,
  // with the end point in front as the current picture. That end point is not cut, so callers must
  // pass one on the page.
  const int lo = std::max(std::min(from, to), page_start_);
  const int hi = std::min(std::max(from, to), page_end() - 1);
  selected_.assign(1, to);
  for (int i = lo; i <= hi; ++i) {
    if (i != to) selected_.push_back(i);
  }
  selection_page_ = page_start_;
}

bool GridSelection::Press(int index, bool ctrl, bool shift) {
  // Cleared before any early return, so an earlier press cannot affect the release of this one.
  pending_select_only_ = false;
  if (index < page_start_ || index >= page_end()) return false;
  // A selection made on another page is dropped before this press adds to it.
  if (selection_page_ != page_start_) {
    selected_.clear();
    selection_page_ = page_start_;
  }
  const auto it = std::find(selected_.begin(), selected_.end(), index);
  const bool was_selected = it != selected_.end();
  if (shift) {
    if (anchor_ >= page_start_ && anchor_ < page_end()) {
      SetRange(anchor_, index);
    } else {
      // Without an anchor on this page, shift adds the picture, or moves it to the front if it was
      // already selected.
      if (was_selected) selected_.erase(it);
      selected_.insert(selected_.begin(), index);
    }
  } else if (ctrl) {
    if (was_selected) {
      // Ctrl takes a picture out again, but not the last one left.
      if (selected_.size() > 1) selected_.erase(it);
    } else {
      selected_.insert(selected_.begin(), index);
    }
  } else if (was_selected) {
    // Keep the selection for a drag; the release decides.
    selected_.erase(std::find(selected_.begin(), selected_.end(), index));
    selected_.insert(selected_.begin(), index);
    pending_select_only_ = true;
  } else {
    selected_.assign(1, index);
  }
  // False for a picture that ctrl has just taken out, as well as for a press off the page.
  return IsSelected(index);
}

void GridSelection::ReleaseWithoutDrag(int index) {
  // With 4, 5 and 6 selected, pressing 5 gives 5, 4, 6 so that a drag can take all three;
  // releasing without a drag leaves only 5.
  if (pending_select_only_ && IsSelected(index)) selected_.assign(1, index);
  pending_select_only_ = false;
}

void GridSelection::ApplyBand(std::span<const int> band_cells, const std::vector<int>& base,
                              bool ctrl, int dx, int dy) {
  std::vector<int> picked;
  for (int cell : band_cells) {
    // Band cells count from the top of the page, and cells past the last picture are ignored.
    if (page_start_ + cell < page_end()) picked.push_back(page_start_ + cell);
  }
  std::vector<int> result;
  if (ctrl) {
    // The band toggles against the selection passed in, not the one from the previous call, so
    // repeated calls during one drag do not add up. Base 2, 3 with a band over 3, 4 gives 2, 4.
    result = base;
    for (int i : picked) {
      auto it = std::find(result.begin(), result.end(), i);
      if (it != result.end()) {
        result.erase(it);
      } else {
        result.push_back(i);
      }
    }
  } else {
    if (picked.empty()) return;  // an empty band keeps the old selection
    result = picked;
  }
  // The new current picture: from the corner the band was dragged towards, among the
  // selected pictures inside the band.
  int best = -1;
  auto row = [&](int i) { return (i - page_start_) / columns_; };
  auto column = [&](int i) { return (i - page_start_) % columns_; };
  for (int i : picked) {
    // A picture that ctrl toggled off cannot become current.
    if (std::find(result.begin(), result.end(), i) == result.end()) continue;
    if (best < 0) {
      best = i;
      continue;
    }
    bool better;
    if (dx < 0 && dy >= 0) {
      better = row(i) > row(best) || (row(i) == row(best) && column(i) > column(best));
    } else if (dx >= 0 && dy < 0) {
      better = row(i) < row(best) || (row(i) == row(best) && column(i) < column(best));
    } else if (dx < 0) {
      better = i < best;
    } else {
      better = i > best;
    }
    if (better) best = i;
  }
  std::sort(result.begin(), result.end());
  if (best >= 0) {
    // The list is sorted apart from the current picture, which goes to the front. If no picture
    // inside the band is still selected, the lowest index is current.
    result.erase(std::find(result.begin(), result.end(), best));
    result.insert(result.begin(), best);
  }
  selected_ = std::move(result);
  selection_page_ = page_start_;
}

void GridSelection::MoveCurrentTo(int index) {
  if (count_ <= 0) return;
  index = std::clamp(index, 0, count_ - 1);
  // The page is turned first, because SetRange() cuts the range to the page shown; an anchor on an
  // earlier page therefore marks only the part on this one.
  page_start_ = PageStartOf(index, per_page());
  if (anchor_ >= 0) {
    SetRange(anchor_, index);
  } else {
    SelectOnly(index);
  }
}

GridAction GridSelection::Key(GridKey key) {
  const int n = per_page();
  // Without a current picture on this page, moves count from the page's first picture.
  const int from = selection_page_ == page_start_ && current() >= 0 ? current() : page_start_;
  // With one column the side arrows step like the vertical ones (they do already: K is 1);
  // with one row the vertical arrows step along the row.
  const int vertical_step = rows_ == 1 ? 1 : columns_;
  const bool arrow = key == GridKey::kLeft || key == GridKey::kRight || key == GridKey::kUp ||
                     key == GridKey::kDown;
  if (arrow && count_ > 0 && (selection_page_ != page_start_ || current() < 0)) {
    // Nothing current on this page: an arrow starts at its first picture.
    MoveCurrentTo(page_start_);
    return GridAction::kNone;
  }
  switch (key) {
    case GridKey::kLeft:
      if (count_ > 0 && from > 0) MoveCurrentTo(from - 1);
      break;
    case GridKey::kRight:
      if (count_ > 0) MoveCurrentTo(from + 1);
      break;
    case GridKey::kUp:
      // In the top row of the first page the step would pass the start, so the current picture
      // stays put instead of jumping to picture 0.
      if (count_ > 0 && from - vertical_step >= 0) MoveCurrentTo(from - vertical_step);
      break;
    case GridKey::kDown:
      // Clamped: the current picture never passes the last one.
      if (count_ > 0 && from < count_ - 1) MoveCurrentTo(from + vertical_step);
      break;
    case GridKey::kHome:
      MoveCurrentTo(0);
      break;
    case GridKey::kEnd:
      MoveCurrentTo(count_ - 1);
      break;
    case GridKey::kPageUp:
      // Keeps the place on the page: with 12 per page, 14 goes to 2.
      if (page_start_ >= n) MoveCurrentTo(from - n);
      break;
    case GridKey::kPageDown:
      // A short last page limits the move: from 5 with 12 per page and 15 pictures it ends at 14,
      // not 17.
      if (page_start_ + n < count_) MoveCurrentTo(std::min(from + n, count_ - 1));
      break;
    case GridKey::kEnter:
      return current() >= 0 ? GridAction::kPreview : GridAction::kNone;
    case GridKey::kEscape:
      return GridAction::kCancelDrag;
    case GridKey::kInsert:
      return GridAction::kAddPictures;
    case GridKey::kDelete:
      // Nothing is removed here; the selection stays as it is until the caller acts.
      return selected_.empty() ? GridAction::kNone : GridAction::kRemoveSelected;
  }
  return GridAction::kNone;
}

}  // namespace tamo
