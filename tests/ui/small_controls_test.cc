// Colour button, hyperlink, tooltips and the tip balloons, driven by real events.
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QUrl>
#include <QWidget>
#include <memory>

#include "screenshot.h"
#include "ui/app_colors.h"
#include "ui/balloon_tip.h"
#include "ui/choice_panel.h"
#include "ui/color_button.h"
#include "ui/color_chooser.h"
#include "ui/hyperlink.h"
#include "ui/multi_line_expander.h"
#include "ui/rules/color_ref.h"
#include "ui/screen_pipette.h"
#include "ui/tbutton.h"
#include "ui/tip_balloons.h"
#include "ui/tooltip_manager.h"

namespace tamo {

// Stands in for the desktop's default program: records what would have been opened.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  // QDesktopServices finds the receiving method by its name at run time, so Open has to stay a
  // slot that takes a QUrl; renaming it would still compile but catch nothing.
  UrlCatcher() {
    for (const char* scheme : {"http", "https", "file", "mailto"}) {
      QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
  }
  // The handler table is shared by the whole program. Giving the schemes back keeps the catcher's
  // effect inside the test that made it.
  ~UrlCatcher() override {
    for (const char* scheme : {"http", "https", "file", "mailto"}) {
      QDesktopServices::unsetUrlHandler(scheme);
    }
  }
  QList<QUrl> opened;

 public slots:
  void Open(const QUrl& url) { opened.append(url); }
};

// The tests declare their controls after the window that is their parent. The controls are then
// destroyed first and take themselves off the window, which would otherwise try to delete objects
// that live on the stack.
class SmallControlsTest : public QObject {
  Q_OBJECT

 private:
  static bool Show(QWidget* w) {
    w->show();
    return QTest::qWaitForWindowExposed(w);
  }

 private slots:
  void ColorButtonReportsTheChoiceAndTheOldColourOnCancel() {
    QWidget window;
    ApplyPanelPalette(&window);
    // Colours are packed with red in the lowest byte, so this one is 0x00808000.
    const uint32_t teal = MakeColorRef(0, 128, 128);
    ColorButton button(teal, "Thumbnail Background Color", &window);
    button.move(10, 10);
    QVERIFY(Show(&window));
    QSignalSpy chosen(&button, &ColorButton::colorChosen);

    QTest::mouseClick(button.button(), Qt::LeftButton);
    // The click returns while the chooser is still to be answered, so the test waits for it to
    // appear and then drives it.
    QTRY_VERIFY(button.chooser() != nullptr);
    QCOMPARE(button.chooser()->windowTitle(), QString("Thumbnail Background Color"));
    QCOMPARE(button.chooser()->currentColor(), QColor(0, 128, 128));
    button.chooser()->setCurrentColor(QColor(255, 0, 0));
    button.chooser()->reject();
    // Cancelling emits the signal too, but with the colour from before the chooser opened. A
    // listener therefore hears exactly one result for each opening.
    QTRY_COMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toUInt(), teal);
    QCOMPARE(button.color(), teal);

    QTest::mouseClick(button.button(), Qt::LeftButton);
    QTRY_VERIFY(button.chooser() != nullptr);
    // The chooser starts from the button's colour again, so the red left in the cancelled one must
    // not come back.
    QCOMPARE(button.chooser()->currentColor(), QColor(0, 128, 128));
    button.chooser()->setCurrentColor(QColor(255, 0, 0));
    test::SaveScreenshot(button.chooser(), "color_chooser");
    QTest::mouseClick(button.chooser()->ok_button(), Qt::LeftButton);
    // The count includes the cancelled round, so accepting makes it 2 and the new colour is in
    // entry 1.
    QTRY_COMPARE(chosen.count(), 2);
    QCOMPARE(chosen.at(1).at(0).toUInt(), 0x0000FFu);  // red as 0x00BBGGRR
    QCOMPARE(button.color(), 0x0000FFu);
  }

  void PipettePicksFromTheScreenAndRestoresOverItself() {
    ColorChooser chooser(MakeColorRef(0, 128, 0), "Background", nullptr);
    chooser.move(0, 0);
    QVERIFY(Show(&chooser));
    // A window of two known colours beside the chooser, where the pointer will pick.
    QWidget source;
    source.setWindowFlags(Qt::FramelessWindowHint);
    QWidget red(&source), blue(&source);
    for (auto [w, c] : {std::pair{&red, QColor(255, 0, 0)}, std::pair{&blue, QColor(0, 0, 255)}}) {
      QPalette p = w->palette();
      p.setColor(QPalette::Window, c);
      w->setPalette(p);
      // A child widget does not paint its own background unless told to. Without this both halves
      // would show the window's colour and there would be nothing to tell apart.
      w->setAutoFillBackground(true);
    }
    red.setGeometry(0, 0, 50, 50);
    blue.setGeometry(50, 0, 50, 50);
    // Kept clear of the chooser's frame, so neither window covers the other at the points to be
    // sampled.
    source.setGeometry(chooser.frameGeometry().right() + 20, 10, 100, 50);
    QVERIFY(Show(&source));
    // The centre of each half, 25 px from its edges, so a rounding error of a pixel cannot pick
    // the neighbour's colour.
    const QPoint on_red = red.mapToGlobal(QPoint(25, 25));
    const QPoint on_blue = blue.mapToGlobal(QPoint(25, 25));
    // Qt's offscreen platform finds the window under a scaled screen grab only at scale 1.
    if (chooser.devicePixelRatio() != 1 && ScreenPipette::SampleScreen(on_red) != Qt::red) {
      // Skipped only if the scale is not 1 and a trial sample of the red half also comes back
      // wrong. At scale 1 the test always goes on, and a bad sample fails it below.
      QSKIP("the offscreen platform cannot read back the screen at this scale");
    }

    ScreenPipette* pipette = chooser.pipette();
    const QPoint home = pipette->rect().center();
    QTest::mousePress(pipette, Qt::LeftButton, {}, home);
    QVERIFY(pipette->picking());
    QCOMPARE(pipette->cursor().shape(), Qt::CrossCursor);
    // While the button is held the pipette keeps getting the moves, even far outside itself. The
    // events are therefore sent to it, with the screen point converted to its own coordinates,
    // which may lie beyond its rectangle.
    QTest::mouseMove(pipette, pipette->mapFromGlobal(on_red));
    QCOMPARE(chooser.currentColor(), QColor(255, 0, 0));
    QTest::mouseMove(pipette, pipette->mapFromGlobal(on_blue));
    // The colour follows the pointer during the pick; nothing has been released yet.
    QCOMPARE(chooser.currentColor(), QColor(0, 0, 255));
    // Back over the pipette: the colour from before the pick, kept when released there.
    QTest::mouseMove(pipette, home);
    QCOMPARE(chooser.currentColor(), QColor(0, 128, 0));
    QTest::mouseRelease(pipette, Qt::LeftButton, {}, home);
    QVERIFY(!pipette->picking());
    QCOMPARE(chooser.currentColor(), QColor(0, 128, 0));

    QTest::mousePress(pipette, Qt::LeftButton, {}, home);
    QTest::mouseMove(pipette, pipette->mapFromGlobal(on_red));
    // Released away from the pipette, the colour under the pointer is kept, in contrast to the
    // release at home above.
    QTest::mouseRelease(pipette, Qt::LeftButton, {}, pipette->mapFromGlobal(on_red));
    QCOMPARE(chooser.color_ref(), 0x0000FFu);
    QSignalSpy finished(&chooser, &QDialog::finished);
    // With the pick over, Escape acts as it does in other dialogs and closes the chooser as
    // rejected.
    QTest::keyClick(&chooser, Qt::Key_Escape);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
  }

  void HyperlinkOpensItsTargetOrTellsItsOwner() {
    UrlCatcher catcher;
    QWidget window;
    ApplyPanelPalette(&window);
    Hyperlink site("Tamo home page", "https://tamo.example.org/", &window);
    // This link shows the address itself, and that address is what a click opens.
    Hyperlink bare("https://tamo.example.org/help", "", &window);
    Hyperlink owned("Edit the template", "https://tamo.example.org/", &window);
    // From here on a click only emits activated and leaves it to the owner what to open, although
    // the link has a target.
    owned.SetNotifyOwner(true);
    site.move(10, 10);
    bare.move(10, 40);
    owned.move(10, 70);
    window.resize(260, 100);
    QVERIFY(Show(&window));
    QSignalSpy owner(&owned, &Hyperlink::activated);

    QTest::mouseClick(&site, Qt::LeftButton);
    QTest::mouseClick(&bare, Qt::LeftButton);
    QTest::mouseClick(&owned, Qt::LeftButton);
    owned.setFocus();
    QTest::keyClick(&owned, Qt::Key_Space);
    // Two addresses for three clicks and a key press: the catcher must see nothing from the owned
    // link.
    QCOMPARE(catcher.opened, (QList<QUrl>{QUrl("https://tamo.example.org/"),
                                          QUrl("https://tamo.example.org/help")}));
    // One from the mouse click and one from the space bar, so both ways of activating a link reach
    // the owner.
    QCOMPARE(owner.count(), 2);
    // A press that is released elsewhere is no click.
    QTest::mousePress(&site, Qt::LeftButton);
    QTest::mouseRelease(&site, Qt::LeftButton, {}, QPoint(-40, -40));
    QCOMPARE(catcher.opened.count(), 2);
    test::SaveScreenshot(&window, "hyperlink");
  }

  void TooltipsShowOverDisabledControlsAndRectangles() {
    QWidget window;
    ApplyPanelPalette(&window);
    window.resize(300, 120);
    TooltipManager tips(&window);
    TButton build("Build", 1, ButtonKind::kPush, &window);
    build.move(10, 10);
    QVERIFY(tips.Add(&build, "Build Gallery (F7)"));
    QVERIFY(tips.AddRect(QRect(150, 60, 100, 40), "Picture Loading Status "));
    // Qt delivers no mouse events to a disabled widget, so the tip has to come up without the
    // button handling the pointer itself.
    build.setEnabled(false);
    QVERIFY(Show(&window));
    // Adding a tip also gives the control its accessible description, so a screen reader can get
    // the same text.
    QCOMPARE(build.accessibleDescription(), QString("Build Gallery (F7)"));

    // Starts at a spot that belongs to neither tip, so the next move enters the button from
    // outside.
    QTest::mouseMove(&window, QPoint(290, 5));
    QTest::mouseMove(&build, QPoint(10, 10));
    QTRY_COMPARE(QToolTip::text(), QString("Build Gallery (F7)"));
    QToolTip::hideText();
    // The point lies inside the rectangle, which spans x 150 to 249 and y 60 to 99. No widget is
    // there, only the registered area of the window.
    QTest::mouseMove(&window, QPoint(200, 80));
    QTRY_COMPARE(QToolTip::text(), QString("Picture Loading Status "));

    tips.ChangeText(&build, "Abort gallery building");
    // TextAt takes window coordinates: (15, 15) falls on the button placed at (10, 10), and a
    // point that has no tip gives an empty text.
    QCOMPARE(tips.TextAt(QPoint(15, 15)), QString("Abort gallery building"));
    QCOMPARE(tips.TextAt(QPoint(290, 5)), QString());
    // The pointer was last over the rectangle, so this text can only come from the call, not from
    // hovering.
    tips.Show(&build, true);
    QTRY_COMPARE(QToolTip::text(), QString("Abort gallery building"));
    tips.Show(&build, false);
  }

  void BalloonClosesOnlyFromItsCloseBox() {
    QWidget window;
    ApplyPanelPalette(&window);
    window.resize(300, 200);
    BalloonTip add(BalloonKind::kAddPictures, &window);
    add.move(20, 20);
    QVERIFY(Show(&window));
    QSignalSpy closed(&add, &BalloonTip::closedByUser);
    // A click on the body of the balloon, away from the close box, must leave it open.
    QTest::mouseClick(&add, Qt::LeftButton, {}, QPoint(30, 30));
    QVERIFY(add.isVisible());
    // Clicking a balloon must not take the keyboard focus: either the window has it or no widget
    // inside the window does.
    QVERIFY(window.hasFocus() || window.focusWidget() == nullptr);
    // The close box is given in the balloon's own coordinates, which is what the click needs.
    QTest::mouseClick(&add, Qt::LeftButton, {}, add.CloseBox().center());
    QVERIFY(add.isHidden());
    QCOMPARE(closed.count(), 1);
    // The signal carries the kind of balloon as a number, 1 for the add pictures tip and 0,
    // checked below, for the build tip.
    QCOMPARE(closed.at(0).at(0).toInt(), 1);

    BalloonTip build(BalloonKind::kBuild, &window);
    // A child made after its window was shown stays hidden until it is shown itself.
    build.show();
    QSignalSpy closed_build(&build, &BalloonTip::closedByUser);
    QTest::mouseClick(&build, Qt::LeftButton, {}, build.CloseBox().center());
    QCOMPARE(closed_build.at(0).at(0).toInt(), 0);
  }

  void TipBalloonsFollowTheTipState() {
    QWidget window;
    ApplyPanelPalette(&window);
    window.resize(700, 300);
    TButton add("Add Pictures", 40001, ButtonKind::kPush, &window);
    TButton build("Build", 40002, ButtonKind::kPush, &window);
    build.move(60, 250);
    add.move(550, 250);
    // The buttons are placed before this line, and the balloons point at them: the expected
    // positions below are offsets from each button's corner.
    TipBalloons tips(&window, &add, &build, kTipAddPictures);
    QVERIFY(Show(&window));
    QSignalSpy state(&tips, &TipBalloons::stateChanged);
    QVERIFY(tips.shown() != nullptr);
    QCOMPARE(tips.shown()->kind(), BalloonKind::kAddPictures);
    const double s = window.logicalDpiX() / 96.0;
    // At 96 dpi the scale is 1 and the balloon stands at (550 - 95, 250 - 75) = (455, 175). The
    // offsets grow with the scale while the button's position is used as it is.
    QCOMPARE(tips.shown()->pos(), QPoint(550 - qRound(95 * s), 250 - qRound(75 * s)));
    test::SaveScreenshot(&window, "tip_add_pictures");

    // Outside the start-up phase the first pictures replace the add tip with the build tip at
    // once.
    tips.PicturesAdded(/*startup_phase=*/false);
    QCOMPARE(tips.state(), kTipBuild);
    QVERIFY(tips.shown() != nullptr);
    QCOMPARE(tips.shown()->kind(), BalloonKind::kBuild);
    // The build tip has offsets of its own; at scale 1 it stands at (55, 193).
    QCOMPARE(tips.shown()->pos(), QPoint(60 - qRound(5 * s), 250 - qRound(57 * s)));
    test::SaveScreenshot(&window, "tip_build");

    // Fetched before the click, because closing the balloon ends the tips and shown() is null
    // afterwards.
    BalloonTip* balloon = tips.shown();
    QTest::mouseClick(balloon, Qt::LeftButton, {}, balloon->CloseBox().center());
    QCOMPARE(tips.state(), kNoTips);
    QVERIFY(tips.shown() == nullptr);
    // One change from the add tip to the build tip and one from there to no tips.
    QCOMPARE(state.count(), 2);
    // No tips is a final state here: more pictures do not bring a balloon back.
    tips.PicturesAdded(false);
    QVERIFY(tips.shown() == nullptr);
  }

  void TheBuildTipWaitsForStartUpAndABuildEndsTheTips() {
    QWidget window;
    TButton add("Add Pictures", 1, ButtonKind::kPush, &window);
    TButton build("Build", 2, ButtonKind::kPush, &window);
    build.move(60, 250);
    add.move(550, 250);
    window.resize(700, 300);
    TipBalloons tips(&window, &add, &build, kTipBuild);
    QVERIFY(Show(&window));
    QVERIFY(tips.shown() == nullptr);  // the build tip needs pictures first
    // Pictures loaded during start-up are remembered but show nothing yet. StartupDone then brings
    // up the balloon that they earned.
    tips.PicturesAdded(/*startup_phase=*/true);
    QVERIFY(tips.shown() == nullptr);
    tips.StartupDone();
    QVERIFY(tips.shown() != nullptr);
    // Starting a build makes the tip pointless, so the balloon goes and the state drops to no tips
    // without a click on the close box.
    tips.BuildStarted();
    QCOMPARE(tips.state(), kNoTips);
    QVERIFY(tips.shown() == nullptr);
  }

  void ChoicePanelsReportTheUsersPickOnly() {
    QWidget window;
    ApplyPanelPalette(&window);
    window.resize(260, 110);
    std::unique_ptr<ChoicePanel> type = MakeGalleryTypePanel(&window);
    std::unique_ptr<ChoicePanel> placement = MakeNavigationPlacementPanel(&window);
    PictureTextSelector texts(&window);
    type->setGeometry(10, 10, 240, type->sizeHint().height());
    placement->setGeometry(10, 40, 240, placement->sizeHint().height());
    texts.setGeometry(10, 70, 240, texts.sizeHint().height());
    QVERIFY(Show(&window));
    // The two blanks at the end belong to the text, and the comparison is exact.
    QCOMPARE(type->combo()->itemText(1), QString("Gallery type - Left frame  "));
    QCOMPARE(placement->combo()->count(), 5);

    QSignalSpy picked(type.get(), &ChoicePanel::selected);
    type->Select(3);
    type->Select(9);  // outside the list: ignored
    QCOMPARE(type->index(), 3);
    // Select is for the program's own use, so neither the accepted 3 nor the ignored 9 is
    // reported.
    QCOMPARE(picked.count(), 0);
    type->combo()->setFocus();
    // A key press stands for the user here: up moves from entry 3 to 2, and this time the signal
    // is sent.
    QTest::keyClick(type->combo(), Qt::Key_Up);
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.at(0).at(0).toInt(), 2);

    texts.Select(1);
    texts.SetTexts("Harbour", "https://example.org/harbour", {"Shot on film"});
    QCOMPARE(texts.index(), 1);  // kept across the refresh
    // The one custom text sits at index 2 and the entry for adding another at 3, so the list has 4
    // entries. A longer list of custom texts would push the last entry further down.
    QCOMPARE(texts.combo()->count(), 4);
    QCOMPARE(texts.combo()->itemText(2), QString("Custom1: Shot on film"));
    QCOMPARE(texts.combo()->itemText(3), QString("<Add New Custom Text>"));
    test::SaveScreenshot(&window, "choice_panels");
  }

  void MultiLineTextsOpenAnEditorOverTheField() {
    QWidget window;
    ApplyPanelPalette(&window);
    window.resize(320, 160);
    QLineEdit field(&window);
    QLineEdit other(&window);
    field.setGeometry(10, 10, 300, 24);
    other.setGeometry(10, 120, 300, 24);
    MultiLineExpander expander(&field);
    QVERIFY(Show(&window));
    QSignalSpy edited(&expander, &MultiLineExpander::edited);

    field.setText("one line");
    QTest::mouseClick(&field, Qt::LeftButton);
    // The number of lines decides: the same click opens the editor below once the text contains
    // line breaks.
    QVERIFY(expander.editor() == nullptr);  // a single line is edited in place

    field.setText("Harbour\nat dawn\nlast line");
    QTest::mouseClick(&field, Qt::LeftButton);
    QPlainTextEdit* editor = expander.editor();
    QVERIFY(editor != nullptr);
    QCOMPARE(editor->width(), field.width());
    // Tall enough for the three lines of the text, though the field itself has room for one.
    QVERIFY(editor->height() >= 3 * QFontMetrics(field.font()).lineSpacing());
    QCOMPARE(editor->toPlainText(), field.text());
    // The cursor waits at the end, so the typed \"!\" follows \"last line\" and does not land in
    // front of \"Harbour\".
    QVERIFY(editor->textCursor().atEnd());
    test::SaveScreenshot(&window, "multi_line_expander");
    QTest::keyClicks(editor, "!");
    // Return adds a line break and keeps the editor open, so it cannot be used to finish the edit.
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "added");
    other.setFocus();  // leaving the editor writes the text back
    // The editor may only go away on a later pass of the event loop, so this waits and does not
    // check once.
    QTRY_VERIFY(expander.editor() == nullptr);
    QCOMPARE(field.text(), QString("Harbour\nat dawn\nlast line!\nadded"));
    // One report for the whole edit, however many keys were pressed.
    QCOMPARE(edited.count(), 1);

    // The field now holds four lines, so the click opens the editor again.
    QTest::mouseClick(&field, Qt::LeftButton);
    QVERIFY(expander.editor() != nullptr);
    QTest::keyClick(expander.editor(), Qt::Key_Escape);
    // Escape closes the editor at once, so no wait is needed here.
    QVERIFY(expander.editor() == nullptr);
    QCOMPARE(edited.count(), 1);  // nothing changed, nothing reported
  }

  void ColorButtonScreenshot() {
    QWidget window;
    ApplyPanelPalette(&window);
    window.resize(130, 60);
    ColorButton on(MakeColorRef(0x30, 0x60, 0xC0), "Colour", &window);
    ColorButton off(MakeColorRef(0x30, 0x60, 0xC0), "Colour", &window);
    on.move(10, 10);
    off.move(70, 10);
    // Both buttons have the same colour, so the picture shows just what being disabled changes.
    off.setEnabled(false);
    QVERIFY(Show(&window));
    test::SaveScreenshot(&window, "color_button");
  }
};

}  // namespace tamo

QTEST_MAIN(tamo::SmallControlsTest)
#include "small_controls_test.moc"
