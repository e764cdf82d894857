// The reports an upload worker sends to its front end, the run's result codes and their status
// texts. Plain values; any thread. Every report carries its own copies, so the worker may reuse
// its buffers at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "platform/notification_queue.h"

namespace tamo {

// Result codes of a run.
enum UploadResult : int {
  kUploadDone = 0,
  kUploadCancelled = 1,
  kUploadConnectionFailed = 257,
  kUploadLoginRefused = 258,
  kUploadServerNotFound = 259,
  kUploadCloseFailed = 511,
  kUploadNoFiles = 513,
  kUploadRemoteFolderFailed = 514,
  kUploadListFailed = 515,
  kUploadLeaveFolderFailed = 1025,
};

// The status line of a finished run ("" for a code that no run gives).
std::string_view UploadResultText(int result);

enum class UploadReportKind {
  kFileCount,            // value: files to send
  kTotalBytes,           // value: sum of their sizes
  kConnecting,           //
  kOpeningRemoteFolder,  // before entering a non-empty remote folder path
  kReadingRemoteFolder,  // before listing a remote folder
  kFileStart,            // value: file size, name: file name
  kBytesDone,            // value: bytes done so far in this run
  kOverwriteQuestion,    // name: the file; answer with AnswerOverwrite
  kFileFailed,           // name: the file; the worker waits until this report is released
  kRemovingSentFiles,    // after an abort with "delete uploaded files if aborted" set
  kFinished,             // value: the result code; the last report of a run
};

// Set once, waited for by the worker.
class DeliverySignal {
 public:
  void Set() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      set_ = true;
    }
    cv_.notify_all();
  }
  // True when the signal was set within `timeout`.
  bool WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, timeout, [this] { return set_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool set_ = false;
};

// Lets the worker wait until a "file failed" report has been handled: the worker goes on once
// the last copy of the report, and with it the receipt, is destroyed. A report dropped unread
// releases the worker as well.
class DeliveryReceipt {
 public:
  explicit DeliveryReceipt(std::shared_ptr<DeliverySignal> signal) : signal_(std::move(signal)) {}
  ~DeliveryReceipt() { signal_->Set(); }
  DeliveryReceipt(const DeliveryReceipt&) = delete;
  DeliveryReceipt& operator=(const DeliveryReceipt&) = delete;

 private:
  std::shared_ptr<DeliverySignal> signal_;
};

struct UploadReport {
  uint32_t job_id = 0;
  UploadReportKind kind = UploadReportKind::kFinished;
  uint64_t value = 0;
  std::string name;
  std::shared_ptr<DeliveryReceipt> receipt;  // set on kFileFailed only
};

using UploadReportQueue = NotificationQueue<UploadReport>;

// Status-line texts of the reports, as the upload dialog shows them.
inline constexpr std::string_view kPrepareToTransferText = "Prepare to transfer %d files";
inline constexpr std::string_view kConnectingText = "Connecting to FTP server...";
inline constexpr std::string_view kOpeningFolderText = "Open FTP server directory...";
inline constexpr std::string_view kReadingFolderText = "Read FTP server directiry...";
inline constexpr std::string_view kTransferingText = "Transfering file: %s, %d %s\n(%d/%d K)";
inline constexpr std::string_view kAbortingText = "Aborting...";
inline constexpr std::string_view kRemovingFilesText =
    "Removing transfered files from remote directory...";
inline constexpr std::string_view kOverwriteQuestionText = "Overwrite exsiting file?";
inline constexpr std::string_view kFailedFilesText = "Files have NOT been uploaded:";

}  // namespace tamo
