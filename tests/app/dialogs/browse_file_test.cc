// "Browse file" with a real picture loader: a workspace whose pictures all moved asks once and
// finds the rest through the relocation it learned; cancelling "Locate missing file" returns
// to the question; "Ignore All" silences it; a pending question never keeps the loader from
// stopping.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

#include "app/dialogs/browse_file_dialog.h"
#include "dialog_fixture.h"
#include "imaging/resize/resampler.h"
#include "shell/picture_loader.h"
#include "tests/ui/screenshot.h"
#include "ui/tbutton.h"

namespace tamo {

// Runs a real `PictureLoader` against paths that do not exist and answers its questions as a user
// would. The loader gets its asker from `MissingFileAsker(&owner)`; the question appears as a
// dialog on the user interface thread, so the tests wait with QTRY macros, which keep events
// running. `OnWindow` handlers are armed before the loader starts and give the answers, while
// `QuestionCounter` watches how often the user is asked. At the end of a run, open questions are
// cancelled before the loader is stopped, so that it is not left waiting for an answer.
class BrowseFileTest : public QObject {
  Q_OBJECT

 private:
  // Loaded once for all tests and handed by reference to each loader.
  std::unique_ptr<ResamplerLibrary> resampler_;

  static void AddFromWorkspace(test::DialogFixture& fx, const std::vector<std::string>& paths) {
    for (const std::string& p : paths) {
      WorkspacePicture picture;
      picture.path = p;
      fx.list().AddPictureFromWorkspace(std::move(picture));
    }
    fx.list().AddPictureFromWorkspace();
  }
  // Polled by the tests as their sign that the loader is through. A picture whose file was ignored
  // also has to count as loaded, or `IgnoreAllSilencesTheQuestion` would time out.
  static bool AllLoaded(test::DialogFixture& fx) {
    for (int i = 0; i < fx.list().count(); ++i) {
      if (!fx.list().IsPictureLoaded(i)) return false;
    }
    return true;
  }
  // Counts the "Browse file" questions shown, each once.
  struct QuestionCounter {
    int count = 0;
    // Compared with the active dialog by address, so a question seen on many ticks counts once,
    // also when it becomes active again after "Locate missing file" was on top of it.
    QWidget* last = nullptr;
    QTimer timer;
    QuestionCounter() {
      QObject::connect(&timer, &QTimer::timeout, [this] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->objectName() == "browseFile" && w != last) {
          last = w;
          ++count;
        }
      });
      timer.start(5);
    }
  };

 private slots:
  // Qt Test calls this slot before the tests and skips them if it fails.
  void initTestCase() {
    Result<std::unique_ptr<ResamplerLibrary>> r = ResamplerLibrary::Load();
    QVERIFY2(r.ok(), r.ok() ? "" : r.error().message.c_str());
    resampler_ = std::move(*r);
  }

  void AMovedWorkspaceAsksOnceAndFindsTheRest() {
    test::DialogFixture fx;
    QVERIFY(fx.ok());
    std::vector<std::string> old_paths, new_paths;
    // The pictures are made only under Archive; the list gets the Photos paths, which are never
    // created.
    for (const char* name : {"a.png", "b.png", "c.png"}) {
      old_paths.push_back(fx.Path(std::string("Photos/2003/") + name));
      new_paths.push_back(fx.Path(std::string("Archive/2003/") + name));
      QVERIFY(test::MakePicture(new_paths.back()));
    }
    AddFromWorkspace(fx, old_paths);
    QWidget owner;
    QuestionCounter questions;
    bool cancelled_once = false, located = false;
    test::OnWindow("browseFile", [&](QWidget* ask) {
      QCOMPARE(ask->findChild<QLabel*>("path")->text(), QString::fromStdString(old_paths[0]));
      QCOMPARE(ask->findChild<TButton*>("locate")->toolTip(),
               QString("Select a new location of the missing file"));
      test::SaveScreenshot(ask, "browse_file");
      // The first round cancels the file dialog, the second picks the new place of a.png. Both
      // happen within one question, so the counter must still read 1.
      for (int attempt = 0; attempt < 2; ++attempt) {
        // Armed before the click on "locate" below, which may not return until the file dialog has
        // closed.
        test::OnWindow("locateMissingFile", [&, attempt](QWidget* window) {
          auto* locate = qobject_cast<QFileDialog*>(window);
          QCOMPARE(locate->windowTitle(), QString("Locate missing file"));
          // The first filter is the missing file's own name, ahead of the general picture filters.
          QCOMPARE(locate->nameFilters().first(), QString("a.png (a.png)"));
          QCOMPARE(locate->nameFilters().at(1).left(19), QString("All supported files"));
          if (attempt == 0) {
            locate->reject();
            cancelled_once = true;
            return;
          }
          locate->selectFile(QString::fromStdString(new_paths[0]));
          QPushButton* open =
              locate->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
          // Selecting a file may enable the button a little later, and a click on a disabled
          // button would do nothing.
          QTRY_VERIFY(open->isEnabled());
          QTest::mouseClick(open, Qt::LeftButton);
          located = true;
        });
        QTest::mouseClick(ask->findChild<TButton*>("locate"), Qt::LeftButton);
        // Cancelling "Locate missing file" comes back to the question.
        if (attempt == 0) QVERIFY(ask->isVisible());
      }
    });
    PictureLoader loader(fx.doc(), *resampler_, MissingFileAsker(&owner));
    loader.Start();
    // Waiting here also runs the events that show the question and drive the handlers. A plain
    // sleep would leave the loader without an answer.
    QTRY_VERIFY_WITH_TIMEOUT(AllLoaded(fx), 30000);
    CancelMissingFileQuestions(&owner);
    loader.Stop();
    QVERIFY(cancelled_once);
    QVERIFY(located);
    QCOMPARE(questions.count, 1);
    // Only a.png was located by hand. The move from Photos/2003 to Archive/2003 learned from it
    // must also have replaced the paths of b.png and c.png.
    QCOMPARE(fx.Paths(), new_paths);
    PictureList::ListLock lock = fx.list().LockList();
    for (int i = 0; i < 3; ++i) QCOMPARE(fx.list().At(i).picture_width, 64);
  }

  void IgnoreAllSilencesTheQuestion() {
    test::DialogFixture fx;
    QVERIFY(fx.ok());
    // Each file is in a folder of its own, so the single question can only be due to "Ignore All"
    // and not to a folder already dealt with.
    const std::vector<std::string> missing = {fx.Path("x/a.jpg"), fx.Path("y/b.jpg"),
                                              fx.Path("z/c.jpg")};
    AddFromWorkspace(fx, missing);
    QWidget owner;
    QuestionCounter questions;
    test::OnWindow("browseFile", [](QWidget* ask) {
      QTest::mouseClick(ask->findChild<TButton*>("ignoreAll"), Qt::LeftButton);
    });
    PictureLoader loader(fx.doc(), *resampler_, MissingFileAsker(&owner));
    loader.Start();
    // Workspace pictures stay in the list, with nothing known about them.
    QTRY_VERIFY_WITH_TIMEOUT(fx.list().IgnoreAllMissing() && AllLoaded(fx), 30000);
    CancelMissingFileQuestions(&owner);
    loader.Stop();
    // The first question is answered for all three files, and their paths stay as they were.
    QCOMPARE(questions.count, 1);
    QCOMPARE(fx.Paths(), missing);
  }

  void APendingQuestionNeverKeepsTheLoaderFromStopping() {
    test::DialogFixture fx;
    QVERIFY(fx.ok());
    QWidget owner;
    // Shown, then cancelled while it is up: the loader gets "Ignore" and stops.
    {
      AddFromWorkspace(fx, {fx.Path("gone/a.jpg")});
      bool shown = false;
      test::OnWindow("browseFile", [&](QWidget*) {
        shown = true;
        // Cancels from within the handler, while the dialog is up and the loader is waiting for
        // its answer.
        CancelMissingFileQuestions(&owner);
      });
      PictureLoader loader(fx.doc(), *resampler_, MissingFileAsker(&owner));
      loader.Start();
      QTRY_VERIFY(shown);
      loader.Stop();
      // The dialog itself may close a little after the loader has its answer, so this is waited
      // for.
      QTRY_VERIFY(!QApplication::activeModalWidget());
    }
    // Asked from another thread and cancelled before the user interface thread has even seen
    // the question.
    {
      AskMissingFile ask = MissingFileAsker(&owner);
      std::atomic<bool> answered{false};
      // Starts as `kLocated`, so the `kIgnore` expected below can only have come from the call.
      MissingFileAnswer answer{MissingFileAnswer::kLocated, "x"};
      std::jthread loader([&] {
        answer = ask("/nowhere/a.jpg");
        answered = true;
      });
      CancelMissingFileQuestions(&owner);
      // Joining blocks the user interface thread without running events, so the answer must reach
      // the other thread without help from this one. If it needed the event loop, the test would
      // hang here.
      loader.join();
      QVERIFY(answered);
      QCOMPARE(answer.kind, MissingFileAnswer::kIgnore);
      // A question already posted finds itself cancelled and shows nothing.
      QCoreApplication::processEvents();
      QVERIFY(!QApplication::activeModalWidget());
    }
    // Asked after the owner has gone.
    AskMissingFile orphan;
    {
      QWidget gone;
      // The asker is kept beyond the block, at whose end its owner is destroyed.
      orphan = MissingFileAsker(&gone);
    }
    MissingFileAnswer::Kind late = MissingFileAnswer::kLocated;
    // Joined at once, so `late` is written before it is read and needs no atomic.
    std::jthread([&] { late = orphan("/nowhere/b.jpg").kind; }).join();
    QCOMPARE(late, MissingFileAnswer::kIgnore);
  }
};

}  // namespace tamo

QTEST_MAIN(tamo::BrowseFileTest)
#include "browse_file_test.moc"
