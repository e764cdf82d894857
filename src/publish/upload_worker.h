// The body of an upload run, executed on the job's worker thread: counting, connecting, then per
// folder entering (creating missing levels), listing, the existence test and sending, climbing
// back, and finishing. Internal to the upload engine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "publish/upload_job.h"

namespace tamo {

class UploadWorker {
 public:
  explicit UploadWorker(UploadJob& job) : job_(job), ftp_(*job.session_) {}

  // Runs the whole job and sends its finished report.
  void Run();

 private:
  struct SentFile {
    size_t folder;
    std::string name;
  };

  int Upload();
  bool EnterRemoteFolder(std::string_view path, int& levels, bool& created, bool create);
  bool ClimbBack(int levels);
  bool ShouldSend(const LocalFile& file);
  int AskOverwrite(const std::string& name);
  // Returns false when the file failed.
  bool SendFile(size_t folder, const LocalFile& file);
  void DeleteSentFiles(size_t current_folder);
  // The name a "file failed" report carries: the path below the output folder.
  std::string ShownName(size_t folder, const std::string& name) const;
  // Reports every file from the current position on as failed, for a run that broke off.
  void ReportUnsentFiles();
  void Report(UploadReportKind kind, uint64_t value = 0, std::string name = {});
  void ReportFileFailed(const std::string& name);
  void ReportBytesDone() { Report(UploadReportKind::kBytesDone, bytes_done_); }
  bool aborted() const { return job_.abort_.load(); }

  UploadJob& job_;
  FtpSession& ftp_;
  bool connected_ = false;
  uint64_t bytes_done_ = 0;
  std::vector<std::string> listing_;
  std::vector<SentFile> sent_;
  // Where the run is: the folder, its files once listed, and the next file to take.
  size_t folder_ = 0;
  std::vector<LocalFile> files_;
  bool files_listed_ = false;
  size_t next_file_ = 0;
};

}  // namespace tamo
