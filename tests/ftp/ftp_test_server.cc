/*
 * Runs a Python FTP server as a child process and drives upload jobs against it. The constructor
 * makes a private folder, spawns the script there and learns the port from its standard output; a
 * port still at 0 tells the caller that a step failed. MakeRequest combines that port with the
 * fixed login, and RunJob starts the request and drains its report queue on the caller's thread,
 * while the worker thread may call a hook of its own. The child's PID is what ties Signal, Stop
 * and the destructor together: they act on it only while it is positive.
 */
#include "ftp_test_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/file_io.h"

extern char** environ;

namespace tamo::test {

namespace fs = std::filesystem;

FtpTestServer::FtpTestServer(std::vector<std::string> extra) {
  auto tmp = MakePrivateTempFolder("tamo-ftp-server");
  if (!tmp.ok()) return;
  root_ = *tmp;
  home_ = root_ / "home";
  log_ = root_ / "commands.log";
  fs::create_directories(home_);

  std::string script = std::string(TAMO_SOURCE_DIR) + "/tests/ftp/ftp_server.py";
  std::vector<std::string> args = {
      "/usr/bin/python3", script,    "--home", home_.string(), "--user", kUser,
      "--password",       kPassword, "--log",  log_.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  // The pointers refer to the strings inside args, so args must not grow or change from here until
  // the spawn is done. The list has to end in a null pointer.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string err = (root_ / "server.err").string();
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT, 0600);
  int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent gives up its copy of the write end. Otherwise the pipe would stay open after the
  // child died, and the loop below would wait out its full 20 seconds instead of seeing the end of
  // the data.
  close(out[1]);
  if (rc != 0) {
    pid_ = -1;
    close(out[0]);
    return;
  }
  // The script prints "PORT n" once it listens.
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The line may arrive in pieces, so bytes are collected until a line break. Polling for 200 ms
  // at a time lets the deadline be checked even when the child prints nothing.
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[64];
    ssize_t n = read(out[0], buf, sizeof(buf));
    if (n <= 0) break;
    line.append(buf, static_cast<size_t>(n));
  }
  close(out[0]);
  // For "PORT 2121" and a line break, the text from position 5 is parsed and the number ends at
  // the break, giving 2121.
  if (line.rfind("PORT ", 0) == 0) port_ = static_cast<uint16_t>(std::stoi(line.substr(5)));
}

FtpTestServer::~FtpTestServer() {
  Stop();
  if (!root_.empty()) {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
}

void FtpTestServer::Signal(int sig) {
  if (pid_ > 0) kill(pid_, sig);
}

void FtpTestServer::Stop() {
  if (pid_ <= 0) return;
  // A child halted by SIGSTOP would not act on SIGTERM until it is continued, so SIGCONT goes
  // first.
  kill(pid_, SIGCONT);
  kill(pid_, SIGTERM);
  int status = 0;
  // Up to 50 tries of 100 ms give the child about 5 seconds to exit. waitpid also reaps it, and
  // resetting pid_ turns later calls of Stop and Signal into no-ops.
  for (int i = 0; i < 50; ++i) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    usleep(100'000);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::vector<std::string> FtpTestServer::Commands() const {
  std::vector<std::string> lines;
  std::ifstream in(log_);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TempFolder::TempFolder() {
  auto tmp = MakePrivateTempFolder("tamo-ftp-local");
  if (tmp.ok()) path_ = *tmp;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

void WriteFile(const fs::path& path, size_t size, unsigned seed) {
  fs::create_directories(path.parent_path());
  std::string data(size, '\0');
  // The first term repeats after 256 bytes, so without i / 1024 all blocks of 1024 would be alike.
  // With seed 1, byte 0 is 7 and byte 1024 is 8, which makes a swapped or repeated block visible.
  for (size_t i = 0; i < size; ++i)
    data[i] = static_cast<char>((i * 131 + seed * 7 + i / 1024) & 0xFF);
  std::ofstream(path, std::ios::binary) << data;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  // A missing file and an empty one both give an empty string.
  s << in.rdbuf();
  return s.str();
}

UploadRequest MakeRequest(const FtpTestServer& server, const fs::path& output,
                          std::vector<std::string> subfolders, std::string remote_directory) {
  UploadRequest r;
  r.server = "127.0.0.1";
  r.port = server.port();
  r.user = FtpTestServer::kUser;
  r.password = FtpTestServer::kPassword;
  r.passive = true;
  r.output_folder = output.string();
  r.subfolders = std::move(subfolders);
  r.remote_directory = std::move(remote_directory);
  r.job_id = 7;
  r.timeouts.connect = std::chrono::seconds(5);
  r.timeouts.response = std::chrono::seconds(10);
  return r;
}

JobOutcome RunJob(UploadRequest request, JobHooks hooks, std::chrono::seconds limit) {
  JobOutcome outcome;
  auto queue = std::make_shared<UploadReportQueue>();
  request.reports = queue;
  // The job pointer is set before the worker can report anything that needs it.
  auto job_slot = std::make_shared<std::atomic<UploadJob*>>(nullptr);
  if (hooks.worker) {
    // The worker may report before StartUpload has returned, so the hook yields until the job
    // pointer is stored below.
    request.on_report = [job_slot, hook = hooks.worker](const UploadReport& r) {
      while (job_slot->load() == nullptr) std::this_thread::yield();
      hook(*job_slot->load(), r);
    };
  }
  auto start = std::chrono::steady_clock::now();
  std::shared_ptr<UploadJob> job = StartUpload(std::move(request));
  if (!job) return outcome;
  job_slot->store(job.get());
  auto deadline = start + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    // The short wait lets the time limit be checked while no reports arrive.
    auto report = queue->WaitPop(std::chrono::milliseconds(100));
    if (!report) continue;
    if (report->kind == UploadReportKind::kFileFailed) outcome.failed.push_back(report->name);
    if (hooks.front) hooks.front(*job, *report);
    // The receipt is released after the front hook has run and before the report is copied, so the
    // collected reports hold none.
    report->receipt.reset();
    outcome.reports.push_back(*report);
    if (report->kind == UploadReportKind::kFinished) {
      outcome.ended = true;
      outcome.result = static_cast<int>(report->value);
      break;
    }
  }
  outcome.took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  if (!outcome.ended) AbortUpload(*job);
  return outcome;
}

std::vector<UploadReportKind> Kinds(const JobOutcome& outcome) {
  std::vector<UploadReportKind> kinds;
  for (const UploadReport& r : outcome.reports) kinds.push_back(r.kind);
  return kinds;
}

size_t CountKind(const JobOutcome& outcome, UploadReportKind kind) {
  size_t n = 0;
  for (const UploadReport& r : outcome.reports) n += r.kind == kind;
  return n;
}

}  // namespace tamo::test
