// The main window's side of a build: starting it (or asking it to stop), the look of the
// window while it runs, the result box, the overwrite question and opening the gallery.
#include <QMessageBox>
#include <QUrl>

#include "app/dialogs/ftp_upload_dialog.h"
#include "app/dialogs/overwrite_dialog.h"
#include "app/dialogs/upload_job_keeper.h"
#include "app/main_window.h"
#include "shell/build_preparation.h"
#include "ui/output_folder_bar.h"
#include "ui/tip_balloons.h"

namespace tamo {

void MainWindow::StartBuild(int request) {
  const BuildState before = runner_->state();
  if (before == BuildState::kIdle) {
    if (doc_->workspace().pictures().count() == 0) return;
    tips_->BuildStarted();
    SyncOutputFolder();
  }
  Status s = runner_->StartBuild(request);
  if (!s) {
    ShowError(QString::fromStdString(BuildFailureMessage(s.message())));
    return;
  }
  // The bar carries out its steps in order, so the build's first progress finds it ready.
  if (before == BuildState::kIdle) bar_->BeginProgress();
  UpdateCommandState();
}

void MainWindow::OnBuildStarted() {
  runner_->OnNotification({NotificationKind::kBuildStarted});
  SetBuildingLook(true);
  UpdateCommandState();
}

void MainWindow::OnBuildFinished(const Notification& n) {
  std::optional<BuildOutcome> outcome = runner_->OnNotification(n);
  bar_->EndProgress();
  SetBuildingLook(false);
  if (outcome) {
    if (outcome->result == BuildResult::kOk) last_gallery_enabled_ = true;
    if (outcome->result == BuildResult::kPreviewDone) last_gallery_enabled_ = false;
  }
  UpdateCommandState();
  if (!outcome) return;
  last_outcome_ = outcome;
  if (outcome->result == BuildResult::kFailed) {
    ShowError(QString::fromStdString(outcome->message));
  } else if (outcome->open_gallery) {
    OpenGallery();
  }
}

void MainWindow::OnOverwriteQuestion() {
  std::optional<std::string> path = runner_->PendingOverwrite();
  if (!path) return;
  runner_->AnswerOverwrite(AskOverwriteDialog(this, *path));
}

void MainWindow::FtpUploadCommand() {
  SyncOutputFolder();
  // The output folder and its subfolders as the gallery is built.
  const std::string& output = doc_->workspace().output_folder();
  UploadFolderList folders{output, UploadSubfolders(*doc_, output)};
  if (!upload_keeper_) upload_keeper_ = new UploadJobKeeper(this);
  ShowFtpUploadDialog(this, std::move(folders), *doc_, *upload_keeper_);
}

void MainWindow::OpenGallery() {
  const std::string page = runner_->GalleryPage();
  if (page.empty()) return;
  env_.open_url(QUrl::fromLocalFile(QString::fromStdString(page)));
}

}  // namespace tamo
