// The overwrite question and the "Reading" dialog, driven by real clicks and keys.
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "app/dialogs/overwrite_dialog.h"
#include "app/dialogs/reading_dialog.h"
#include "dialog_fixture.h"
#include "tests/ui/screenshot.h"
#include "ui/tbutton.h"

namespace tamo {

// Drives two modal dialogs with real clicks and keys and checks what they hand back. In both slots
// the steps are queued first and then run inside the blocking call that follows. The overwrite
// question is opened anew for each table row and returns its answer with the state of its box; the
// reading dialog is one object whose signal, flag and visibility are watched while it is up.
class QuestionsTest : public QObject {
  Q_OBJECT

 private slots:
  void OverwriteAnswersFollowTheButtonAndTheBox() {
    struct Case {
      const char* name;
      const char* button;  // nullptr: Esc closes the dialog
      bool tick;
      OverwriteAnswer answer;
    } cases[] = {
        {"Yes", "yes", false, OverwriteAnswer::kYes},
        {"NO", "no", false, OverwriteAnswer::kNo},
        {"Yes to all", "yesToAll", false, OverwriteAnswer::kYesToAll},
        {"Always overwrite with Yes", "yes", true, OverwriteAnswer::kYes},
        {"closing answers NO", nullptr, false, OverwriteAnswer::kNo},
        {"closing keeps the box", nullptr, true, OverwriteAnswer::kNo},
    };
    const std::string path = "/tmp/gallery/images/lake.jpg";
    bool first = true;
    for (const Case& c : cases) {
      // A failed check inside the steps leaves just the lambda, not the slot. This flag, set at
      // the very end, carries the failure out to where the row's name can be reported.
      bool driven = false;
      test::WhenShown([&] {
        QWidget* dialog = test::WaitForWindow("overwrite");
        // Without a dialog to drive, anything modal is closed so that the blocking call can
        // return.
        if (!dialog) return test::CloseModals();
        QCOMPARE(dialog->windowTitle(), QString("Overwrite file ?"));
        QCOMPARE(dialog->findChild<QLabel*>("path")->text(), QString::fromStdString(path));
        if (first) test::SaveScreenshot(dialog, "overwrite_question");
        if (c.tick) QTest::mouseClick(dialog->findChild<QCheckBox*>("always"), Qt::LeftButton);
        if (c.button) {
          QTest::mouseClick(dialog->findChild<TButton*>(c.button), Qt::LeftButton);
        } else {
          QTest::keyClick(dialog, Qt::Key_Escape);
        }
        driven = true;
      });
      const OverwriteReply reply = AskOverwriteDialog(nullptr, path);
      QVERIFY2(driven, c.name);
      QVERIFY2(reply.answer == c.answer, c.name);
      // The box is reported apart from the answer: in the last row it is ticked and Esc still
      // gives kNo, with always_overwrite true.
      QVERIFY2(reply.always_overwrite == c.tick, c.name);
      first = false;
    }
  }

  void ReadingReportsAbortAndStaysUntilTheWorkEnds() {
    ReadingDialog reading(nullptr, "Loading in progress...");
    // The spy has to be connected before the dialog runs, or the first request would go uncounted.
    QSignalSpy aborts(&reading, &ReadingDialog::abortRequested);
    test::WhenShown([&] {
      QVERIFY(test::WaitForWindow("reading"));
      reading.SetProgressText("Loaded pictures 3 / 12");
      QCOMPARE(reading.findChild<QLabel*>("text")->text(), QString("Loading in progress..."));
      test::SaveScreenshot(&reading, "reading");
      QTest::mouseClick(reading.findChild<TButton*>("abort"), Qt::LeftButton);
      QCOMPARE(aborts.count(), 1);
      QVERIFY(reading.aborted());
      // Esc and Abort only ask; the work decides when the dialog goes.
      QTest::keyClick(&reading, Qt::Key_Escape);
      QVERIFY(reading.isVisible());
      QCOMPARE(aborts.count(), 1);
      // This ends exec() below; neither the Abort click nor Esc has done so by now.
      reading.Finish();
    });
    reading.exec();
    QVERIFY(!reading.isVisible());
    QCOMPARE(reading.windowTitle(), QString("Reading"));
  }
};

}  // namespace tamo

QTEST_MAIN(tamo::QuestionsTest)
#include "questions_test.moc"
