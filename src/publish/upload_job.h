// The FTP upload engine: StartUpload starts one worker thread that sends a built gallery's
// folders to a server and reports each step through a notification queue; AbortUpload and
// AnswerOverwrite steer it from the front end's thread. A job is shared by its front end and its
// worker; destroying the front end's last reference aborts the run and waits for the worker.
// Every function here may be called from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "publish/ftp_session.h"
#include "publish/upload_folders.h"
#include "publish/upload_report.h"

namespace tamo {

// Overwrite actions of a run.
enum OverwriteAction : int {
  kUploadAskOverwrite = 1,  // answer pending
  kUploadSkipOne = 2,       // skip this file, ask again next time
  kUploadOverwriteAll = 3,
  kUploadOverwriteNone = 4,
};

struct UploadRequest {
  std::string server;
  uint16_t port = 0;  // 0 means 21
  std::string user;
  std::string password;  // clear text; never logged or shown
  std::string remote_directory;
  bool overwrite = false;  // replace existing files without asking
  bool passive = false;
  bool delete_sent_on_abort = false;  // remove this run's files from the server after an abort
  std::string output_folder;
  std::vector<std::string> subfolders;  // role subfolder names, in role order
  uint32_t job_id = 0;
  // Where the reports go; a report for a queue that no longer exists is dropped.
  std::weak_ptr<UploadReportQueue> reports;
  // Called on the worker thread with each report just before it is queued; for front ends that
  // must act at the very moment (it must return quickly). May be empty.
  std::function<void(const UploadReport&)> on_report;
  FtpTimeouts timeouts;
};

class UploadJob {
  struct Key {
    explicit Key() = default;
  };

 public:
  UploadJob(Key, UploadRequest request, std::unique_ptr<FtpSession> session);
  ~UploadJob();
  UploadJob(const UploadJob&) = delete;
  UploadJob& operator=(const UploadJob&) = delete;

  uint32_t id() const { return id_; }
  // True once the worker has sent its finished report.
  bool finished() const { return finished_.load(); }
  // Waits for the worker thread to end.
  void Join();

 private:
  friend std::shared_ptr<UploadJob> StartUpload(UploadRequest request);
  friend void AbortUpload(UploadJob& job);
  friend void AnswerOverwrite(UploadJob& job, int action);
  friend class UploadWorker;

  UploadRequest request_;
  std::unique_ptr<FtpSession> session_;
  uint32_t id_ = 0;
  std::vector<UploadFolder> folders_;
  std::atomic<bool> abort_{false};
  std::atomic<bool> finished_{false};
  std::mutex answer_mutex_;
  std::condition_variable answer_cv_;
  bool answered_ = false;
  int overwrite_action_ = kUploadAskOverwrite;
  std::thread worker_;
};

// Normalises the server and remote directory, builds the folder lists and starts the worker.
// Returns nothing when no session can be set up or a text of the request fails
// CheckUploadRequest (then no report follows); front ends check it first to say why.
std::shared_ptr<UploadJob> StartUpload(UploadRequest request);

// Asks the worker to stop at its next check; the run then finishes with result 1.
void AbortUpload(UploadJob& job);

// Answers an overwrite question with an OverwriteAction (1-4); other values are ignored.
void AnswerOverwrite(UploadJob& job, int action);

}  // namespace tamo
