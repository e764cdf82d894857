// The page navigator's state and arithmetic: how many pages the grid's pictures fill, which
// page buttons fit in the bar and where they lie, which page is current, the arrow buttons'
// states and the steps up and down. Plain values, no Qt; the navigator bar owns one on its user
// interface thread.
#pragma once

#include <string>

#include "ui/rules/gallery_geometry.h"

namespace tamo {

inline constexpr int kNavigatorWidth = 64;

enum class ArrowState { kNormal = 0, kPressed = 1, kHot = 2, kDisabled = 3 };

// What lies under a point of the bar.
inline constexpr int kNavigatorNothing = -1;
inline constexpr int kNavigatorUp = -2;
inline constexpr int kNavigatorDown = -3;

class PageNavigatorModel {
 public:
  // Lays the bar out for `height` pixels, `spacing` pixels between page buttons (before the
  // leftover height is shared out), N pictures a page, the grid's page start and picture count.
  void Layout(int height, int spacing, int per_page, int page_start, int count);
  // A new picture count: recomputes the pages and keeps the current page inside them.
  void SetCount(int count);
  // Makes the page of `page_start` current (scrolling the buttons when it is not shown).
  void ShowPageStart(int page_start);

  int page_count() const { return page_count_; }
  int visible() const { return visible_; }
  int shown() const;
  int first() const { return first_; }
  int highlight() const { return highlight_; }
  int current_page() const { return first_ + highlight_; }
  int page_start() const { return current_page() * per_page_; }
  int spacing() const { return spacing_; }
  ArrowState up_state() const { return up_; }
  ArrowState down_state() const { return down_; }
  void SetUpState(ArrowState s);
  void SetDownState(ArrowState s);

  GridRect UpRect() const { return {8, 20, 48, 24}; }
  GridRect DownRect() const { return {8, height_ - 30, 48, 24}; }
  GridRect PageButtonRect(int j) const { return {8, 49 + j * (32 + spacing_), 48, 32}; }
  // kNavigatorUp, kNavigatorDown, a shown page button's position j, or kNavigatorNothing.
  int HitTest(int x, int y) const;

  // The step up and down; false when the page did not change.
  bool Previous();
  bool Next();
  // Page button j becomes current; false when it already was or is not shown.
  bool SelectButton(int j);

  // The text above the buttons: "Page %d/%d", or "Page 0" without pages.
  std::string PageText() const;

 private:
  void Normalise();

  int height_ = 0;
  int spacing_ = 0;
  int per_page_ = 1;
  int page_count_ = 0;
  int visible_ = 1;
  int first_ = 0;
  int highlight_ = 0;
  ArrowState up_ = ArrowState::kDisabled;
  ArrowState down_ = ArrowState::kDisabled;
};

}  // namespace tamo
