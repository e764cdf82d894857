// The value arithmetic of the slider control: range, page step, thumb extent and position, the
// stepping codes, the keys, and the mapping between positions and thumb offsets along the track.
// A plain value with no Qt and no shared state; one object per slider, used on the thread that
// owns the slider.
#pragma once

#include <cstdint>
#include <optional>

namespace tamo {

// The scroll codes reported to the slider's owner.
enum class ScrollCode : int {
  kLineUp = 0,
  kLineDown = 1,
  kPageUp = 2,
  kPageDown = 3,
  kThumbPosition = 4,
  kThumbTrack = 5,
  kTop = 6,
  kBottom = 7,
  kEndScroll = 8,
};

// Which values a SetScrollInfo call carries.
enum ScrollInfoMask : uint32_t {
  kScrollRange = 0x1,
  kScrollPage = 0x2,
  kScrollPosition = 0x4,
  kScrollThumbExtent = 0x1000,
};

struct ScrollInfo {
  uint32_t mask = 0;
  int minimum = 0;
  int maximum = 0;
  int page = 1;
  int position = 0;
  int thumb_extent = 1;
};

// The keys the slider handles; everything else is ignored.
enum class SliderKey { kPageUp, kPageDown, kHome, kEnd, kLeft, kRight, kUp, kDown };

class SliderModel {
 public:
  // A new slider has no range (minimum = maximum = -1): its thumb is hidden.
  SliderModel() = default;

  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }
  int page() const { return page_; }
  int thumb_extent() const { return extent_; }
  int position() const { return position_; }
  // The last position the thumb may take: maximum - extent + 1.
  int last_position() const;
  // No range set yet (both ends -1).
  bool empty() const { return minimum_ < 0 && maximum_ < 0; }

  // Applies the values named by info.mask, each checked: a range with a negative end or
  // maximum < minimum, a page step or extent of 0, a position outside minimum..last_position().
  // All or nothing: returns false and changes nothing when any named value is refused.
  bool SetScrollInfo(const ScrollInfo& info);

  // Returns the old position, or 0 when `position` lies outside the range.
  // Requires: the caller refuses the call while the thumb is dragged (the widget does).
  int SetPosition(int position);

  // One step of code kLineUp..kPageDown, kTop or kBottom from the current position. Returns
  // the code to report (kTop or kBottom when the step reached that end), or nothing when the
  // position did not move.
  std::optional<ScrollCode> Step(ScrollCode code);

  // The thumb's offset from the start of the track for `travel` = track length - thumb length.
  int ThumbOffset(int travel) const;
  // The position for a thumb at `offset` (clamped to 0..travel) along a travel of `travel`.
  int PositionForOffset(int offset, int travel) const;
  // Stores a dropped or clicked position, clamped to the range.
  void SetPositionClamped(int position);

  // Selection mark; (-1, -1) when none.
  void SetSelection(int start, int end);
  int selection_start() const { return selection_start_; }
  int selection_end() const { return selection_end_; }
  bool has_selection() const { return selection_start_ >= 0 && selection_end_ >= 0; }

 private:
  int minimum_ = -1;
  int maximum_ = -1;
  int page_ = 1;
  int extent_ = 1;
  int position_ = -1;
  int selection_start_ = -1;
  int selection_end_ = -1;
};

// The code a key press sends.
ScrollCode ScrollCodeForKey(SliderKey key);
// Whether releasing the key sends kEndScroll: Home, End, and the keys of the slider's own axis
// (Left and Right for a horizontal slider; Up, Down, Page Up and Page Down for a vertical one).
bool KeyReleaseEndsScroll(SliderKey key, bool horizontal);

}  // namespace tamo
