// The overlay editor's rules without widgets: the list texts, the field limits and arrow steps,
// which controls are enabled, and OverlayDraft, the working copy of the overlay list that the
// editor page edits until it is stored into the document.
#pragma once

#include <string>
#include <vector>

#include "imaging/overlay/overlay_object.h"

namespace tamo {

inline constexpr char kOverlayPlaceholder[] = "< Add text or image overlay >";
inline constexpr char kOverlayTextPrefix[] = "Text:   ";
inline constexpr char kOverlayImagePrefix[] = "Image: ";

inline constexpr int kOverlayOpacityStep = 10;
inline constexpr int kOverlayOffsetStep = 5;
inline constexpr int kOverlayMarginStep = 5;
inline constexpr int kOverlayMarginMax = 65535;

// The list entry of an object: "Text:   " and its text, or "Image: " and its path.
std::string OverlayEntryText(const OverlayObject& object);

// Opacities (of the object and of its background) are percentages: above 100 is 100, below 0
// is 0.
int ClampOverlayOpacity(int value);
// Background margins are unsigned 16-bit pixels.
int ClampOverlayMargin(int value);
// Offsets are signed 16-bit pixels.
int ClampOverlayOffset(int value);

// One arrow click: `value` moves by `step` towards `direction` (+1 or -1) and is kept within
// lo..hi. A value off the step's grid lands on the next multiple in that direction first, so
// 23 goes up to 25 and down to 20.
int StepOverlayValue(int value, int step, int direction, int lo, int hi);

// The font quality byte the anti-aliasing box stands for.
inline constexpr uint8_t FontQualityFor(bool antialiased) { return antialiased ? 4 : 1; }

// Which of the text background controls are enabled.
struct BackgroundControls {
  bool x_margin;  // while "Enable" is on and "Full width" is off
  bool others;    // "Round", "Full width", colour, opacity and "Y Margin": while "Enable" is on
};
BackgroundControls BackgroundControlStates(bool enabled, bool full_width);

// "Round" and "Full width" exclude each other. How a stored object with both flags (which the
// editor never makes) is shown: full width wins, as the renderer draws it.
uint32_t ShownBackgroundFlags(uint32_t flags);

// The working copy of an overlay list: objects in layer order (first drawn first) and the
// selected index (-1 with no objects).
class OverlayDraft {
 public:
  OverlayDraft() = default;
  // A copy of `list`'s objects, the selection as the list holds it (or the last object when
  // the list's index is out of range).
  explicit OverlayDraft(const OverlayList& list);

  const std::vector<OverlayObject>& objects() const { return objects_; }
  int count() const { return static_cast<int>(objects_.size()); }
  int selected() const { return selected_; }
  bool empty() const { return objects_.empty(); }
  // The selected object, or null with none.
  OverlayObject* current();
  const OverlayObject* current() const;
  // Requires: 0 <= index < count().
  void Select(int index) { selected_ = index; }

  // Appends the default text (or image) object and selects it.
  void AddText();
  void AddImage();
  // Removes the selected object; the selection moves to the object that took its place, or to
  // the new last one, or to -1 when none is left.
  void RemoveSelected();
  // Swaps the selected object with the one above (lower index) or below; the selection moves
  // with it. Nothing when the move is not possible.
  void MoveUp();
  void MoveDown();
  bool CanMoveUp() const { return count() >= 2 && selected_ > 0; }
  bool CanMoveDown() const { return count() >= 2 && selected_ >= 0 && selected_ < count() - 1; }

  // Replaces `list`'s objects with the draft's, in order, with the selected index.
  void StoreInto(OverlayList& list) const;

 private:
  std::vector<OverlayObject> objects_;
  int selected_ = -1;
};

}  // namespace tamo
