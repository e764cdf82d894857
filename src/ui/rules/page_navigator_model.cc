/*
 * Keeps a window of page buttons over the page list: the current page is the first button's page
 * plus the highlighted position. Layout sizes that window from the bar's height. The later steps
 * change one or both of those numbers and leave it to Normalise to pull them back into range and
 * refresh the arrow states.
 */
#include "ui/rules/page_navigator_model.h"

#include <algorithm>
#include <cstdio>

namespace tamo {

namespace {

int PageCount(int count, int per_page) {
  if (count <= 0 || per_page <= 0) return 0;
  return (count + per_page - 1) / per_page;
}

}  // namespace

int PageNavigatorModel::shown() const { return std::min(page_count_, visible_); }

void PageNavigatorModel::Layout(int height, int spacing, int per_page, int page_start, int count) {
  height_ = height;
  per_page_ = std::max(per_page, 1);
  page_count_ = PageCount(count, per_page_);
  spacing_ = spacing;
  const int room = std::max(height - 79, 0);
  visible_ = room / (32 + spacing_);
  // Leftover height is shared out only when the pages overflow the bar: height 500 and spacing 8
  // leave room 421 for 10 buttons, and the spare 21 pixels widen the spacing to 10.
  if (visible_ > 0 && visible_ < page_count_) spacing_ += (room % (32 + spacing_)) / visible_;
  visible_ = std::max(visible_, 1);
  first_ = std::max(page_start, 0) / per_page_;
  highlight_ = 0;
  Normalise();
}

void PageNavigatorModel::SetCount(int count) {
  page_count_ = PageCount(count, per_page_);
  Normalise();
}

void PageNavigatorModel::ShowPageStart(int page_start) {
  const int page = std::max(page_start, 0) / per_page_;
  if (page >= first_ && page < first_ + shown()) {
    highlight_ = page - first_;
  } else {
    first_ = page;
    highlight_ = 0;
  }
  Normalise();
}

void PageNavigatorModel::Normalise() {
  // The current page is held while the window moves: with 10 pages, 4 visible and first 8, page 8
  // stays current but first becomes 6 and the highlight 2, so no button slot is left empty.
  int current = first_ + highlight_;
  if (page_count_ > 0) current = std::min(current, page_count_ - 1);
  if (page_count_ - visible_ < first_) first_ = std::max(page_count_ - visible_, 0);
  highlight_ = current - first_;
  if (highlight_ < 0) {
    first_ = current;
    highlight_ = 0;
  }
  if (shown() > 0 && highlight_ >= shown()) {
    first_ = current - shown() + 1;
    highlight_ = shown() - 1;
  }
  if (page_count_ == 0) {
    first_ = 0;
    highlight_ = 0;
  }
  const bool at_first = first_ == 0 && highlight_ == 0;
  // Without pages this compares 0 with -1, so both arrows end up disabled.
  const bool at_last = first_ + highlight_ >= page_count_ - 1;
  // A disabled arrow that may step again becomes normal; a hot one stays hot.
  auto update = [](ArrowState& s, bool disabled) {
    if (disabled) {
      s = ArrowState::kDisabled;
    } else if (s == ArrowState::kDisabled) {
      s = ArrowState::kNormal;
    }
  };
  update(up_, at_first);
  update(down_, at_last);
}

void PageNavigatorModel::SetUpState(ArrowState s) {
  // A disabled arrow ignores hover and press changes; Normalise alone enables it again.
  if (up_ != ArrowState::kDisabled) up_ = s;
}

void PageNavigatorModel::SetDownState(ArrowState s) {
  if (down_ != ArrowState::kDisabled) down_ = s;
}

int PageNavigatorModel::HitTest(int x, int y) const {
  // The arrows win where a very short bar makes them overlap a page button, since at least one
  // button slot is kept.
  if (UpRect().Contains(x, y)) return kNavigatorUp;
  if (DownRect().Contains(x, y)) return kNavigatorDown;
  for (int j = 0; j < shown(); ++j) {
    if (PageButtonRect(j).Contains(x, y)) return j;
  }
  return kNavigatorNothing;
}

bool PageNavigatorModel::Previous() {
  const int before = current_page();
  if (highlight_ > 0) {
    --highlight_;
  } else if (first_ > 0) {
    --first_;
  }
  Normalise();
  return current_page() != before;
}

bool PageNavigatorModel::Next() {
  const int before = current_page();
  if (before >= page_count_ - 1) return false;
  if (highlight_ < visible_ - 1) {
    ++highlight_;
  } else {
    ++first_;
  }
  Normalise();
  return current_page() != before;
}

bool PageNavigatorModel::SelectButton(int j) {
  if (j < 0 || j >= shown() || j == highlight_) return false;
  highlight_ = j;
  Normalise();
  return true;
}

std::string PageNavigatorModel::PageText() const {
  if (page_count_ == 0) return "Page 0";
  char text[32];
  std::snprintf(text, sizeof text, "Page %d/%d", current_page() + 1, page_count_);
  return text;
}

}  // namespace tamo
