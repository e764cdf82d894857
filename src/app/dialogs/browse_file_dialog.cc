#include "app/dialogs/browse_file_dialog.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QVBoxLayout>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "app/dialogs/dialog_kit.h"
#include "app/dialogs/name_filters.h"
#include "ui/scale.h"
#include "ui/tbutton.h"
#include "ui/tooltip_manager.h"

namespace tamo {
namespace {

const QString kAskerName = QStringLiteral("tamoMissingFileAsker");

// The open-file dialog of "Locate file"; the chosen path, or none when it was cancelled.
std::optional<std::string> LocateMissingFile(QWidget* owner, const std::string& missing) {
  const QFileInfo info(FromUtf8(missing));
  const QString name = info.fileName();
  const QString folder =
      missing.find('/') == std::string::npos ? QDir::currentPath() : info.absolutePath();
  QPointer<QFileDialog> dialog = new QFileDialog(owner, QStringLiteral("Locate missing file"));
  dialog->setObjectName(QStringLiteral("locateMissingFile"));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setOption(QFileDialog::ReadOnly);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setDirectory(folder);
  QStringList filters;
  if (!name.isEmpty()) filters << name + QStringLiteral(" (") + name + QLatin1Char(')');
  filters << PictureNameFilters();
  dialog->setNameFilters(filters);
  dialog->selectNameFilter(filters.first());
  const bool accepted = dialog->exec() == QDialog::Accepted;
  std::optional<std::string> chosen;
  if (dialog && accepted && !dialog->selectedFiles().isEmpty()) {
    chosen = ToUtf8(dialog->selectedFiles().first());
  }
  delete dialog.data();
  return chosen;
}

class BrowseFileDialog : public QDialog {
 public:
  BrowseFileDialog(QWidget* owner, const std::string& missing) : QDialog(owner), missing_(missing) {
    setWindowTitle(QStringLiteral("Browse file"));
    setObjectName(QStringLiteral("browseFile"));
    ApplyDialogLook(this);
    const double s = UiScale(owner ? owner : this);
    auto* text = new QLabel(QStringLiteral("Can't find the image"), this);
    auto* path = new QLabel(FromUtf8(missing), this);
    path->setObjectName(QStringLiteral("path"));
    path->setWordWrap(true);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path->setMinimumWidth(ScaledUnits(360, s));
    TButton* locate =
        MakeDialogButton(QStringLiteral("Locate file"), kIdLocate, QStringLiteral("locate"), this);
    TButton* ignore =
        MakeDialogButton(QStringLiteral("Ignore"), kIdIgnore, QStringLiteral("ignore"), this);
    TButton* ignore_all = MakeDialogButton(QStringLiteral("Ignore All"), kIdIgnoreAll,
                                           QStringLiteral("ignoreAll"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(path);
    layout->addSpacing(ScaledUnits(6, s));
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (TButton* b : {locate, ignore, ignore_all}) row->addWidget(b);
    layout->addLayout(row);
    auto* tips = new TooltipManager(this);
    tips->Add(locate, QStringLiteral("Select a new location of the missing file"));
    tips->Add(ignore, QStringLiteral("Leave the current path to file in the workspace"));
    tips->Add(ignore_all, QStringLiteral("Ignore all missing files in the workspace"));

    connect(locate, &TButton::activated, this, [this] {
      if (std::optional<std::string> chosen = LocateMissingFile(this, missing_)) {
        answer_ = {MissingFileAnswer::kLocated, std::move(*chosen)};
        accept();
      }
      // Cancelled: back to the question.
    });
    connect(ignore, &TButton::activated, this, [this] {
      answer_ = {MissingFileAnswer::kIgnore, {}};
      accept();
    });
    connect(ignore_all, &TButton::activated, this, [this] {
      answer_ = {MissingFileAnswer::kIgnoreAll, {}};
      accept();
    });
    locate->setFocus();
  }

  // "Ignore" until a button says otherwise; closing the dialog ignores too.
  const MissingFileAnswer& answer() const { return answer_; }

 private:
  std::string missing_;
  MissingFileAnswer answer_;
};

MissingFileAnswer RunBrowseFileDialog(QWidget* owner, const std::string& missing,
                                      QPointer<BrowseFileDialog>* open = nullptr) {
  QPointer<BrowseFileDialog> dialog = new BrowseFileDialog(owner, missing);
  if (open) *open = dialog;
  dialog->exec();
  MissingFileAnswer answer;
  if (dialog) {
    answer = dialog->answer();
    delete dialog.data();
  }
  return answer;
}

// What the loader's thread and the user interface thread share about one owner's questions.
// The loader reads only the fields under the mutex; `open` and `owner` belong to the user
// interface thread.
struct AskerState {
  std::mutex mutex;
  std::condition_variable answered;
  QObject* host = nullptr;  // null once cancelled
  QThread* thread = nullptr;
  bool cancelled = false;
  uint64_t asked = 0;  // questions put so far
  uint64_t done = 0;   // the last question answered (or cancelled)
  MissingFileAnswer answer;
  QPointer<QWidget> owner;
  QPointer<BrowseFileDialog> open;
};

void CancelQuestions(const std::shared_ptr<AskerState>& state) {
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->cancelled = true;
    state->host = nullptr;
    state->done = state->asked;
  }
  state->answered.notify_all();
  if (state->open) state->open->reject();
}

// Shows question `number` on the user interface thread and hands its answer to the waiting
// loader. Only the shared state is used after the dialog: the owner may be gone by then.
void AnswerQuestion(std::shared_ptr<AskerState> state, uint64_t number,
                    const std::string& missing) {
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    if (state->cancelled || state->done >= number) return;
  }
  MissingFileAnswer answer = RunBrowseFileDialog(state->owner, missing, &state->open);
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    if (state->cancelled || state->done >= number) return;
    state->answer = std::move(answer);
    state->done = number;
  }
  state->answered.notify_all();
}

// Lives on the owner as a child object, so that the owner's end cancels the questions.
class AskerHost : public QObject {
 public:
  explicit AskerHost(QWidget* owner) : QObject(owner) {
    setObjectName(kAskerName);
    state_->host = this;
    state_->thread = owner->thread();
    state_->owner = owner;
  }
  ~AskerHost() override { CancelQuestions(state_); }

  const std::shared_ptr<AskerState>& state() const { return state_; }

 private:
  std::shared_ptr<AskerState> state_ = std::make_shared<AskerState>();
};

AskerHost* HostOf(QWidget* owner, bool create) {
  if (!owner) return nullptr;
  auto* host = owner->findChild<AskerHost*>(kAskerName, Qt::FindDirectChildrenOnly);
  if (!host && create) host = new AskerHost(owner);
  return host;
}

}  // namespace

MissingFileAnswer AskMissingFileDialog(QWidget* owner, const std::string& missing) {
  return RunBrowseFileDialog(owner, missing);
}

AskMissingFile MissingFileAsker(QWidget* owner) {
  AskerHost* host = HostOf(owner, true);
  if (!host) return {};
  bool cancelled;
  {
    std::lock_guard<std::mutex> lock(host->state()->mutex);
    cancelled = host->state()->cancelled;
  }
  // A new loader after a cancelled one asks again.
  if (cancelled) {
    delete host;
    host = HostOf(owner, true);
  }
  std::shared_ptr<AskerState> state = host->state();
  return [state](const std::string& missing) -> MissingFileAnswer {
    std::unique_lock<std::mutex> lock(state->mutex);
    if (state->cancelled) return {};
    const uint64_t number = ++state->asked;
    if (QThread::currentThread() == state->thread) {
      lock.unlock();
      AnswerQuestion(state, number, missing);
      lock.lock();
    } else {
      // Posted while the lock keeps the host from being cancelled, so the pointer is alive;
      // the call is dropped if the host goes before it runs, and its end cancels the wait.
      QObject* target = state->host;
      QMetaObject::invokeMethod(
          target, [state, number, missing] { AnswerQuestion(state, number, missing); },
          Qt::QueuedConnection);
      state->answered.wait(lock, [&] { return state->done >= number; });
    }
    if (state->cancelled) return {};
    return state->answer;
  };
}

void CancelMissingFileQuestions(QWidget* owner) {
  if (AskerHost* host = HostOf(owner, false)) CancelQuestions(host->state());
}

}  // namespace tamo
