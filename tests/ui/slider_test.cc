// Slider and its thumb driven by real pointer and key events.
#include "ui/slider.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <memory>

#include "screenshot.h"
#include "ui/app_colors.h"
#include "ui/slider_thumb.h"

namespace tamo {

namespace {

// Code and position of every notification, in order.
QList<QPair<int, int>> Codes(const QSignalSpy& spy) {
  QList<QPair<int, int>> out;
  for (const auto& args : spy) out.append({args.at(0).toInt(), args.at(1).toInt()});
  return out;
}

using P = QPair<int, int>;

}  // namespace

class SliderTest : public QObject {
  Q_OBJECT

 private:
  // A slider at position 5 on a shown or hidden window. The window is declared first and so
  // destroyed last: the slider removes itself from its parent before the window deletes its
  // remaining children.
  struct Fixture {
    QWidget window;
    std::unique_ptr<Slider> slider;
    explicit Fixture(Qt::Orientation o = Qt::Horizontal) {
      ApplyPanelPalette(&window);
      window.resize(260, 260);
      slider = std::make_unique<Slider>(o, &window);
      // Range 0..10, page 3: a thumb of 10 px on a 110 px track travels 100 px, 10 px a step.
      slider->SetThumb(o == Qt::Horizontal ? QSize(10, 20) : QSize(20, 10), QRegion(), QImage(),
                       QImage());
      slider->setGeometry(20, 20, o == Qt::Horizontal ? 110 : 24, o == Qt::Horizontal ? 24 : 110);
      ScrollInfo info;
      // The thumb extent is left out of the mask and keeps its default of 1, which makes the last
      // position 10 - 1 + 1 = 10.
      info.mask = kScrollRange | kScrollPage | kScrollPosition;
      info.minimum = 0;
      info.maximum = 10;
      info.page = 3;
      info.position = 5;
      QVERIFY2(slider->SetScrollInfo(info), "scroll info");
    }
    // Waits until the window is really on screen, since the tests go on to send it events. False
    // means the wait timed out, which the caller checks.
    bool Show() {
      window.show();
      return QTest::qWaitForWindowExposed(&window);
    }
    int ThumbX() const { return slider->thumb()->x(); }
  };

 private slots:
  void PositionsOutsideTheRangeAreRefused() {
    Fixture f;
    QVERIFY(f.Show());
    // Position 5 at 10 px a step.
    QCOMPARE(f.ThumbX(), 50);
    QCOMPARE(f.slider->SetPosition(11), 0);
    QCOMPARE(f.slider->position(), 5);
    QCOMPARE(f.ThumbX(), 50);
    QCOMPARE(f.slider->SetPosition(8), 5);
    QCOMPARE(f.ThumbX(), 80);
    ScrollInfo wider;
    // The mask names the extent alone, so the range stays 0..10 and the last position becomes 10 -
    // 4 + 1 = 7. The stored 8 is pulled back to it; the call is not refused, unlike one that asks
    // for a position out of range.
    wider.mask = kScrollThumbExtent;
    wider.thumb_extent = 4;  // last position 7: the thumb moves back into range
    QVERIFY(f.slider->SetScrollInfo(wider));
    QCOMPARE(f.slider->position(), 7);
  }

  void KeysStepAndReportTheEnds() {
    Fixture f;
    QVERIFY(f.Show());
    f.slider->setFocus();
    QSignalSpy spy(f.slider.get(), &Slider::scrolled);
    // A key click is a press and a release: the press steps and reports, and the release adds the
    // end of scroll for the keys that have one.
    QTest::keyClick(f.slider.get(), Qt::Key_Right);  // line down, then end of scroll
    QTest::keyClick(f.slider.get(), Qt::Key_PageDown);
    QTest::keyClick(f.slider.get(), Qt::Key_PageDown);  // 9 -> 10 reaches the end: bottom
    QTest::keyClick(f.slider.get(), Qt::Key_Right);     // at the end: nothing, then 8
    QTest::keyClick(f.slider.get(), Qt::Key_Home);
    // In each pair the code comes first: 1 line down, 3 page down, 6 top, 7 bottom, 8 end of
    // scroll. The page keys add no 8 on a horizontal slider, so the only 8 at position 10 comes
    // from releasing the right arrow.
    QCOMPARE(Codes(spy),
             (QList<P>{P(1, 6), P(8, 6), P(3, 9), P(7, 10), P(8, 10), P(6, 0), P(8, 0)}));
    QCOMPARE(f.ThumbX(), 0);
  }

  void VerticalSlidersEndScrollOnTheirOwnKeys() {
    Fixture f(Qt::Vertical);
    QVERIFY(f.Show());
    f.slider->setFocus();
    QSignalSpy spy(f.slider.get(), &Slider::scrolled);
    QTest::keyClick(f.slider.get(), Qt::Key_Down);
    QTest::keyClick(f.slider.get(), Qt::Key_Right);  // another axis: no end of scroll
    QTest::keyClick(f.slider.get(), Qt::Key_PageUp);
    // The right arrow still steps from 6 to 7 but brings no 8. Page up then goes 7 - 3 = 4 and
    // does end the scroll, because this slider is vertical.
    QCOMPARE(Codes(spy), (QList<P>{P(1, 6), P(8, 6), P(1, 7), P(2, 4), P(8, 4)}));
    QCOMPARE(f.slider->thumb()->y(), 40);
  }

  void DraggingTracksAndStopsAtTheEnds() {
    Fixture f;
    QVERIFY(f.Show());
    SliderThumb* thumb = f.slider->thumb();
    QSignalSpy spy(f.slider.get(), &Slider::scrolled);
    // The press grips the thumb 5 px from its left edge, and the moves below are written as that
    // grip plus a distance. Their coordinates are relative to the thumb where it stands at the
    // time.
    QTest::mousePress(thumb, Qt::LeftButton, {}, QPoint(5, 10));
    // The press landed on the thumb, yet the keyboard focus must go to the slider, which handles
    // the keys.
    QVERIFY(f.slider->hasFocus());
    QTest::mouseMove(thumb, QPoint(5 + 21, 10));  // 21 px right: 7.1 steps -> 7
    // The thumb follows the pointer exactly, 50 + 21 = 71, and does not snap to the 70 that
    // belongs to the reported position 7.
    QCOMPARE(f.ThumbX(), 71);
    // Setting the position from outside is refused during the drag.
    QCOMPARE(f.slider->SetPosition(2), 5);
    QTest::mouseMove(thumb, QPoint(5 + 400, 10));  // far past the end
    QCOMPARE(f.ThumbX(), 100);
    QTest::mouseRelease(thumb, Qt::LeftButton, {}, QPoint(5 + 400, 10));
    QCOMPARE(f.slider->position(), 10);
    // Code 5 is sent while the thumb is dragged, 4 once for the place where it is let go, and 8
    // closes the scroll. The refused SetPosition(2) leaves no entry.
    QCOMPARE(Codes(spy), (QList<P>{P(5, 7), P(5, 10), P(4, 10), P(8, 10)}));

    spy.clear();
    QTest::mousePress(thumb, Qt::LeftButton, {}, QPoint(5, 10));
    QTest::mouseMove(thumb, QPoint(5 - 500, 10));
    QTest::mouseRelease(thumb, Qt::LeftButton, {}, QPoint(5 - 500, 10));
    QCOMPARE(f.ThumbX(), 0);
    // The pull far to the left is held at position 0, and the release repeats that position in its
    // 4 and 8.
    QCOMPARE(Codes(spy), (QList<P>{P(5, 0), P(4, 0), P(8, 0)}));
  }

  void ClickingTheTrackMovesTheThumbToTheClick() {
    Fixture f;
    QVERIFY(f.Show());
    QSignalSpy spy(f.slider.get(), &Slider::scrolled);
    // Before the thumb (at 50..60): the thumb begins at the click.
    QTest::mouseClick(f.slider.get(), Qt::LeftButton, {}, QPoint(20, 12));
    // The thumb now starts at 20 px, which is 2 steps of 10 px.
    QCOMPARE(f.slider->position(), 2);
    QCOMPARE(f.ThumbX(), 20);
    // After it (now at 20..30): the thumb ends at the click.
    QTest::mouseClick(f.slider.get(), Qt::LeftButton, {}, QPoint(90, 12));
    // The 10 px thumb ends at 90, so it starts at 80, which is position 8.
    QCOMPARE(f.slider->position(), 8);
    // A click on the track goes straight to its goal, so there is a 4 and an 8 for each click but
    // no 5 for tracking.
    QCOMPARE(Codes(spy), (QList<P>{P(4, 2), P(8, 2), P(4, 8), P(8, 8)}));
    QVERIFY(f.slider->hasFocus());
  }

  void DisabledAndEmptySlidersIgnoreThePointer() {
    Fixture f;
    QVERIFY(f.Show());
    QSignalSpy spy(f.slider.get(), &Slider::scrolled);
    f.slider->setEnabled(false);
    // The thumb is a widget of its own that receives the pointer directly, so it has to be
    // disabled along with the slider.
    QVERIFY(!f.slider->thumb()->isEnabled());
    QTest::mouseClick(f.slider.get(), Qt::LeftButton, {}, QPoint(95, 12));
    QTest::mousePress(f.slider->thumb(), Qt::LeftButton, {}, QPoint(5, 10));
    QTest::mouseMove(f.slider->thumb(), QPoint(60, 10));
    QTest::mouseRelease(f.slider->thumb(), Qt::LeftButton, {}, QPoint(60, 10));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(f.slider->position(), 5);

    Slider empty(Qt::Horizontal, &f.window);
    // No scroll info was ever set, so there is no range to place a thumb in and the thumb stays
    // hidden.
    QVERIFY(empty.model().empty());
    QVERIFY(empty.thumb()->isHidden());
  }

  void AssistiveTechnologyReadsAndSetsTheValue() {
    Fixture f;
    QVERIFY(f.Show());
    // The interface belongs to Qt's accessibility cache, so the test must not delete it.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f.slider.get());
    QVERIFY(a);
    QCOMPARE(a->role(), QAccessible::Slider);
    QAccessibleValueInterface* v = a->valueInterface();
    QVERIFY(v);
    QCOMPARE(v->currentValue().toInt(), 5);
    QCOMPARE(v->maximumValue().toInt(), 10);
    // A value set this way must also move the thumb: 9 steps of 10 px put it at 90.
    v->setCurrentValue(9);
    QCOMPARE(f.slider->position(), 9);
    QCOMPARE(f.ThumbX(), 90);
  }

  void Screenshot() {
    QWidget window;
    ApplyPanelPalette(&window);
    window.resize(240, 150);
    // SetThumb is not called here, so the picture shows the thumb a slider has by itself.
    Slider a(Qt::Horizontal, &window), b(Qt::Horizontal, &window), c(Qt::Vertical, &window);
    a.setGeometry(10, 10, 180, 24);
    b.setGeometry(10, 50, 180, 24);
    c.setGeometry(205, 10, 24, 130);
    for (Slider* s : {&a, &b, &c}) {
      ScrollInfo info;
      info.mask = kScrollRange | kScrollPosition;
      info.maximum = 100;
      info.position = 30;
      QVERIFY(s->SetScrollInfo(info));
    }
    // The three sliders show three looks side by side: with a selection, disabled, and vertical.
    a.SetSelection(20, 60);
    b.setEnabled(false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    test::SaveScreenshot(&window, "slider");
  }
};

}  // namespace tamo

QTEST_MAIN(tamo::SliderTest)
#include "slider_test.moc"
