// The output folder bar: layout, browse button, and progress reported from another thread.
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <semaphore>
#include <thread>

#include "screenshot.h"
#include "ui/app_colors.h"
#include "ui/output_folder_bar.h"
#include "ui/scale.h"
#include "ui/tbutton.h"

namespace tamo {

class FolderBarTest : public QObject {
  Q_OBJECT

 private slots:
  void LayoutFollowsTheWidthAndBrowseAsksTheWindow() {
    QWidget window;
    ApplyPanelPalette(&window);
    window.resize(600, 60);
    const double s = UiScale(&window);
    OutputFolderBar bar("/home/me/Pictures/Tamo/output", s, &window);
    bar.setGeometry(10, 10, 500, bar.sizeHint().height());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Expected places come from the window's own scale, so the test holds on any display. At scale
    // 1 the edit is 450 wide and the button starts at 460.
    QCOMPARE(bar.edit()->width(), 500 - ScaledUnits(50, s));
    QCOMPARE(bar.edit()->height(), ScaledUnits(20, s));
    QCOMPARE(bar.browse_button()->x(), 500 - ScaledUnits(40, s));
    QCOMPARE(bar.browse_button()->command_id(), 40011);
    QCOMPARE(bar.edit()->accessibleDescription(),
             QString("Edit Output Folder where Gallery will be created "));

    QSignalSpy browse(&bar, &OutputFolderBar::browseRequested);
    QTest::mouseClick(bar.browse_button(), Qt::LeftButton);
    QCOMPARE(browse.count(), 1);

    // A resize must lay both parts out again and leave the folder alone: at scale 1 the edit
    // shrinks to 250 and the button moves to 260.
    bar.resize(300, bar.height());
    QCOMPARE(bar.edit()->width(), 300 - ScaledUnits(50, s));
    QCOMPARE(bar.browse_button()->x(), 300 - ScaledUnits(40, s));
    QCOMPARE(bar.folder(), QString("/home/me/Pictures/Tamo/output"));
    test::SaveScreenshot(&window, "output_folder_bar");
  }

  void ProgressFromAnotherThreadRunsOnTheUiThreadInOrder() {
    QWidget window;
    ApplyPanelPalette(&window);
    window.resize(520, 40);
    OutputFolderBar bar("/home/me/Pictures/Tamo/output", UiScale(&window), &window);
    bar.setGeometry(0, 4, 520, bar.sizeHint().height());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Starts at 0, so the worker stops after reporting 45 and the main thread can look at a
    // half-finished run without racing it.
    std::binary_semaphore go_on(0);
    std::jthread build([&] {
      bar.BeginProgress();
      for (int p = 0; p <= 45; p += 15) bar.SetProgress(p);
      go_on.acquire();
      bar.SetProgress(250);  // clamped
      bar.EndProgress();
    });
    // Nothing happens on the worker: the steps wait for the user interface thread.
    QTRY_VERIFY(bar.in_progress());
    QTRY_COMPARE(bar.percent(), 45);
    QVERIFY(bar.edit()->isReadOnly());
    // While the window is disabled for the build the bar still shows the progress.
    bar.setEnabled(false);
    test::SaveScreenshot(&window, "output_folder_bar_progress");
    go_on.release();
    build.join();
    // The join only proves that the worker has made its calls. The wait here runs the event loop
    // until the queued 250 and the end have been carried out.
    QTRY_VERIFY(!bar.in_progress());
    // Ending the run leaves the last percentage in place, so the clamped 100 can still be read.
    QCOMPARE(bar.percent(), 100);
    bar.setEnabled(true);
    QVERIFY(!bar.edit()->isReadOnly());

    // A progress report without a running build is ignored.
    bar.SetProgress(60);
    QCOMPARE(bar.percent(), 100);
    QVERIFY(!bar.in_progress());
  }

  void StepsQueuedFromAWorkerWaitForTheEventLoop() {
    QWidget window;
    OutputFolderBar bar("/tmp/out", 1.0, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The thread is joined before the event loop runs again, so both steps are queued but neither
    // has taken effect when the next line looks.
    std::jthread([&] {
      bar.BeginProgress();
      bar.SetProgress(30);
    }).join();
    QVERIFY(!bar.in_progress());
    // The order matters here: a 30 handled ahead of its begin would be ignored, and this wait
    // would time out.
    QTRY_COMPARE(bar.percent(), 30);
    QVERIFY(bar.in_progress());
    bar.EndProgress();  // from the user interface thread: at once
    QVERIFY(!bar.in_progress());
  }
};

}  // namespace tamo

// Supplies main with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(tamo::FolderBarTest)
#include "folder_bar_test.moc"
