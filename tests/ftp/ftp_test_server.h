// A real FTP server process for the tests (tests/ftp/ftp_server.py on Debian's pyftpdlib), on
// 127.0.0.1 at a free port with a private home folder, stopped by its PID. Also small helpers
// to run an upload job to its end and to lay out local folders.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "publish/upload_job.h"

namespace tamo::test {

class FtpTestServer {
 public:
  // Starts the server; check started(). `extra` is passed to the server script.
  explicit FtpTestServer(std::vector<std::string> extra = {});
  ~FtpTestServer();

  bool started() const { return port_ != 0; }
  uint16_t port() const { return port_; }
  const std::filesystem::path& home() const { return home_; }
  static constexpr const char* kUser = "gallery";
  static constexpr const char* kPassword = "s3cret-pw";

  // The commands the server received so far, one per line, the PASS argument hidden.
  std::vector<std::string> Commands() const;
  // Sends `sig` to the server process (SIGKILL, SIGSTOP, SIGCONT).
  void Signal(int sig);
  void Stop();

 private:
  std::filesystem::path root_;
  std::filesystem::path home_;
  std::filesystem::path log_;
  pid_t pid_ = -1;
  uint16_t port_ = 0;
};

// A private temporary folder removed at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Writes `size` bytes of a pattern that depends on `seed` and on the position.
void WriteFile(const std::filesystem::path& path, size_t size, unsigned seed = 1);
std::string ReadFile(const std::filesystem::path& path);

struct JobOutcome {
  bool ended = false;  // false: the job did not finish in time
  int result = -1;
  std::vector<UploadReport> reports;
  std::vector<std::string> failed;
  std::chrono::milliseconds took{0};
};

// A request for `server` with its login, sending `output` and `subfolders`.
UploadRequest MakeRequest(const FtpTestServer& server, const std::filesystem::path& output,
                          std::vector<std::string> subfolders = {},
                          std::string remote_directory = {});

using ReportHook = std::function<void(UploadJob&, const UploadReport&)>;
struct JobHooks {
  ReportHook worker;  // on the worker thread, before the report is queued: acts at that moment
  ReportHook front;   // on the test's thread, as a front end would, after the report is popped
};

// Starts the request and collects its reports until finished (or `limit` passes, then the job
// is aborted).
JobOutcome RunJob(UploadRequest request, JobHooks hooks = {},
                  std::chrono::seconds limit = std::chrono::seconds(60));

// The kinds of the reports, in order.
std::vector<UploadReportKind> Kinds(const JobOutcome& outcome);
size_t CountKind(const JobOutcome& outcome, UploadReportKind kind);

}  // namespace tamo::test
