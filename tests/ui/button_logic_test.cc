/*
 * Drives the button state machine without a window, by calling the pointer methods directly and
 * reading back the returned effects and the visual. The effects tell the caller what to do, such
 * as grabbing the pointer, notifying or clearing the group, while the object keeps the pressed,
 * checked and enabled state between calls. The order of calls within a test therefore matters,
 * since each expectation builds on the steps before it.
 */
#include "ui/rules/button_logic.h"

#include <gtest/gtest.h>

namespace tamo {
namespace {

TEST(ButtonLogic, PushNotifiesOnlyWhenReleasedInside) {
  ButtonLogic b(ButtonKind::kPush);
  EXPECT_TRUE(b.PointerEnter().watch_leave);
  EXPECT_EQ(b.visual(), ButtonVisual::kHot);
  ButtonEffect e = b.PressDown();
  EXPECT_TRUE(e.grab);
  EXPECT_FALSE(e.notify);
  EXPECT_EQ(b.visual(), ButtonVisual::kPressed);
  // While the press is held, moving out shows the normal look and moving back in restores the
  // pressed one; the press itself survives, as the release below still notifies.
  b.PointerMove(false);
  EXPECT_EQ(b.visual(), ButtonVisual::kNormal);
  b.PointerMove(true);
  EXPECT_EQ(b.visual(), ButtonVisual::kPressed);
  e = b.Release(true);
  EXPECT_TRUE(e.notify);
  EXPECT_TRUE(e.released);
  EXPECT_TRUE(e.release_grab);
  // The look after a release is normal rather than hot, although the pointer is still inside.
  EXPECT_EQ(b.visual(), ButtonVisual::kNormal);

  b.PressDown();
  e = b.Release(false);
  EXPECT_FALSE(e.notify);
  EXPECT_TRUE(e.released);  // the observer still hears of it
  EXPECT_EQ(b.visual(), ButtonVisual::kNormal);
  // A release without a press (pressed elsewhere) is nothing.
  EXPECT_FALSE(b.Release(true).released);
}

// A checked toggle and a held one share the pressed look, so checked() is what tells them apart.
TEST(ButtonLogic, ToggleFlipsOnlyInsideAndIgnoresHover) {
  ButtonLogic b(ButtonKind::kToggle);
  b.PointerEnter();
  EXPECT_EQ(b.visual(), ButtonVisual::kNormal);
  b.PressDown();
  EXPECT_EQ(b.visual(), ButtonVisual::kPressed);
  EXPECT_TRUE(b.Release(true).notify);
  EXPECT_TRUE(b.checked());
  EXPECT_EQ(b.visual(), ButtonVisual::kPressed);
  b.PressDown();
  // Letting go outside cancels the flip: the toggle was checked before this press and remains so.
  EXPECT_FALSE(b.Release(false).notify);
  EXPECT_TRUE(b.checked());
  EXPECT_EQ(b.visual(), ButtonVisual::kPressed);
  b.PointerLeave();
  EXPECT_EQ(b.visual(), ButtonVisual::kPressed);
  b.SetChecked(false);
  EXPECT_FALSE(b.checked());
  EXPECT_EQ(b.visual(), ButtonVisual::kNormal);
}

// A radio member acts on the press, so the later release must not notify a second time. Clearing
// the others is left to the caller through clear_group.
TEST(ButtonLogic, RadioNotifiesOnPressAndClearsItsGroup) {
  ButtonLogic b(ButtonKind::kRadio);
  const ButtonEffect e = b.PressDown();
  EXPECT_TRUE(e.notify);
  EXPECT_TRUE(e.clear_group);
  EXPECT_TRUE(b.pressed());
  EXPECT_FALSE(b.Release(true).notify);
  EXPECT_EQ(b.visual(), ButtonVisual::kPressed);
  b.PointerEnter();  // a selected member keeps its look
  EXPECT_EQ(b.visual(), ButtonVisual::kPressed);
  b.Unselect();
  EXPECT_FALSE(b.pressed());
  EXPECT_EQ(b.visual(), ButtonVisual::kNormal);
}

TEST(ButtonLogic, DisabledIgnoresThePointerAndKeepsSelectionLooks) {
  ButtonLogic push(ButtonKind::kPush);
  push.PressDown();
  // Disabling in the middle of a press has to hand back the grab taken by PressDown, because the
  // release that follows no longer counts.
  EXPECT_TRUE(push.SetEnabled(false).release_grab);
  EXPECT_EQ(push.visual(), ButtonVisual::kDisabled);
  EXPECT_FALSE(push.Release(true).notify);  // the press died with the disabling
  push.PointerEnter();
  EXPECT_FALSE(push.PressDown().notify);
  EXPECT_EQ(push.visual(), ButtonVisual::kDisabled);
  push.SetEnabled(true);
  // The PointerEnter made while disabled was ignored, so enabling gives the normal look and not
  // the hot one.
  EXPECT_EQ(push.visual(), ButtonVisual::kNormal);

  ButtonLogic radio(ButtonKind::kRadio);
  radio.Select();
  radio.SetEnabled(false);
  // Selection outlives disabling: it has its own disabled look, and enabling brings the pressed
  // look back.
  EXPECT_EQ(radio.visual(), ButtonVisual::kDisabledSelected);
  radio.SetEnabled(true);
  EXPECT_EQ(radio.visual(), ButtonVisual::kPressed);

  // A checked toggle comes back checked-looking.
  ButtonLogic toggle(ButtonKind::kToggle);
  toggle.SetChecked(true);
  toggle.SetEnabled(false);
  toggle.SetEnabled(true);
  EXPECT_EQ(toggle.visual(), ButtonVisual::kPressed);
}

}  // namespace
}  // namespace tamo
