// The state machine of the program's own button: push, radio-group member or toggle, with its
// visual states and the moments it notifies. No Qt and no shared state; the widget feeds it the
// pointer events and paints the visual state it reports. One object per button, on the thread
// that owns the button.
#pragma once

namespace tamo {

enum class ButtonKind : int { kPush = 0, kRadio = 1, kToggle = 2 };

// Index of the state image that is painted.
enum class ButtonVisual : int {
  kNormal = 0,
  kPressed = 1,
  kHot = 2,
  kDisabled = 3,
  kDisabledSelected = 4,
};

// What an event asks of the widget.
struct ButtonEffect {
  bool notify = false;        // send the button's notification
  bool clear_group = false;   // unselect the other members of the radio group
  bool grab = false;          // capture the pointer
  bool release_grab = false;  // release the pointer capture
  bool released = false;      // a button-up happened: tell the observer before notifying
  bool watch_leave = false;   // ask to be told when the pointer leaves
};

class ButtonLogic {
 public:
  explicit ButtonLogic(ButtonKind kind) : kind_(kind) {}

  ButtonKind kind() const { return kind_; }
  ButtonVisual visual() const { return visual_; }
  bool pressed() const { return pressed_; }
  bool checked() const { return checked_; }
  bool enabled() const { return enabled_; }
  bool hot() const { return hot_; }

  ButtonEffect PointerEnter();
  ButtonEffect PointerLeave();
  // The pointer moved while the button is held; `inside` whether it is over the button.
  ButtonEffect PointerMove(bool inside);
  ButtonEffect PressDown();
  ButtonEffect Release(bool inside);

  // Disabling shows the disabled look (the selected radio member its own) and drops a capture.
  ButtonEffect SetEnabled(bool enabled);
  // Toggles only: checked = pressed = look.
  void SetChecked(bool checked);
  // Push: shows pressed; radio: selected (the caller clears the others); toggle: checked.
  ButtonEffect Select();
  // A radio member unselected because another member of its group was selected.
  void Unselect();

 private:
  ButtonVisual RestingVisual() const;

  ButtonKind kind_;
  ButtonVisual visual_ = ButtonVisual::kNormal;
  bool pressed_ = false;
  bool checked_ = false;
  bool enabled_ = true;
  bool hot_ = false;
  bool held_ = false;  // the mouse button is down on this button (push and toggle)
};

}  // namespace tamo
