// Add Folder on a real folder tree: the live count with and without sub-folders, the folder's
// own pictures added at once, the sub-folder scan under "Reading", and its Abort.
#include <QCheckBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QTest>
#include <QTreeView>
#include <optional>

#include "app/dialogs/add_folder_dialog.h"
#include "dialog_fixture.h"
#include "tests/ui/screenshot.h"
#include "ui/tbutton.h"

namespace tamo {

// Drives the blocking Add Folder dialog from steps that are queued before the call and run inside
// its event loop. Each test builds the same small tree, queues its steps with `WhenShown`, then
// calls `AddFolderDialog` and checks the returned count, the document's paths and its flags. A
// check that fails inside the steps leaves just the lambda, so `driven`, set as their last act,
// shows whether they ran to the end. The third test also holds the picture list's lock, to stop
// the scan at a known point.
class AddFolderTest : public QObject {
  Q_OBJECT

 private:
  // trip/A.JPG, trip/b.png, trip/notes.txt, trip/day2/c.gif, trip/day2/deeper/d.jpg
  static void MakeTrip(test::DialogFixture& fx) {
    QVERIFY(test::MakePicture(fx.Path("trip/A.JPG")));
    QVERIFY(test::MakePicture(fx.Path("trip/b.png")));
    test::WriteText(fx.Path("trip/notes.txt"), "not a picture");
    QVERIFY(test::MakePicture(fx.Path("trip/day2/c.gif")));
    QVERIFY(test::MakePicture(fx.Path("trip/day2/deeper/d.jpg")));
  }
  // Sets the tree's current index directly instead of clicking a row, so the row need not be
  // expanded or scrolled into view first.
  static void Select(QWidget* browser, const std::string& folder) {
    auto* tree = browser->findChild<QTreeView*>("folders");
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    tree->setCurrentIndex(model->index(QString::fromStdString(folder)));
  }
  static QString Status(QWidget* browser) { return browser->findChild<QLabel*>("status")->text(); }

 private slots:
  void CountsLiveAndAddsTheFolderAtOnce() {
    test::DialogFixture fx;
    QVERIFY(fx.ok());
    MakeTrip(fx);
    std::string last;
    bool driven = false;
    test::WhenShown([&] {
      QWidget* browser = test::WaitForWindow("addFolder");
      if (!browser) return;
      QCOMPARE(browser->windowTitle(), QString("Add Folders"));
      // One Add Folder at a time: a second one returns at once.
      std::string other;
      // Called while the outer `AddFolderDialog` is still waiting, so the 0 here comes from the
      // call being turned away, not from a user who added nothing.
      QCOMPARE(AddFolderDialog(nullptr, fx.doc(), other), 0);
      // `last` is empty at the start, so no folder is chosen yet: the count is zero and "add" is
      // disabled.
      QCOMPARE(Status(browser), QString("0 picture"));
      QVERIFY(!browser->findChild<TButton*>("add")->isEnabled());
      Select(browser, fx.Path("trip"));
      // Compared without waiting: the folder's own files, A.JPG and b.png, are counted as part of
      // the selection. The counts with sub-folders below use QTRY_COMPARE because they may arrive
      // later.
      QCOMPARE(Status(browser), QString("2 pictures were  found"));
      auto* subfolders = browser->findChild<QCheckBox*>("subfolders");
      QTest::mouseClick(subfolders, Qt::LeftButton);
      // The two in trip plus day2/c.gif and day2/deeper/d.jpg; notes.txt is not counted at any
      // depth.
      QTRY_COMPARE(Status(browser), QString("4 pictures were  found"));
      Select(browser, fx.Path("trip/day2/deeper"));
      QTRY_COMPARE(Status(browser), QString("1 picture was  found"));
      QTest::mouseClick(subfolders, Qt::LeftButton);
      Select(browser, fx.Path("trip/day2/deeper/.."));
      Select(browser, fx.Path("trip"));
      QCOMPARE(Status(browser), QString("2 pictures were  found"));
      QTest::mouseClick(browser->findChild<TButton*>("add"), Qt::LeftButton);
      driven = true;
    });
    // Blocks until the dialog closes, so the steps must be queued before this line.
    const int added = AddFolderDialog(nullptr, fx.doc(), last);
    QVERIFY(driven);
    QCOMPARE(added, 2);
    // The paths keep their letter case; the text file is not a picture.
    QCOMPARE(fx.Paths(), (std::vector<std::string>{fx.Path("trip/A.JPG"), fx.Path("trip/b.png")}));
    QCOMPARE(last, fx.Path("trip"));
    QVERIFY(fx.doc().workspace().flags().workspace_modified);
    QVERIFY(fx.doc().workspace().flags().full_rebuild_needed[kFullBuild]);
  }

  void ScansSubFoldersUnderReadingStartingAtTheLastFolder() {
    test::DialogFixture fx;
    QVERIFY(fx.ok());
    MakeTrip(fx);
    // A start folder given through `last` is selected by the dialog itself: the count is 2 below
    // without a call of `Select`.
    std::string last = fx.Path("trip");
    bool driven = false;
    test::WhenShown([&] {
      QWidget* browser = test::WaitForWindow("addFolder");
      if (!browser) return;
      QCOMPARE(Status(browser), QString("2 pictures were  found"));
      QTest::mouseClick(browser->findChild<QCheckBox*>("subfolders"), Qt::LeftButton);
      // Shown once the folder tree has been read as far as the start folder.
      auto* tree = browser->findChild<QTreeView*>("folders");
      QTRY_VERIFY(tree->visualRect(tree->currentIndex()).intersects(tree->viewport()->rect()));
      QTRY_COMPARE(Status(browser), QString("4 pictures were  found"));
      test::SaveScreenshot(browser, "add_folder");
      QTest::mouseClick(browser->findChild<TButton*>("add"), Qt::LeftButton);
      driven = true;
    });
    // All four are added, a folder's own pictures ahead of those of its sub-folders: trip, then
    // day2, then deeper.
    QCOMPARE(AddFolderDialog(nullptr, fx.doc(), last), 4);
    QVERIFY(driven);
    QCOMPARE(fx.Paths(), (std::vector<std::string>{fx.Path("trip/A.JPG"), fx.Path("trip/b.png"),
                                                   fx.Path("trip/day2/c.gif"),
                                                   fx.Path("trip/day2/deeper/d.jpg")}));
  }

  void AbortStopsTheScanAndDropsWhatItAdded() {
    test::DialogFixture fx;
    QVERIFY(fx.ok());
    MakeTrip(fx);
    std::string last = fx.Path("trip");
    // Holding the list keeps the scan at its first add until Abort has been pressed.
    std::optional<PictureList::ListLock> hold;
    bool driven = false;
    test::WhenShown([&] {
      QWidget* browser = test::WaitForWindow("addFolder");
      if (!browser) return;
      QTest::mouseClick(browser->findChild<QCheckBox*>("subfolders"), Qt::LeftButton);
      // Taken just before "add" is clicked, as the last point at which the list is certainly still
      // untouched by the scan.
      hold.emplace(fx.list().LockList());
      // Queued before the click on "add" below, since that click may not return until "Reading"
      // has closed. The inner steps then run from the event loop of that dialog.
      test::WhenShown([&] {
        QWidget* reading = test::WaitForWindow("reading");
        // If a check below returns early, this guard still gives the lock back. Without it the
        // scan would go on waiting for the list and the blocking calls could not end.
        auto release = qScopeGuard([&] { hold.reset(); });
        if (!reading) return;
        QCOMPARE(reading->windowTitle(), QString("Reading"));
        // The text stays at this value while the lock is held: trip's two pictures are found, but
        // no folder is finished.
        QTRY_COMPARE(reading->findChild<QLabel*>("progress")->text(),
                     QString("scanned 0 folders / found 2 pictures"));
        test::SaveScreenshot(reading, "add_folder_reading");
        // Abort is pressed while the scan is still held, and the lock is released only afterwards,
        // so the scan cannot finish normally before it learns of the abort.
        QTest::mouseClick(reading->findChild<TButton*>("abort"), Qt::LeftButton);
        release.dismiss();
        hold.reset();
        // The dialog goes by itself once the scan has ended.
        QTRY_VERIFY(!reading->isVisible());
        driven = true;
      });
      QTest::mouseClick(browser->findChild<TButton*>("add"), Qt::LeftButton);
    });
    QCOMPARE(AddFolderDialog(nullptr, fx.doc(), last), 0);
    QVERIFY(driven);
    QCOMPARE(fx.list().count(), 0);
    // The modified flag is set although the list is empty again: dropping the added pictures does
    // not take it back.
    QVERIFY(fx.doc().workspace().flags().workspace_modified);
  }
};

}  // namespace tamo

// Supplies `main` with a QApplication and runs the private slots as tests. The moc include after
// it is needed because the Q_OBJECT class is defined in a .cc file.
QTEST_MAIN(tamo::AddFolderTest)
#include "add_folder_test.moc"
