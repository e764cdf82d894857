/*
 * Runs one upload at a time from a modal dialog and hands the edited settings back to the gallery
 * document. StartRun turns the controls into a request for a worker, whose reports come back
 * through a ReportChannel to DrainReports and HandleReport on the user interface thread, until
 * Finish restores the idle state. Closing during a run first aborts it and waits a short while for
 * Finish; after that ForceClose leaves the worker to the keeper. ShowFtpUploadDialog wraps it all,
 * and stores the result only when OK was pressed and something changed.
 */
#include "app/dialogs/ftp_upload_dialog.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>

#include "app/dialogs/dialog_kit.h"
#include "app/dialogs/ftp_errors_window.h"
#include "app/dialogs/ftp_overwrite_question.h"
#include "app/dialogs/upload_job_keeper.h"
#include "document/storage/gallery_document.h"
#include "platform/help_topics.h"
#include "publish/password_store.h"
#include "publish/upload_job.h"
#include "publish/upload_request_check.h"
#include "ui/scale.h"
#include "ui/tbutton.h"
#include "ui/tooltip_manager.h"

namespace tamo {

// The path from a run's worker to its dialog: the worker queues each report and wakes the
// dialog with a queued call on `waker`, an object of the user interface thread. The worker
// holds the channel as long as it runs, so the waker outlives every wake-up; a dialog that is
// gone has cleared `on_ready`, and its reports are dropped.
struct ReportChannel {
  // The waker belongs to the thread that builds the channel, which makes that the thread where
  // queued calls on it run.
  ReportChannel() : waker(new QObject) {}
  // The last share may be dropped on the worker's thread, where deleting the waker directly would
  // be wrong; deleteLater leaves that to the waker's own thread.
  ~ReportChannel() { waker->deleteLater(); }
  ReportChannel(const ReportChannel&) = delete;
  ReportChannel& operator=(const ReportChannel&) = delete;

  // The worker pushes here and DrainReports pops.
  UploadReportQueue queue;
  QObject* waker;
  std::function<void()> on_ready;  // user interface thread only
};

namespace {

// Tags every run's reports; a report of an older run never matches the current value.
std::atomic<uint32_t> g_upload_ids{0};

// Byte counts are scaled to this fixed range, because the bar takes int values and a total in
// bytes may exceed an int.
constexpr int kProgressRange = 65535;
// How often the countdown in the status line is redrawn while a close waits for the aborted run.
constexpr int kCloseTickMs = 100;
// How long a close waits for the run to finish before ForceClose leaves it behind.
constexpr int kCloseGraceMs = 2000;

const QColor kProgressBarColor{0x59, 0x59, 0x74};

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The printf form of a status text, filled in.
template <typename... Args>
QString Format(std::string_view format, Args... args) {
  // The std::string supplies the terminating zero that a string_view lacks. The arguments pass
  // through C varargs, so their types must match the format's conversions exactly; callers cast to
  // int for that reason.
  return QString::asprintf(std::string(format).c_str(), args...);
}

// Stores as much of `text` as the field holds, cut at a whole character.
void SetFieldFitting(std::span<char> field, QString text) {
  while (!SetFieldText(field, ToUtf8(text)).ok() && !text.isEmpty()) text.chop(1);
}

QLineEdit* MakeEdit(const QString& name, int max_length, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setMaxLength(max_length);
  return edit;
}

}  // namespace

// Works on its own copy of the settings, so edits do not touch the caller's record; only
// StoreFtpDialogSettings writes them back.
FtpUploadDialog::FtpUploadDialog(QWidget* owner, UploadFolderList folders,
                                 const FtpSettings& settings, std::string password,
                                 UploadJobKeeper& keeper, std::string installation_folder)
    : QDialog(owner),
      folders_(std::move(folders)),
      copy_(settings),
      password_(std::move(password)),
      keeper_(keeper),
      installation_folder_(std::move(installation_folder)) {
  setWindowTitle(QStringLiteral("FTP upload"));
  setObjectName(QStringLiteral("ftpUpload"));
  setModal(true);
  ApplyDialogLook(this);
  job_id_ = ++g_upload_ids;
  // An unset port is shown as the default; StoreFtpDialogSettings turns an untouched default back
  // into 0.
  if (copy_.port == 0) copy_.port = kFtpDefaultPort;
  NormaliseFtpSettings(copy_);
  BuildControls();
  FillControls();
  close_timer_.setInterval(kCloseTickMs);
  // The timer stays stopped until RequestClose has to wait for a run.
  connect(&close_timer_, &QTimer::timeout, this, &FtpUploadDialog::OnCloseTimer);
}

FtpUploadDialog::~FtpUploadDialog() {
  // The callback holds a plain `this`, and the worker may keep the channel alive longer than the
  // dialog, so it must be cleared before the members go.
  if (channel_) channel_->on_ready = nullptr;
  // A dialog ended from outside during a run (its owner closing) stops the run: nobody is
  // left to answer its questions. The worker finishes on its own; the keeper lets it go then.
  if (job_) {
    if (!job_->finished()) AbortUpload(*job_);
    keeper_.Keep(std::move(job_));
  }
}

// Creates the controls without values; FillControls must follow, and it relies on every pointer
// set here.
void FtpUploadDialog::BuildControls() {
  const double s = UiScale(parentWidget() ? parentWidget() : this);
  auto* layout = new QVBoxLayout(this);

  auto* server_box = new QGroupBox(QStringLiteral("FTP server"), this);
  auto* server_grid = new QGridLayout(server_box);
  // The length limit counts UTF-16 units, but ReadControls stores UTF-8, where a character can
  // take several bytes. SetFieldFitting trims whatever is then too long for the field.
  server_ = MakeEdit(QStringLiteral("server"), 127, server_box);
  remote_ = MakeEdit(QStringLiteral("remoteDirectory"), 511, server_box);
  port_ = MakeEdit(QStringLiteral("port"), 5, server_box);
  port_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), port_));
  port_->setMaximumWidth(ScaledUnits(60, s));
  passive_ = new QCheckBox(QStringLiteral("Passive mode"), server_box);
  passive_->setObjectName(QStringLiteral("passive"));
  passive_->setLayoutDirection(Qt::RightToLeft);  // the text on the left of the box
  server_grid->addWidget(new QLabel(QStringLiteral("Server name"), server_box), 0, 0);
  server_grid->addWidget(server_, 0, 1, 1, 3);
  server_grid->addWidget(new QLabel(QStringLiteral("Remote directory"), server_box), 1, 0);
  server_grid->addWidget(remote_, 1, 1, 1, 3);
  server_grid->addWidget(new QLabel(QStringLiteral("Port"), server_box), 2, 0);
  server_grid->addWidget(port_, 2, 1);
  server_grid->addWidget(passive_, 2, 3, Qt::AlignRight);
  layout->addWidget(server_box);

  auto* login_box = new QGroupBox(QStringLiteral("FTP login"), this);
  auto* login_grid = new QGridLayout(login_box);
  user_ = MakeEdit(QStringLiteral("user"), 127, login_box);
  password_box_ = MakeEdit(QStringLiteral("password"), 127, login_box);
  password_box_->setEchoMode(QLineEdit::Password);
  remember_ = new QCheckBox(QStringLiteral("Remember password"), login_box);
  remember_->setObjectName(QStringLiteral("remember"));
  login_grid->addWidget(new QLabel(QStringLiteral("User name"), login_box), 0, 0);
  login_grid->addWidget(user_, 0, 1);
  login_grid->addWidget(new QLabel(QStringLiteral("Password"), login_box), 1, 0);
  login_grid->addWidget(password_box_, 1, 1);
  login_grid->addWidget(remember_, 2, 1);
  layout->addWidget(login_box);

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("status"));
  status_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // One line: the file-start text's second line stays out of sight, as the status line is
  // meant to show one line.
  status_->setFixedHeight(status_->fontMetrics().height() + ScaledUnits(2, s));
  status_->setMinimumWidth(ScaledUnits(340, s));
  kilobytes_ = new QLabel(this);
  kilobytes_->setObjectName(QStringLiteral("kilobytes"));
  kilobytes_->setAlignment(Qt::AlignHCenter);
  kilobytes_->setFixedHeight(kilobytes_->fontMetrics().height() + ScaledUnits(2, s));
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("progress"));
  progress_->setTextVisible(false);
  progress_->setRange(0, kProgressRange);
  progress_->setValue(0);
  QPalette bar = progress_->palette();
  bar.setColor(QPalette::Highlight, kProgressBarColor);
  progress_->setPalette(bar);
  progress_->setFixedHeight(ScaledUnits(14, s));
  layout->addWidget(status_);
  layout->addWidget(kilobytes_);
  layout->addWidget(progress_);

  overwrite_ = new QCheckBox(QStringLiteral("Overwrite existing files"), this);
  overwrite_->setObjectName(QStringLiteral("overwrite"));
  // This box is hidden and in no layout, yet it carries kFtpDeleteIfAborted from FillControls to
  // ReadControls. Without it the flag would need another way to survive the dialog and reach the
  // request.
  delete_aborted_ = new QCheckBox(QStringLiteral("Delete uploaded files if aborted by user"), this);
  delete_aborted_->setObjectName(QStringLiteral("deleteIfAborted"));
  delete_aborted_->setVisible(false);
  layout->addWidget(overwrite_);

  upload_ = MakeDialogButton(QStringLiteral("Upload"), 1002, QStringLiteral("upload"), this);
  abort_ = MakeDialogButton(QStringLiteral("Abort"), 1003, QStringLiteral("abort"), this);
  ok_ = MakeDialogButton(QStringLiteral("OK"), kIdOk, QStringLiteral("ok"), this);
  cancel_ = MakeDialogButton(QStringLiteral("Cancel"), kIdCancel, QStringLiteral("cancel"), this);
  help_ = MakeDialogButton(QStringLiteral("Help"), kIdHelp, QStringLiteral("help"), this);
  auto* row = new QHBoxLayout;
  // Upload and Abort share one place; one of them is shown.
  row->addWidget(upload_);
  row->addWidget(abort_);
  row->addStretch();
  row->addWidget(ok_);
  row->addWidget(cancel_);
  row->addWidget(help_);
  layout->addLayout(row);
  abort_->setVisible(false);
  abort_->setEnabled(false);

  auto* tips = new TooltipManager(this);
  tips->Add(server_, QStringLiteral("FTP server name (ftp.example.com)"));
  tips->Add(remote_, QStringLiteral("Directory on the FTP server"));
  tips->Add(port_, QStringLiteral("FTP server port. Default value is 21"));
  tips->Add(passive_, QStringLiteral(
                          "Use passive FTP mode (useful when your computer is behind a firewall)"));
  tips->Add(user_, QStringLiteral("User name for FTP server access"));
  tips->Add(password_box_, QStringLiteral("Password"));
  tips->Add(remember_, QStringLiteral("Remember pasword"));
  tips->Add(upload_, QStringLiteral("Upload to FTP server your gallery"));
  tips->Add(abort_, QStringLiteral("Abort uploading your gallery to FTP"));
  tips->Add(ok_, QStringLiteral("Close FTP upload dialog and save FTP settings"));
  tips->Add(cancel_, QStringLiteral("Close FTP upload dialog.\nNo settings will be saved"));
  tips->Add(help_, QStringLiteral("Show Help Page for this Dialog"));
  tips->Add(overwrite_,
            QStringLiteral("Overwrite if the file already exists in the remote directory"));
  tips->Add(delete_aborted_,
            QStringLiteral("Delete uploaded files if uploading was aborted by user"));

  connect(upload_, &TButton::activated, this, [this] { StartRun(); });
  connect(abort_, &TButton::activated, this, [this] { Abort(); });
  connect(ok_, &TButton::activated, this, [this] { RequestClose(true); });
  connect(cancel_, &TButton::activated, this, [this] { RequestClose(false); });
  connect(help_, &TButton::activated, this, [this] {
    QDesktopServices::openUrl(QUrl(FromUtf8(HelpTopicUrl(installation_folder_, "ftp.htm"))));
  });

  // Created once as a child of this dialog and reused by every run; Finish fills and shows it when
  // files failed.
  errors_ = new FtpErrorsWindow(this);
  errors_->hide();
}

// The counterpart of ReadControls: a setting added to one must be added to the other, or it is
// lost when the dialog closes.
void FtpUploadDialog::FillControls() {
  server_->setText(FromUtf8(std::string(FieldText(copy_.server))));
  remote_->setText(FromUtf8(std::string(FieldText(copy_.remote_directory))));
  port_->setText(QString::number(copy_.port));
  user_->setText(FromUtf8(std::string(FieldText(copy_.user_name))));
  password_box_->setText(FromUtf8(password_));
  passive_->setChecked(copy_.flags & kFtpPassive);
  remember_->setChecked(copy_.flags & kFtpRememberPassword);
  overwrite_->setChecked(copy_.flags & kFtpOverwriteExisting);
  delete_aborted_->setChecked(copy_.flags & kFtpDeleteIfAborted);
}

// Brings copy_ and password_ up to date with the controls. It runs before each run and before each
// regular close, so the caller sees the last edits even when the dialog is rejected. An empty port
// field reads as 0.
void FtpUploadDialog::ReadControls() {
  SetFieldFitting(copy_.server, server_->text());
  SetFieldFitting(copy_.remote_directory, remote_->text());
  SetFieldFitting(copy_.user_name, user_->text());
  password_ = ToUtf8(password_box_->text());
  // Digits only; the number is kept in 16 bits.
  copy_.port = static_cast<uint16_t>(port_->text().toULongLong() & 0xFFFF);
  // Changes just the given bit, so flags that have no control here keep their values.
  auto flag = [this](uint32_t bit, bool on) {
    copy_.flags = on ? copy_.flags | bit : copy_.flags & ~bit;
  };
  flag(kFtpPassive, passive_->isChecked());
  flag(kFtpRememberPassword, remember_->isChecked());
  flag(kFtpOverwriteExisting, overwrite_->isChecked());
  flag(kFtpDeleteIfAborted, delete_aborted_->isChecked());
}

// Cancel stays enabled during a run because it then means abort and close. The text fields also
// stay editable: StartRun has already read them, so edits made meanwhile wait for the next
// ReadControls.
void FtpUploadDialog::SetRunControls(bool running) {
  upload_->setVisible(!running);
  upload_->setEnabled(!running);
  abort_->setVisible(running);
  abort_->setEnabled(running);
  ok_->setEnabled(!running);
  cancel_->setEnabled(true);
  for (QCheckBox* box : {overwrite_, passive_, delete_aborted_}) box->setEnabled(!running);
}

// Starts a run and returns at once; everything after that arrives as reports. The controls are
// read and normalised first, since the request is built from copy_ and not from the widgets.
void FtpUploadDialog::StartRun() {
  if (uploading_) return;
  SetRunControls(true);
  ReadControls();
  NormaliseFtpSettings(copy_);
  errors_list_.clear();
  aborting_ = false;
  close_requested_ = false;
  total_bytes_ = total_kb_ = done_bytes_ = file_count_ = 0;
  // A fresh id makes DrainReports drop any report that carries an earlier run's id.
  job_id_ = ++g_upload_ids;

  // A worker of an earlier run may still hold the old channel, so its callback is cleared before
  // the new channel takes over.
  if (channel_) channel_->on_ready = nullptr;
  channel_ = std::make_shared<ReportChannel>();
  channel_->on_ready = [this] { DrainReports(); };

  UploadRequest request;
  request.server = FieldText(copy_.server);
  request.port = copy_.port;
  request.user = FieldText(copy_.user_name);
  request.password = password_;
  request.remote_directory = FieldText(copy_.remote_directory);
  request.overwrite = copy_.flags & kFtpOverwriteExisting;
  request.passive = copy_.flags & kFtpPassive;
  request.delete_sent_on_abort = copy_.flags & kFtpDeleteIfAborted;
  request.output_folder = folders_.output_folder;
  request.subfolders = folders_.subfolders;
  request.job_id = job_id_;
  // Called by the worker. The captured share keeps the channel and its waker alive for as long as
  // the worker holds this callback. The report is pushed before the wake-up is posted, so the
  // wake-up finds it in the queue.
  request.on_report = [channel = channel_](const UploadReport& report) {
    channel->queue.Push(report);
    // The wake-up holds no share of the channel: a wake-up left pending when the program
    // ends must not be the one to destroy it.
    QMetaObject::invokeMethod(
        channel->waker,
        [weak = std::weak_ptr<ReportChannel>(channel)] {
          // Runs on the waker's thread. The lock fails when the last share is gone, and on_ready
          // is empty when the dialog has closed or moved on to another run; in both cases the
          // wake-up does nothing.
          if (auto live = weak.lock(); live && live->on_ready) live->on_ready();
        },
        Qt::QueuedConnection);
  };

  Status checked = CheckUploadRequest(request);
  // job_ is empty on entry, because Finish and ForceClose give it away. A failed check therefore
  // ends in the same branch as a StartUpload that returns no job, and `checked` tells the two
  // apart for the message.
  if (checked.ok()) job_ = StartUpload(std::move(request));
  if (!job_) {
    // No run exists, so no report follows: back to idle at once.
    SetRunControls(false);
    channel_.reset();
    SetStatus(QStringLiteral("The upload could not start: ") +
              (checked.ok() ? QStringLiteral("no network session could be set up")
                            : FromUtf8(checked.message())));
    return;
  }
  // Setting this after the start is early enough: reports are handled through queued calls, which
  // cannot run before this function returns to the event loop.
  uploading_ = true;
}

// Only asks the worker to stop. The dialog stays in its running state until the finished report
// reaches Finish, or until ForceClose gives up waiting.
void FtpUploadDialog::Abort() {
  if (!uploading_ || aborting_) return;
  // From here on HandleReport keeps the aborting text in the status line and answers overwrite
  // questions without showing them.
  aborting_ = true;
  abort_->setEnabled(false);
  SetStatus(Text(kAbortingText));
  if (job_) AbortUpload(*job_);
}

// Esc and the close box act like Cancel, so during a run they start the abort instead of closing
// at once.
void FtpUploadDialog::reject() { RequestClose(false); }

void FtpUploadDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred over the owner and kept at least 30 pixels inside the screen.
  QRect frame = frameGeometry();
  if (QWidget* owner = parentWidget()) frame.moveCenter(owner->frameGeometry().center());
  if (const QScreen* screen = this->screen()) {
    // QRect::right() is left + width - 1. On a screen 1920 wide starting at 0, the room spans 30
    // to 1889, and a frame 400 wide gets a left edge between 30 and 1489. If the frame is larger
    // than the room, the outer max wins and the top left corner stays in view.
    const QRect room = screen->availableGeometry().adjusted(30, 30, -30, -30);
    frame.moveLeft(std::max(room.left(), std::min(frame.left(), room.right() - frame.width())));
    frame.moveTop(std::max(room.top(), std::min(frame.top(), room.bottom() - frame.height())));
  }
  move(frame.topLeft());
}

// Closes at once when idle. During a run it starts the countdown and the abort, and the dialog
// then ends as rejected from Finish or ForceClose, whatever `ok` was.
void FtpUploadDialog::RequestClose(bool ok) {
  if (!uploading_) {
    ReadControls();
    ok_pressed_ = ok;
    if (question_) question_->done(kUploadSkipOne);
    done(ok ? QDialog::Accepted : QDialog::Rejected);
    return;
  }
  // A repeated request must not restart the clock, or the wait could be extended without end.
  if (close_requested_) return;
  close_requested_ = true;
  close_clock_.start();
  close_timer_.start();
  // Does nothing if the user has already aborted; the countdown runs all the same.
  Abort();
}

void FtpUploadDialog::OnCloseTimer() {
  // Measured by the clock rather than by counting ticks, since timer events can come late. At 700
  // ms the status shows (2000 - 700) / 1000 = 1.3; the first tick past 2000 ms forces the close.
  const qint64 elapsed = close_clock_.elapsed();
  if (elapsed > kCloseGraceMs) return ForceClose();
  SetStatus(QStringLiteral("%1 %2")
                .arg(Text(kAbortingText))
                .arg((kCloseGraceMs - static_cast<double>(elapsed)) / 1000.0, 0, 'f', 1));
}

// Gives up on a worker that has not finished in time. The job goes to the keeper instead of being
// waited for, so the user interface does not block.
void FtpUploadDialog::ForceClose() {
  close_timer_.stop();
  uploading_ = false;
  // The worker may still wait on the server; it ends on its own, unheard.
  if (channel_) channel_->on_ready = nullptr;
  // Also ends a DrainReports loop that is still on the stack under an open question, because its
  // channel no longer equals channel_.
  channel_.reset();
  if (job_) keeper_.Keep(std::move(job_));
  job_.reset();
  // This only tells the question's event loop to end. HandleReport resumes after this function has
  // returned and still answers the worker through its own share of the job.
  if (question_) question_->done(kUploadSkipOne);
  ReadControls();
  ok_pressed_ = false;
  done(QDialog::Rejected);
}

void FtpUploadDialog::SetStatus(const QString& text) { status_->setText(text); }

void FtpUploadDialog::DrainReports() {
  // An overwrite question runs its own event loop; reports that wake us meanwhile wait here
  // until the question is answered.
  if (draining_) return;
  draining_ = true;
  // A local share keeps the queue alive while a handler drops or replaces channel_; the loop
  // condition then stops the draining.
  std::shared_ptr<ReportChannel> channel = channel_;
  while (channel && channel == channel_) {
    std::optional<UploadReport> report = channel->queue.TryPop();
    if (!report) break;
    // Skips this report but goes on with the queue.
    if (report->job_id != job_id_) continue;
    // HandleReport can run a nested event loop and emits uploadFinished, and either may lead to
    // the dialog's deletion. After that no member may be touched, not even draining_.
    QPointer<FtpUploadDialog> self(this);
    HandleReport(*report);
    if (!self) return;
  }
  draining_ = false;
}

void FtpUploadDialog::HandleReport(const UploadReport& report) {
  // Progress texts must not overwrite the aborting message while the worker winds down.
  auto status = [this](const QString& text) { SetStatus(aborting_ ? Text(kAbortingText) : text); };
  switch (report.kind) {
    case UploadReportKind::kFileCount:
      file_count_ = report.value;
      status(Format(kPrepareToTransferText, static_cast<int>(report.value)));
      break;
    case UploadReportKind::kTotalBytes:
      total_bytes_ = report.value;
      total_kb_ = report.value / 1024;
      progress_->setRange(0, kProgressRange);
      progress_->setValue(0);
      break;
    case UploadReportKind::kConnecting:
      status(Text(kConnectingText));
      break;
    case UploadReportKind::kOpeningRemoteFolder:
      status(Text(kOpeningFolderText));
      break;
    case UploadReportKind::kReadingRemoteFolder:
      status(Text(kReadingFolderText));
      break;
    case UploadReportKind::kFileStart: {
      // Sizes below 1024 are shown in bytes, larger ones in whole K rounded down: 1023 gives "1023
      // bytes", 2560 gives "2 K".
      const bool small = report.value < 1024;
      const int size = static_cast<int>(small ? report.value : report.value / 1024);
      status(Format(kTransferingText, report.name.c_str(), size, small ? "bytes" : "K",
                    static_cast<int>(done_bytes_ / 1024), static_cast<int>(total_kb_)));
      break;
    }
    case UploadReportKind::kBytesDone:
      done_bytes_ = report.value;
      kilobytes_->setText(QStringLiteral("%1K / %2K").arg(report.value / 1024).arg(total_kb_));
      // A zero total would divide by zero below, so the bar is left as it is.
      if (total_bytes_ > 0) {
        // Capped at the total so that the value stays within the bar's range. The product is
        // formed in 64 bits: 512 of 2048 bytes gives 512 * 65535 / 2048 = 16383, a quarter of the
        // bar.
        const uint64_t done = report.value < total_bytes_ ? report.value : total_bytes_;
        progress_->setValue(static_cast<int>(done * kProgressRange / total_bytes_));
      }
      break;
    case UploadReportKind::kOverwriteQuestion: {
      // An own share, because ForceClose or the destructor may give job_ away while the question
      // is open, and the answer must still reach this job.
      std::shared_ptr<UploadJob> job = job_;
      if (!job) break;
      if (aborting_) {
        AnswerOverwrite(*job, kUploadSkipOne);
        break;
      }
      QPointer<FtpUploadDialog> self(this);
      const int action = AskFtpOverwrite(this, FromUtf8(report.name), &question_);
      // Answered before the check on `self`: the worker waits for it even when the dialog has gone
      // meanwhile.
      AnswerOverwrite(*job, action);
      if (!self) return;
      // The two "all" answers also change the box, not just the flag, because ReadControls
      // rebuilds the flag from the box. The choice so carries over to the next run and to the
      // stored settings.
      if (action == kUploadOverwriteAll) {
        copy_.flags |= kFtpOverwriteExisting;
        overwrite_->setChecked(true);
      } else if (action == kUploadOverwriteNone) {
        copy_.flags &= ~kFtpOverwriteExisting;
        overwrite_->setChecked(false);
      }
      break;
    }
    case UploadReportKind::kFileFailed:
      // The separator goes before every name but the first, so the list has no blank line at its
      // end.
      if (!errors_list_.isEmpty()) errors_list_ += QLatin1Char('\n');
      errors_list_ += FromUtf8(report.name);
      break;
    case UploadReportKind::kRemovingSentFiles:
      status(Text(kRemovingFilesText));
      break;
    case UploadReportKind::kFinished:
      Finish(static_cast<int>(report.value));
      break;
  }
}

// Returns the dialog to idle after the worker's last report. The flags are reset before
// uploadFinished is emitted, so a slot finds the dialog ready for another run.
void FtpUploadDialog::Finish(int result) {
  if (job_) keeper_.Keep(std::move(job_));
  job_.reset();
  // After a complete run the bar keeps its final position; any other result empties it.
  if (result != kUploadDone) progress_->setValue(0);
  kilobytes_->clear();
  const std::string_view text = UploadResultText(result);
  // A result without a text of its own is shown by its number.
  SetStatus(text.empty() ? QStringLiteral("Upload failed (%1)").arg(result) : Text(text));
  SetRunControls(false);
  uploading_ = false;
  aborting_ = false;
  // Failed files are listed only for a run that got to its end; for other results the status text
  // alone tells what happened.
  if (result == kUploadDone && !errors_list_.isEmpty()) {
    errors_->SetList(errors_list_);
    errors_->show();
    errors_->raise();
  }
  emit uploadFinished(result);
  // The run ended within the grace period, so the waiting close is carried out here and the timer
  // must not fire again.
  if (close_requested_) {
    close_timer_.stop();
    ReadControls();
    ok_pressed_ = false;
    done(QDialog::Rejected);
  }
}

// Returns true only when `stored` was changed, which tells the caller whether to mark the
// workspace as modified.
bool StoreFtpDialogSettings(FtpSettings& stored, FtpSettings copy, const std::string& password,
                            bool ok_pressed) {
  if (!ok_pressed) return false;
  // 21 is what an empty port shows; left so, the record keeps its 0.
  if (stored.port == 0 && copy.port == kFtpDefaultPort) copy.port = 0;
  NormaliseFtpSettings(copy);
  // If the password cannot be put into the record, the stored one is kept, so the remaining
  // settings can still be saved.
  if (!SetScrambledPassword(copy, password).ok())
    std::memcpy(copy.password, stored.password, sizeof copy.password);
  // Compares field texts and unscrambled passwords instead of the raw records, so differing bytes
  // behind a text or a different scrambled form do not count as a change.
  const bool same = FieldText(copy.server) == FieldText(stored.server) &&
                    FieldText(copy.remote_directory) == FieldText(stored.remote_directory) &&
                    FieldText(copy.user_name) == FieldText(stored.user_name) &&
                    UnscrambledPassword(copy) == UnscrambledPassword(stored) &&
                    copy.port == stored.port && copy.flags == stored.flags;
  if (same) return false;
  stored = copy;
  return true;
}

void ShowFtpUploadDialog(QWidget* owner, UploadFolderList folders, GalleryDocument& doc,
                         UploadJobKeeper& keeper) {
  FtpSettings& stored = doc.ftp();
  // The password as the engine takes it: the record's own (moved into the secret store when it
  // is to be remembered), or the remembered one. The workspace's record keeps its copy for the
  // session; files never hold it.
  FtpSettings probe = stored;
  // Works on a copy, so whatever taking the password does to the record leaves the document's own
  // untouched.
  std::string password = TakeFtpPassword(probe).password;
  // Read before StoreFtpDialogSettings overwrites the flags, because the old choice is needed
  // further down.
  const bool remembered = stored.flags & kFtpRememberPassword;
  FtpUploadDialog dialog(owner, std::move(folders), stored, password, keeper,
                         doc.installation_folder());
  dialog.exec();
  // Cancel and an OK without changes both leave here, touching neither the modified mark nor the
  // secret store.
  if (!StoreFtpDialogSettings(stored, dialog.settings(), dialog.password(), dialog.ok_pressed())) {
    return;
  }
  doc.workspace().flags().workspace_modified = true;
  // The secret store keeps a remembered password; a file never does.
  if (remembered || (stored.flags & kFtpRememberPassword)) {
    // Called when the password was remembered before or is now, so unticking the box reaches the
    // store as well. A failure only brings up a warning; the settings stored above remain.
    if (!RememberFtpPassword(stored, dialog.password()).ok()) {
      QMessageBox::warning(owner, QStringLiteral("FTP upload"), Text(kNoSecretStoreText));
    }
  }
}

}  // namespace tamo
