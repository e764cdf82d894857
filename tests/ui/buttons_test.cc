// TButton driven by real pointer and key events on a shown window.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <vector>

#include "screenshot.h"
#include "ui/app_colors.h"
#include "ui/tbutton.h"

namespace tamo {

// Qt Test runs each private slot as a separate test function, so helpers such as Window belong
// outside the slots section. Every test builds its own Window, and no widget state carries over
// from one to the next.
class ButtonsTest : public QObject {
  Q_OBJECT

 private:
  // A shown window holding buttons side by side.
  struct Window {
    // Declared before `buttons`, so it is destroyed after them. Each button is deleted by its
    // unique_ptr and detaches from its Qt parent first; in the opposite order the window would
    // delete its children and the unique_ptrs would delete them again.
    QWidget w;
    std::vector<std::unique_ptr<TButton>> buttons;
    Window() {
      ApplyPanelPalette(&w);
      w.resize(420, 120);
    }
    // The window keeps ownership and the returned pointer is valid as long as the Window lives.
    // Adding more buttons may move the unique_ptrs inside the vector, but not the buttons they
    // point to.
    TButton* Add(const QString& text, int id, ButtonKind kind, int x) {
      buttons.push_back(std::make_unique<TButton>(text, id, kind, &w));
      buttons.back()->move(x, 20);
      return buttons.back().get();
    }
    // Call this before sending pointer events, and check the result: it is false when the window
    // was not exposed in time.
    bool Show() {
      w.show();
      return QTest::qWaitForWindowExposed(&w);
    }
  };

 private slots:
  void PushNotifiesOnReleaseInsideOnly() {
    Window win;
    TButton* b = win.Add("&Build", 7, ButtonKind::kPush, 10);
    QVERIFY(win.Show());
    QSignalSpy activated(b, &TButton::activated);
    QSignalSpy released(b, &TButton::released);

    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(b->visual(), ButtonVisual::kPressed);
    // Positions are relative to the button, so x = -30 lies to the left of it.
    QTest::mouseMove(b, QPoint(-30, 5));
    QCOMPARE(b->visual(), ButtonVisual::kNormal);
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(-30, 5));
    QCOMPARE(activated.count(), 0);
    QCOMPARE(released.count(), 1);  // the observer hears of every release

    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(activated.count(), 1);
    // The signal carries the id given at construction first, then the button itself, so one slot
    // can serve several buttons.
    QCOMPARE(activated.at(0).at(0).toInt(), 7);
    QCOMPARE(activated.at(0).at(1).value<TButton*>(), b);
    QCOMPARE(released.count(), 2);
  }

  // Both slots append to one list, which makes the order of the two signals visible; two separate
  // spies would only give counts.
  void ObserverHearsTheReleaseBeforeTheNotification() {
    Window win;
    TButton* b = win.Add("OK", 1, ButtonKind::kPush, 10);
    QVERIFY(win.Show());
    QStringList order;
    connect(b, &TButton::released, this, [&] { order << "released"; });
    connect(b, &TButton::activated, this, [&] { order << "activated"; });
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(order, QStringList({"released", "activated"}));
  }

  void HoverShowsHotAndLeaveRestores() {
    Window win;
    TButton* b = win.Add("Cancel", 2, ButtonKind::kPush, 10);
    QVERIFY(win.Show());
    // Parks the pointer on an empty part of the window first, so that the next move really enters
    // the button.
    QTest::mouseMove(&win.w, QPoint(300, 100));
    QTest::mouseMove(b, QPoint(10, 10));
    // Enter and leave may arrive through the event loop, so the look is polled for a while instead
    // of being compared once.
    QTRY_COMPARE(b->visual(), ButtonVisual::kHot);
    QTest::mouseMove(&win.w, QPoint(300, 100));
    QTRY_COMPARE(b->visual(), ButtonVisual::kNormal);
    QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
  }

  void ToggleFlipsInsideAndKeepsItsStateOutside() {
    Window win;
    TButton* t = win.Add("Preview", 3, ButtonKind::kToggle, 10);
    QVERIFY(win.Show());
    QSignalSpy activated(t, &TButton::activated);
    QTest::mouseClick(t, Qt::LeftButton);
    QVERIFY(t->IsChecked());
    QCOMPARE(t->visual(), ButtonVisual::kPressed);
    QTest::mousePress(t, Qt::LeftButton, {}, QPoint(5, 5));
    // A release at y = 200 is below the button, so this second press neither flips the toggle nor
    // notifies, and the count stays at 1.
    QTest::mouseRelease(t, Qt::LeftButton, {}, QPoint(5, 200));
    QVERIFY(t->IsChecked());
    QCOMPARE(t->visual(), ButtonVisual::kPressed);
    QCOMPARE(activated.count(), 1);
    // Space works the toggle from the keyboard.
    t->setFocus();
    QTest::keyClick(t, Qt::Key_Space);
    QVERIFY(!t->IsChecked());
    QCOMPARE(activated.count(), 2);
  }

  void RadioNotifiesOnPressAndUnselectsTheOthers() {
    Window win;
    TButton* a = win.Add("Gallery", 40025, ButtonKind::kRadio, 10);
    TButton* b = win.Add("Thumbnails", 40026, ButtonKind::kRadio, 120);
    TButton* c = win.Add("Images", 40027, ButtonKind::kRadio, 230);
    // Each member is given its previous and next neighbour, with nullptr at the two ends. Both
    // directions have to agree, because a selection made anywhere must reach all the others.
    a->SetGroup(nullptr, b);
    b->SetGroup(a, c);
    c->SetGroup(b, nullptr);
    QVERIFY(win.Show());
    QVERIFY(a->pressed());  // the first member starts selected
    QVERIFY(!b->pressed());

    QSignalSpy activated(c, &TButton::activated);
    QTest::mousePress(c, Qt::LeftButton);
    QCOMPARE(activated.count(), 1);  // at once, before the button comes up
    QVERIFY(c->pressed());
    // `c` is linked to `b` alone, so unselecting `a` shows that the clearing runs along the whole
    // chain and not just to the direct neighbour.
    QVERIFY(!a->pressed());
    QCOMPARE(a->visual(), ButtonVisual::kNormal);
    QTest::mouseRelease(c, Qt::LeftButton);
    QCOMPARE(activated.count(), 1);

    // Selecting from code moves the selection just as a press does. The disabled looks then
    // differ: `c` has lost the selection and shows plain disabled, while `b` still holds it.
    b->Select();
    QVERIFY(b->pressed());
    QVERIFY(!c->pressed());
    c->setEnabled(false);
    QCOMPARE(c->visual(), ButtonVisual::kDisabled);
    b->setEnabled(false);
    QCOMPARE(b->visual(), ButtonVisual::kDisabledSelected);
    b->setEnabled(true);
    QCOMPARE(b->visual(), ButtonVisual::kPressed);
  }

  void DisabledIgnoresThePointerAndShowsTheArrow() {
    Window win;
    TButton* b = win.Add("Build", 9, ButtonKind::kPush, 10);
    QVERIFY(win.Show());
    QSignalSpy activated(b, &TButton::activated);
    b->setEnabled(false);
    // The cursor follows the enabled state both ways, arrow while disabled and pointing hand again
    // afterwards.
    QCOMPARE(b->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(b, QPoint(8, 8));
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(b->visual(), ButtonVisual::kDisabled);
    QCOMPARE(activated.count(), 0);
    b->setEnabled(true);
    QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(b->visual(), ButtonVisual::kNormal);
  }

  void DisablingWhileHeldDropsThePress() {
    Window win;
    TButton* b = win.Add("Build", 9, ButtonKind::kPush, 10);
    QVERIFY(win.Show());
    QSignalSpy activated(b, &TButton::activated);
    QTest::mousePress(b, Qt::LeftButton);
    b->setEnabled(false);
    // The button is enabled again by the time of the release, so what keeps the count at 0 is that
    // disabling forgot the press and enabling did not bring it back.
    b->setEnabled(true);
    QTest::mouseRelease(b, Qt::LeftButton);
    QCOMPARE(activated.count(), 0);
  }

  void KeysAndMnemonicActivatePushButtons() {
    Window win;
    TButton* yes = win.Add("&Yes", 1, ButtonKind::kPush, 10);
    TButton* no = win.Add("&No", 2, ButtonKind::kPush, 120);
    QVERIFY(win.Show());
    win.w.activateWindow();
    // Keyboard focus and Alt mnemonics work only in the active window, so the key events have to
    // wait for the activation.
    QVERIFY(QTest::qWaitForWindowActive(&win.w));
    QSignalSpy yes_spy(yes, &TButton::activated);
    QSignalSpy no_spy(no, &TButton::activated);
    yes->setFocus();
    QTest::keyClick(yes, Qt::Key_Return);
    QCOMPARE(yes_spy.count(), 1);
    // The key goes to the window and not to a button; the "&N" in the label is what routes Alt+N
    // to `no`, while the focus is on `yes`.
    QTest::keyClick(&win.w, Qt::Key_N, Qt::AltModifier);
    QCOMPARE(no_spy.count(), 1);
    // The accessible name drops the mnemonic marker, so "&Yes" is announced as "Yes".
    QCOMPARE(yes->accessibleName(), QString("Yes"));
    // The tip doubles as the accessible description, so one call sets both.
    no->SetTip("Keep the existing file");
    QCOMPARE(no->accessibleDescription(), QString("Keep the existing file"));
  }

  void AssistiveTechnologySeesKindStateAndAction() {
    Window win;
    TButton* push = win.Add("&Build", 1, ButtonKind::kPush, 10);
    TButton* toggle = win.Add("Preview", 2, ButtonKind::kToggle, 120);
    TButton* radio = win.Add("Gallery", 3, ButtonKind::kRadio, 230);
    // With no neighbours the button forms a group of one and, being its first member, starts
    // selected. The check for the checked state further down relies on this.
    radio->SetGroup(nullptr, nullptr);
    QVERIFY(win.Show());
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(push);
    QVERIFY(a);
    QCOMPARE(a->role(), QAccessible::Button);
    QCOMPARE(a->text(QAccessible::Name), QString("Build"));
    QSignalSpy activated(push, &TButton::activated);
    // The accessible press has to end in the same signal as a mouse click, or assistive tools
    // could press the button without any effect.
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(activated.count(), 1);

    QAccessibleInterface* t = QAccessible::queryAccessibleInterface(toggle);
    QVERIFY(t->state().checkable);
    QVERIFY(!t->state().checked);
    t->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(toggle->IsChecked());
    // `t` was fetched before the press, so its state must be read live from the button and not
    // remembered from the time of the query.
    QVERIFY(t->state().checked);

    QAccessibleInterface* r = QAccessible::queryAccessibleInterface(radio);
    QCOMPARE(r->role(), QAccessible::RadioButton);
    QVERIFY(r->state().checked);
    push->setEnabled(false);
    // A disabled button offers no actions at all, so assistive tools have nothing to invoke. `a`
    // is again the interface fetched earlier.
    QVERIFY(a->actionInterface()->actionNames().isEmpty());
  }

  void ImageButtonsScaleOnlyAwayFromOne() {
    // The array has five slots and the loop fills four, so images[4] stays a null QImage.
    std::array<QImage, 5> images;
    for (int i = 0; i < 4; ++i) {
      images[i] = QImage(24, 20, QImage::Format_ARGB32);
      images[i].fill(QColor::fromHsv(i * 80, 200, 200));
    }
    // Declared before the buttons on the stack, so they are destroyed first. A parent that went
    // first would try to delete children it does not own on the heap.
    QWidget parent;
    TButton same(images, 5, ButtonKind::kPush, 1.0, 1.0, false, &parent);
    QCOMPARE(same.size(), QSize(24, 20));
    // Factors this close to 1 count as 1 and leave the image size alone. Scaling and cutting off
    // the fraction would turn the height of 20 * 0.99995 = 19.999 into 19.
    TButton nearly(images, 5, ButtonKind::kPush, 1.0005, 0.99995, false, &parent);
    QCOMPARE(nearly.size(), QSize(24, 20));
    // Width and height scale separately: 24 * 1.5 = 36 and 20 * 2.0 = 40.
    TButton scaled(images, 5, ButtonKind::kPush, 1.5, 2.0, false, &parent);
    QCOMPARE(scaled.size(), QSize(36, 40));
    // The same factors with the flag set to true are ignored, and the button keeps the 24 x 20 of
    // its images.
    TButton fixed(images, 5, ButtonKind::kPush, 1.5, 2.0, true, &parent);
    QCOMPARE(fixed.size(), QSize(24, 20));
    // Without image 4 a disabled selected radio member still paints.
    TButton radio(images, 6, ButtonKind::kRadio, 1.0, 1.0, false, &parent);
    radio.SetGroup(nullptr, nullptr);
    radio.setEnabled(false);
    QCOMPARE(radio.visual(), ButtonVisual::kDisabledSelected);
    // Grabbing renders the widget into a pixmap, which runs the paint code for the state that has
    // no image of its own.
    QVERIFY(!radio.grab().isNull());
  }

  void Screenshot() {
    Window win;
    win.w.resize(440, 70);
    TButton* normal = win.Add("&Normal", 1, ButtonKind::kPush, 10);
    TButton* pressed = win.Add("&Pressed", 2, ButtonKind::kToggle, 115);
    TButton* hot = win.Add("&Hot", 3, ButtonKind::kPush, 220);
    TButton* disabled = win.Add("&Disabled", 4, ButtonKind::kPush, 325);
    // A checked toggle has the pressed look by itself, so no mouse button has to be held during
    // the capture.
    pressed->SetChecked(true);
    disabled->setEnabled(false);
    QVERIFY(win.Show());
    // Hovering comes last, because the pointer has to rest on `hot` until the picture is taken.
    QTest::mouseMove(hot, QPoint(10, 10));
    QTRY_COMPARE(hot->visual(), ButtonVisual::kHot);
    (void)normal;
    test::SaveScreenshot(&win.w, "tbutton_states");
  }
};

}  // namespace tamo

// Supplies main(), which sets up the application object and runs the slots. The class is defined
// in a .cc file, so its moc output has to be included below.
QTEST_MAIN(tamo::ButtonsTest)
#include "buttons_test.moc"
