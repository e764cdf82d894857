/*
 * Helpers for testing dialogs whose calls block until they are closed. Steps are put on timers
 * first, then the blocking call is made, and its event loop runs them. Both `WhenShown` and
 * `OnWindow` close what the steps leave open, so a failed check ends in a test failure and not in
 * a hang. `DialogFixture` adds a document in its own folder, and the file helpers fill that
 * folder.
 */
#include "dialog_fixture.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/folders.h"
#include "tests/metadata/tool_run.h"

namespace tamo::test {

// Looks by object name and needs the window visible. Waiting with `qWait` keeps events running, so
// the window can still appear meanwhile; after the timeout the result is null.
QWidget* WaitForWindow(const QString& name, int timeout_ms) {
  QDeadlineTimer deadline(timeout_ms);
  while (!deadline.hasExpired()) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == name && w->isVisible()) return w;
    }
    QTest::qWait(10);
  }
  return nullptr;
}

// A timer of 0 ms fires only once an event loop runs, which is normally that of the blocking call
// made next.
void WhenShown(std::function<void()> steps) {
  QTimer::singleShot(0, [steps = std::move(steps)] {
    steps();
    // A step that failed returns early: nothing may be left for the blocking call to wait on.
    CloseModals();
  });
}

void OnWindow(const QString& name, std::function<void(QWidget*)> steps, int timeout_ms) {
  auto* timer = new QTimer(qApp);
  // Shared because the lambda captures by copy, and its copy must stay usable after this function
  // has returned.
  auto deadline = std::make_shared<QDeadlineTimer>(timeout_ms);
  QObject::connect(timer, &QTimer::timeout, timer, [=] {
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == name && w->isVisible()) found = w;
    }
    if (!found && !deadline->hasExpired()) return;
    // Stopped before the steps run: they may start event loops of their own, in which a running
    // timer would call them again.
    timer->stop();
    timer->deleteLater();
    if (!found) {
      qWarning("no window %s was shown", qPrintable(name));
      return;
    }
    // The steps may destroy the window; the pointer then turns null and the cast below gives null
    // too.
    QPointer<QWidget> window = found;
    steps(found);
    if (auto* dialog = qobject_cast<QDialog*>(window.data()); dialog && dialog->isVisible()) {
      dialog->done(QDialog::Rejected);
    }
  });
  timer->start(5);
}

void CloseModals() {
  // Closing one dialog can uncover another beneath it, so this repeats until none is active. The
  // wait lets the blocked call of the closed dialog return first.
  while (QWidget* modal = QApplication::activeModalWidget()) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->done(QDialog::Rejected);
    } else {
      modal->close();
    }
    QTest::qWait(10);
  }
}

bool MakePicture(const std::string& path, const std::string& size) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // `convert` picks the format from the file's extension. The result is false if it fails, for
  // which the tests check.
  return testing::RunShell("/usr/bin/convert -size " + size + " gradient:red-blue " +
                           testing::Quote(path) + " 2>&1")
             .exit_code == 0;
}

void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

DialogFixture::DialogFixture() {
  Result<std::unique_ptr<GalleryDocument>> doc =
      GalleryDocument::Create(InstallationFolder(), dir() + "/gallery/");
  if (doc.ok()) doc_ = std::move(*doc);
}

std::vector<std::string> DialogFixture::Paths() {
  std::vector<std::string> paths;
  // Held over the count and the reads, so a loader or scan on another thread cannot change the
  // list between them.
  PictureList::ListLock lock = list().LockList();
  for (int i = 0; i < list().count(); ++i) paths.push_back(list().At(i).source_path);
  return paths;
}

}  // namespace tamo::test
