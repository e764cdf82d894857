// "FTP upload": edits the workspace's FTP settings, sends the built gallery to the server with
// the upload engine and shows the run's progress, its overwrite questions and the files that
// could not be sent. The engine's worker reports through a queue; each report wakes the dialog
// by a queued call, so the user interface thread never waits on the server. A close while a
// run is going aborts it and ends the dialog when the run has finished, or after two seconds
// at the latest, leaving a worker that is still busy to the UploadJobKeeper. User interface
// thread.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "publish/ftp_settings.h"
#include "publish/upload_report.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace tamo {

class FtpErrorsWindow;
class GalleryDocument;
class TButton;
class UploadJob;
class UploadJobKeeper;
struct ReportChannel;

// The folders a run sends: the output folder, then the subfolder names (below it) of the
// output roles placed in a subfolder.
struct UploadFolderList {
  std::string output_folder;
  std::vector<std::string> subfolders;
};

class FtpUploadDialog : public QDialog {
  Q_OBJECT

 public:
  // `settings` is the workspace's record (password scrambled); `password` the clear password
  // known for it (from the record or the secret store); Help opens a page of the help under
  // `installation_folder`.
  FtpUploadDialog(QWidget* owner, UploadFolderList folders, const FtpSettings& settings,
                  std::string password, UploadJobKeeper& keeper, std::string installation_folder);
  ~FtpUploadDialog() override;

  // The working copy as the dialog ended: the fields and the four flags of the check boxes.
  // Its password field is not used; see password().
  const FtpSettings& settings() const { return copy_; }
  const std::string& password() const { return password_; }
  bool ok_pressed() const { return ok_pressed_; }
  bool uploading() const { return uploading_; }
  FtpErrorsWindow* errors_window() const { return errors_; }

 signals:
  // A run ended with this result code (after the dialog went back to idle).
  void uploadFinished(int result);

 protected:
  void reject() override;  // Esc, the close box
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void FillControls();
  void ReadControls();
  void StartRun();
  void Abort();
  void RequestClose(bool ok);
  void OnCloseTimer();
  void ForceClose();
  void DrainReports();
  void HandleReport(const UploadReport& report);
  void Finish(int result);
  void SetStatus(const QString& text);
  void SetRunControls(bool running);

  UploadFolderList folders_;
  FtpSettings copy_;
  std::string password_;
  UploadJobKeeper& keeper_;
  std::string installation_folder_;

  std::shared_ptr<UploadJob> job_;
  std::shared_ptr<ReportChannel> channel_;
  uint32_t job_id_ = 0;
  bool uploading_ = false;
  bool aborting_ = false;
  bool close_requested_ = false;
  bool ok_pressed_ = false;
  bool draining_ = false;
  QElapsedTimer close_clock_;
  QTimer close_timer_;
  uint64_t total_bytes_ = 0;
  uint64_t total_kb_ = 0;
  uint64_t done_bytes_ = 0;
  uint64_t file_count_ = 0;
  QString errors_list_;
  QPointer<QDialog> question_;

  QLineEdit* server_ = nullptr;
  QLineEdit* remote_ = nullptr;
  QLineEdit* port_ = nullptr;
  QCheckBox* passive_ = nullptr;
  QLineEdit* user_ = nullptr;
  QLineEdit* password_box_ = nullptr;
  QCheckBox* remember_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* kilobytes_ = nullptr;
  QProgressBar* progress_ = nullptr;
  TButton* upload_ = nullptr;
  TButton* abort_ = nullptr;
  TButton* ok_ = nullptr;
  TButton* cancel_ = nullptr;
  TButton* help_ = nullptr;
  QCheckBox* overwrite_ = nullptr;
  QCheckBox* delete_aborted_ = nullptr;
  FtpErrorsWindow* errors_ = nullptr;
};

// Stores what the dialog ended with into `stored` when it ended with OK and a field, the
// password or a flag differs: normalised, the password scrambled into the record. True when
// the record changed. A port shown as 21 for a record holding 0 is no change.
bool StoreFtpDialogSettings(FtpSettings& stored, FtpSettings copy, const std::string& password,
                            bool ok_pressed);

// Runs the dialog over the document's FTP settings and, after OK with a change, stores them,
// keeps or forgets the password in the desktop secret store as "Remember password" says, and
// marks the workspace modified. The password never goes into a file.
void ShowFtpUploadDialog(QWidget* owner, UploadFolderList folders, GalleryDocument& doc,
                         UploadJobKeeper& keeper);

}  // namespace tamo
