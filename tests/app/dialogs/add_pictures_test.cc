// Add Pictures on real files: the dialog's title, filters and "&Add", the preview panel's
// line for a picture, a text file and a file that only looks like a picture, "View picture",
// and the files chosen added in the order given.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <mutex>
#include <vector>

#include "app/dialogs/add_pictures_dialog.h"
#include "app/dialogs/fitted_picture.h"
#include "app/dialogs/preview_worker.h"
#include "dialog_fixture.h"
#include "tests/ui/screenshot.h"
#include "ui/preview_window.h"
#include "ui/tbutton.h"

namespace tamo {

// Checks the picture chooser at two levels. Two tests drive the real dialog through steps queued
// with `WhenShown`, one choosing files and one cancelling; the other two call the preview code
// directly, through `PreviewWorker` and `LoadFittedPicture`. Previews arrive some time after a
// selection, so the steps wait for the info line to change before they look at the pixmap or the
// "view" button. After the blocking call returns, the list and the workspace flags show what was
// really added.
class AddPicturesTest : public QObject {
  Q_OBJECT

 private:
  static QString Info(QWidget* dialog) { return dialog->findChild<QLabel*>("info")->text(); }

 private slots:
  void PreviewsTheSelectedFileAndAddsTheChosenInOrder() {
    test::DialogFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(test::MakePicture(fx.Path("photos/wide.png"), "300x200"));
    QVERIFY(test::MakePicture(fx.Path("photos/Small.JPG"), "50x40"));
    test::WriteText(fx.Path("photos/notes.txt"), "not a picture");
    test::WriteText(fx.Path("photos/fake.jpg"), "not a picture either");
    std::string last = fx.Path("photos");
    bool driven = false;
    test::WhenShown([&] {
      auto* dialog = test::WaitFor<QFileDialog>("addPictures");
      if (!dialog) return;
      QCOMPARE(dialog->windowTitle(), QString("Add pictures"));
      // The folder passed in `last` is where the dialog opens.
      QCOMPARE(dialog->directory().absolutePath(), QString::fromStdString(last));
      QVERIFY(dialog->nameFilters().first().startsWith("All supported files (*.jpg *.jpeg"));
      QCOMPARE(dialog->nameFilters().last(), QString("All files (*.*) (*.*)"));
      // The button keeps its standard role `Open` and only its text is changed, so it is looked up
      // by role.
      QPushButton* add = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
      QCOMPARE(add->text(), QString("&Add"));
      auto* view = dialog->findChild<TButton*>("view");
      auto* preview = dialog->findChild<QLabel*>("preview");

      dialog->selectFile(QString::fromStdString(fx.Path("photos/wide.png")));
      // This wait must come first: the pixmap and the button state checked below belong to the
      // same preview.
      QTRY_COMPARE(Info(dialog), QString("size: 300 x 200\n"));
      // Fitted into the 128 x 186 box without enlarging, both sides even.
      QCOMPARE(preview->pixmap().deviceIndependentSize().toSize(), QSize(128, 84));
      QVERIFY(view->isEnabled());
      test::SaveScreenshot(dialog, "add_pictures");

      QTest::mouseClick(view, Qt::LeftButton);
      // The picture window is opened beside the file dialog, which stays open, and its title is
      // waited for separately because it may be completed after the window is visible.
      QTRY_VERIFY(PreviewWindow::Current() && PreviewWindow::Current()->isVisible());
      QTRY_VERIFY2(PreviewWindow::Current()->windowTitle().startsWith(
                       "Tamo Preview - wide.png (300x200), zoom "),
                   qPrintable(PreviewWindow::Current()->windowTitle()));
      PreviewWindow::Current()->close();

      dialog->selectFile(QString::fromStdString(fx.Path("photos/notes.txt")));
      // Also checks that the earlier preview is cleared: both the pixmap and the enabled "view"
      // button of wide.png must go.
      QTRY_COMPARE(Info(dialog), QString("no picture\n"));
      QVERIFY(!view->isEnabled());
      QVERIFY(preview->pixmap().isNull());

      // Smaller than the box: shown, but nothing more to see in the picture window.
      dialog->selectFile(QString::fromStdString(fx.Path("photos/Small.JPG")));
      QTRY_COMPARE(Info(dialog), QString("size: 50 x 40\n"));
      QVERIFY(!view->isEnabled());

      // The name passes the picture filter, but the content is text, so the preview must judge by
      // reading the file and not by its extension.
      dialog->selectFile(QString::fromStdString(fx.Path("photos/fake.jpg")));
      QTRY_COMPARE(Info(dialog), QString("no picture\n"));
      QVERIFY(!view->isEnabled());

      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      // Typed into the name box, which then selects just these two.
      dialog->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(dialog));
      name->setFocus();
      QTRY_VERIFY(name->hasFocus());
      // Quotes separate several names in the box. The order is deliberately not alphabetical, so
      // that the comparison of paths after the dialog can tell the order given from a sorted one.
      name->setText("\"wide.png\" \"Small.JPG\"");
      QTRY_VERIFY(add->isEnabled());
      QTest::mouseClick(add, Qt::LeftButton);
      driven = true;
    });
    QCOMPARE(AddPicturesDialog(nullptr, fx.doc(), last), 2);
    QVERIFY(driven);
    QCOMPARE(fx.Paths(),
             (std::vector<std::string>{fx.Path("photos/wide.png"), fx.Path("photos/Small.JPG")}));
    QVERIFY(fx.doc().workspace().flags().workspace_modified);
    QVERIFY(fx.doc().workspace().flags().full_rebuild_needed[kFirstPageBuild]);
  }

  void ANewerPreviewRequestOvertakesAnOlderOne() {
    test::DialogFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(test::MakePicture(fx.Path("big.png"), "3000x2000"));
    QVERIFY(test::MakePicture(fx.Path("small.png"), "40x30"));
    // Guards `delivered`, which the worker's callback fills while the test reads it. Both are
    // declared before the worker, so they are destroyed after it and a late callback still finds
    // them.
    std::mutex mutex;
    std::vector<std::pair<uint64_t, QSize>> delivered;
    PreviewWorker worker([&](uint64_t request, FittedPicture picture) {
      std::lock_guard<std::mutex> lock(mutex);
      delivered.emplace_back(request, QSize(picture.width, picture.height));
    });
    const uint64_t big = worker.Request(fx.Path("big.png"), {128, 186}, FitRule::kEvenSides, 1);
    const uint64_t small = worker.Request(fx.Path("small.png"), {128, 186}, FitRule::kEvenSides, 1);
    // Request numbers rise, which is how a result can be recognised as overtaken.
    QVERIFY(small > big);
    QCOMPARE(worker.latest(), small);
    auto last = [&] {
      std::lock_guard<std::mutex> lock(mutex);
      // 0 stands for nothing delivered yet. It cannot be mistaken for `small`, which is greater
      // than another unsigned number and so at least 1.
      return delivered.empty() ? uint64_t{0} : delivered.back().first;
    };
    QTRY_COMPARE(last(), small);
    std::lock_guard<std::mutex> lock(mutex);
    // The big picture's result, overtaken while it was drawn, never follows the newer one.
    QVERIFY(delivered.size() <= 2);
    QCOMPARE(delivered.back().second, QSize(40, 30));
    for (const auto& [request, size] : delivered) {
      // `width` and `height` report the source picture's size, not the fitted one, so the big
      // picture gives 3000 x 2000 despite the 128 x 186 box.
      if (request == big) QCOMPARE(size, QSize(3000, 2000));
    }
  }

  void APhoneFileIsPreviewedUpright() {
    test::DialogFixture fx;
    QVERIFY(fx.ok());
    const std::string phone = fx.Path("phone.jpg");
    QVERIFY(test::MakePicture(phone, "30x40"));
    // Orientation 6 tells a viewer to turn the stored picture by a quarter, so the 30 x 40 file
    // must be reported as 40 x 30. With `-n` the tag is written as a number.
    QCOMPARE(
        std::system(
            ("/usr/bin/exiftool -q -overwrite_original -n -Orientation=6 '" + phone + "'").c_str()),
        0);
    FittedPicture picture = LoadFittedPicture(phone, {128, 186}, FitRule::kEvenSides, 1);
    QCOMPARE(QSize(picture.width, picture.height), QSize(40, 30));
    // The reported size alone could be swapped without turning the pixels, so the image itself
    // must be wider than high too.
    QVERIFY(picture.image.width() > picture.image.height());
  }

  void CancelAddsNothing() {
    test::DialogFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(test::MakePicture(fx.Path("photos/a.png")));
    std::string last = fx.Path("photos");
    test::WhenShown([&] {
      auto* dialog = test::WaitFor<QFileDialog>("addPictures");
      if (!dialog) return;
      dialog->selectFile(QString::fromStdString(fx.Path("photos/a.png")));
      // Escape is pressed with a file already selected, so a selection alone must neither add
      // anything nor mark the workspace as modified.
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QCOMPARE(AddPicturesDialog(nullptr, fx.doc(), last), 0);
    QCOMPARE(fx.list().count(), 0);
    QVERIFY(!fx.doc().workspace().flags().workspace_modified);
  }
};

}  // namespace tamo

QTEST_MAIN(tamo::AddPicturesTest)
#include "add_pictures_test.moc"
