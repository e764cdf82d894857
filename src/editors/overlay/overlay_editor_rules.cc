/*
 * Holds the overlay editor's arithmetic and its working copy of the overlay list, with no widgets
 * involved. The draft copies a list's objects, changes only that copy, and hands objects and
 * selection back together in StoreInto. Each edit leaves the selection on an existing object, or
 * at -1 when none is left; Select stores its index unchecked.
 */
#include "editors/overlay/overlay_editor_rules.h"

#include <algorithm>

namespace tamo {

std::string OverlayEntryText(const OverlayObject& object) {
  const bool image = object.kind == static_cast<uint8_t>(OverlayKind::kImage);
  std::string text = image ? kOverlayImagePrefix : kOverlayTextPrefix;
  text += OverlayText(object);
  return text;
}

int ClampOverlayOpacity(int value) { return std::clamp(value, 0, 100); }
int ClampOverlayMargin(int value) { return std::clamp(value, 0, kOverlayMarginMax); }
int ClampOverlayOffset(int value) { return std::clamp(value, -32768, 32767); }

int StepOverlayValue(int value, int step, int direction, int lo, int hi) {
  // Floor division that also rounds negative values down.
  int below = value / step * step;
  // Integer division cuts toward zero: for -7 with step 5 it gives -5, which lies above -7, so one
  // step less makes it -10.
  if (below > value) below -= step;
  int next;
  if (direction > 0) {
    next = below + step;
  } else {
    // From -7, up gives -5 and down gives -10. A value already on the grid moves a whole step, 20
    // down to 15.
    next = below == value ? value - step : below;
  }
  // The limit may lie off the grid: with hi 32767 and step 5, 32765 goes up to 32767, and the next
  // step down returns to 32765.
  return std::clamp(next, lo, hi);
}

BackgroundControls BackgroundControlStates(bool enabled, bool full_width) {
  return {enabled && !full_width, enabled};
}

uint32_t ShownBackgroundFlags(uint32_t flags) {
  if ((flags & kOverlayFullWidth) && (flags & kOverlayRoundCorners)) {
    flags &= ~kOverlayRoundCorners;
  }
  return flags;
}

OverlayDraft::OverlayDraft(const OverlayList& list) : objects_(list.objects()) {
  if (objects_.empty()) {
    selected_ = -1;
  } else if (list.selected() >= 0 && list.selected() < count()) {
    selected_ = list.selected();
  } else {
    selected_ = count() - 1;
  }
}

OverlayObject* OverlayDraft::current() {
  return selected_ >= 0 && selected_ < count() ? &objects_[selected_] : nullptr;
}

const OverlayObject* OverlayDraft::current() const {
  return selected_ >= 0 && selected_ < count() ? &objects_[selected_] : nullptr;
}

void OverlayDraft::AddText() {
  objects_.push_back(DefaultTextOverlay());
  selected_ = count() - 1;
}

void OverlayDraft::AddImage() {
  objects_.push_back(DefaultImageOverlay());
  selected_ = count() - 1;
}

void OverlayDraft::RemoveSelected() {
  if (!current()) return;
  objects_.erase(objects_.begin() + selected_);
  // After the erase the same index names the following object. Only removing the last one needs a
  // correction, which gives -1 for an emptied list.
  if (selected_ >= count()) selected_ = count() - 1;
}

void OverlayDraft::MoveUp() {
  if (!CanMoveUp()) return;
  std::swap(objects_[selected_], objects_[selected_ - 1]);
  --selected_;
}

void OverlayDraft::MoveDown() {
  if (!CanMoveDown()) return;
  std::swap(objects_[selected_], objects_[selected_ + 1]);
  ++selected_;
}

void OverlayDraft::StoreInto(OverlayList& list) const {
  list.objects() = objects_;
  list.set_selected(selected_);
}

}  // namespace tamo
