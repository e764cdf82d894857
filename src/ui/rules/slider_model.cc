/*
 * Keeps a slider's range, extent and position consistent and converts between positions and pixel
 * offsets. SetScrollInfo must supply a range first: until then stepping and setting positions do
 * nothing. Key codes from ScrollCodeForKey feed Step, while pixel offsets pass through
 * PositionForOffset before SetPositionClamped stores the result.
 */
#include "ui/rules/slider_model.h"

#include <algorithm>
#include <cstdint>

namespace tamo {

int SliderModel::last_position() const { return maximum_ - extent_ + 1; }

bool SliderModel::SetScrollInfo(const ScrollInfo& info) {
  // The new values are built in locals and stored only after the last check, so a refusal halfway
  // leaves the model untouched.
  int minimum = minimum_;
  int maximum = maximum_;
  int page = page_;
  int extent = extent_;
  int position = position_;
  if (info.mask & kScrollRange) {
    if (info.minimum < 0 || info.maximum < 0 || info.maximum < info.minimum) return false;
    minimum = info.minimum;
    maximum = info.maximum;
  }
  if (info.mask & kScrollPage) {
    if (info.page <= 0) return false;
    page = info.page;
  }
  if (info.mask & kScrollThumbExtent) {
    if (info.thumb_extent <= 0) return false;
    extent = info.thumb_extent;
  }
  // Uses the new range and extent, so one call may change both together with the position. Range
  // 0..10 with extent 3 ends at 8, and an old position of 10 is pulled back to 8.
  const int last = maximum - extent + 1;
  if (info.mask & kScrollPosition) {
    if (info.position < minimum || info.position > last) return false;
    position = info.position;
  } else if (minimum >= 0) {
    // A new range or extent must not leave the old position outside it.
    position = std::clamp(position, minimum, std::max(minimum, last));
  }
  minimum_ = minimum;
  maximum_ = maximum;
  page_ = page;
  extent_ = extent;
  position_ = position;
  return true;
}

int SliderModel::SetPosition(int position) {
  if (empty() || position < minimum_ || position > last_position()) return 0;
  const int old = position_;
  position_ = position;
  return old;
}

std::optional<ScrollCode> SliderModel::Step(ScrollCode code) {
  if (empty()) return std::nullopt;
  // An extent longer than the range would put the last position below the minimum; the minimum
  // then serves as both ends.
  const int last = std::max(minimum_, last_position());
  // 64-bit so that a page step near INT_MAX cannot overflow.
  int64_t target = position_;
  switch (code) {
    case ScrollCode::kLineUp:
      target -= 1;
      break;
    case ScrollCode::kLineDown:
      target += 1;
      break;
    case ScrollCode::kPageUp:
      target -= page_;
      break;
    case ScrollCode::kPageDown:
      target += page_;
      break;
    case ScrollCode::kTop:
      target = minimum_;
      break;
    case ScrollCode::kBottom:
      target = last;
      break;
    default:
      return std::nullopt;
  }
  ScrollCode reported = code;
  // Any step that reaches an end reports that end. With range 0..100, extent 1 and page 10, a page
  // down from 95 aims at 105, stores 100 and reports kBottom; a further one reports nothing.
  if (target <= minimum_) {
    target = minimum_;
    reported = ScrollCode::kTop;
  } else if (target >= last) {
    target = last;
    reported = ScrollCode::kBottom;
  }
  if (target == position_) return std::nullopt;
  position_ = static_cast<int>(target);
  return reported;
}

int SliderModel::ThumbOffset(int travel) const {
  if (empty() || travel <= 0) return 0;
  // The number of steps between first and last position. Zero means a single position, so the
  // thumb stays at the start.
  const int64_t divisor = int64_t{maximum_} - minimum_ + 1 - extent_;
  if (divisor <= 0) return 0;
  return static_cast<int>((int64_t{position_} - minimum_) * travel / divisor);
}

int SliderModel::PositionForOffset(int offset, int travel) const {
  if (empty() || travel <= 0) return std::max(minimum_, 0);
  offset = std::clamp(offset, 0, travel);
  const int64_t span = int64_t{maximum_} - minimum_ - extent_ + 1;
  if (span <= 0) return minimum_;
  // Rounded to the nearest position.
  const int64_t steps = (span * offset * 2 + travel) / (int64_t{travel} * 2);
  return static_cast<int>(std::min<int64_t>(minimum_ + steps, last_position()));
}

void SliderModel::SetPositionClamped(int position) {
  if (empty()) return;
  // std::clamp requires its lower bound not to exceed the upper, hence the inner max.
  position_ = std::clamp(position, minimum_, std::max(minimum_, last_position()));
}

void SliderModel::SetSelection(int start, int end) {
  selection_start_ = start;
  selection_end_ = end;
}

ScrollCode ScrollCodeForKey(SliderKey key) {
  switch (key) {
    case SliderKey::kPageUp:
      return ScrollCode::kPageUp;
    case SliderKey::kPageDown:
      return ScrollCode::kPageDown;
    case SliderKey::kEnd:
      return ScrollCode::kBottom;
    case SliderKey::kHome:
      return ScrollCode::kTop;
    case SliderKey::kLeft:
    case SliderKey::kUp:
      return ScrollCode::kLineUp;
    case SliderKey::kRight:
    case SliderKey::kDown:
      return ScrollCode::kLineDown;
  }
  // Reached only by a value outside the enumerators, which all return above.
  return ScrollCode::kEndScroll;
}

bool KeyReleaseEndsScroll(SliderKey key, bool horizontal) {
  switch (key) {
    case SliderKey::kHome:
    case SliderKey::kEnd:
      return true;
    case SliderKey::kLeft:
    case SliderKey::kRight:
      return horizontal;
    case SliderKey::kUp:
    case SliderKey::kDown:
    case SliderKey::kPageUp:
    case SliderKey::kPageDown:
      return !horizontal;
  }
  return false;
}

}  // namespace tamo
