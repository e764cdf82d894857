/*
 * Decides how a button looks and when it notifies, from pointer events and its owner's calls. An
 * event updates the flags and visual_, and may return a ButtonEffect for the caller to carry out.
 * A press starts in PressDown, may pass through PointerMove and ends in Release, with held_
 * linking the three. pressed_ is the lasting selected state, which RestingVisual combines with
 * enabled_ to pick a look.
 */
#include "ui/rules/button_logic.h"

namespace tamo {

ButtonVisual ButtonLogic::RestingVisual() const {
  if (!enabled_) return pressed_ ? ButtonVisual::kDisabledSelected : ButtonVisual::kDisabled;
  return pressed_ ? ButtonVisual::kPressed : ButtonVisual::kNormal;
}

ButtonEffect ButtonLogic::PointerEnter() {
  ButtonEffect effect;
  if (!enabled_ || pressed_ || held_) return effect;
  // Recorded for toggles too, although their look does not change under the pointer.
  hot_ = true;
  if (kind_ == ButtonKind::kToggle) return effect;
  visual_ = ButtonVisual::kHot;
  effect.watch_leave = kind_ == ButtonKind::kPush;
  return effect;
}

ButtonEffect ButtonLogic::PointerLeave() {
  // Cleared ahead of the early return, because Unselect later reads it to choose between the hot
  // and the resting look.
  hot_ = false;
  if (!enabled_ || pressed_ || held_ || kind_ == ButtonKind::kToggle) return {};
  visual_ = ButtonVisual::kNormal;
  return {};
}

ButtonEffect ButtonLogic::PointerMove(bool inside) {
  if (enabled_ && held_ && kind_ == ButtonKind::kPush) {
    visual_ = inside ? ButtonVisual::kPressed : ButtonVisual::kNormal;
  }
  return {};
}

ButtonEffect ButtonLogic::PressDown() {
  ButtonEffect effect;
  if (!enabled_) return effect;
  held_ = true;
  visual_ = ButtonVisual::kPressed;
  // A radio member is selected and notifies on the press; push and toggle wait for Release.
  if (kind_ == ButtonKind::kRadio) {
    pressed_ = true;
    effect.notify = true;
    effect.clear_group = true;
  } else {
    effect.grab = true;
  }
  return effect;
}

ButtonEffect ButtonLogic::Release(bool inside) {
  ButtonEffect effect;
  // SetEnabled(false) clears held_, so a release that follows it notifies nobody.
  if (!held_) return effect;
  held_ = false;
  effect.release_grab = true;
  effect.released = true;
  switch (kind_) {
    case ButtonKind::kPush:
      visual_ = ButtonVisual::kNormal;
      effect.notify = inside;
      break;
    case ButtonKind::kToggle:
      if (inside) {
        checked_ = !checked_;
        pressed_ = checked_;
        effect.notify = true;
      }
      // Replaces the pressed look set by PressDown: an unchecked toggle ends as kPressed after a
      // release inside and as kNormal after one outside.
      visual_ = RestingVisual();
      break;
    case ButtonKind::kRadio:
      break;
  }
  return effect;
}

ButtonEffect ButtonLogic::SetEnabled(bool enabled) {
  ButtonEffect effect;
  if (!enabled && held_) {
    held_ = false;
    effect.release_grab = true;
  }
  enabled_ = enabled;
  hot_ = false;
  // A checked toggle keeps its pressed look when enabled again (not the plain normal one).
  visual_ = RestingVisual();
  return effect;
}

void ButtonLogic::SetChecked(bool checked) {
  if (kind_ != ButtonKind::kToggle) return;
  checked_ = checked;
  pressed_ = checked;
  visual_ = RestingVisual();
}

ButtonEffect ButtonLogic::Select() {
  ButtonEffect effect;
  switch (kind_) {
    case ButtonKind::kPush:
      // Only the look changes; pressed_ stays false, so the next RestingVisual does not show the
      // button as selected.
      if (enabled_) visual_ = ButtonVisual::kPressed;
      break;
    case ButtonKind::kRadio:
      pressed_ = true;
      visual_ = RestingVisual();
      effect.clear_group = true;
      break;
    case ButtonKind::kToggle:
      SetChecked(true);
      break;
  }
  return effect;
}

void ButtonLogic::Unselect() {
  if (kind_ != ButtonKind::kRadio) return;
  pressed_ = false;
  held_ = false;
  visual_ = hot_ && enabled_ ? ButtonVisual::kHot : RestingVisual();
}

}  // namespace tamo
