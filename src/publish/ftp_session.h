// FtpSession: one FTP control connection on one libcurl handle, kept for a whole upload run, with
// the few operations the upload worker needs (enter, create and delete by name in the current
// remote folder, list it, send a file into it). The connection keeps its own current folder:
// curl is told never to change folders itself, and a run that loses the connection does not
// silently log in again. One thread at a time.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamo {

// Limits that keep a silent server from hanging a run. A server that stops answering in the
// middle of a run costs one response limit, after which the connection counts as lost: the
// whole run then ends well within 30 seconds.
struct FtpTimeouts {
  std::chrono::milliseconds connect{20'000};
  std::chrono::milliseconds response{20'000};  // for each reply and for a stalled transfer
};

struct FtpLogin {
  std::string server;
  uint16_t port = 21;
  std::string user;
  std::string password;
  bool passive = false;
};

class FtpSession {
 public:
  // Sets up the handle; ok() tells whether that worked. `abort` (may be null) lets a stalled
  // transfer end early once an abort has been pending for a few seconds.
  FtpSession(FtpLogin login, FtpTimeouts timeouts, const std::atomic<bool>* abort);
  ~FtpSession();
  FtpSession(const FtpSession&) = delete;
  FtpSession& operator=(const FtpSession&) = delete;

  bool ok() const;

  // Connects and logs in. Returns 0, 258 (login refused), 259 (name not found or not a valid
  // host name) or 257 (any other failure).
  int Connect();

  // CWD, MKD and DELE of one name relative to the current remote folder. False on a refusal, a
  // lost connection, or a name that holds a line break.
  bool ChangeDirectory(std::string_view name);
  bool MakeDirectory(std::string_view name);
  bool DeleteFile(std::string_view name);

  // The names of the files (not folders) in the current remote folder. False on failure.
  bool ListFiles(std::vector<std::string>& names);

  enum class SendStatus {
    kSent,
    kOpenFailed,  // the server refused the file before any data went out
    kFailed,      // the transfer broke off
  };
  // Sends a file of that name into the current remote folder, in binary. `next_chunk` fills the
  // buffer it is given and returns the byte count, 0 at the end; it returns -1 to give up.
  SendStatus Send(std::string_view name, const std::function<long(std::span<char>)>& next_chunk);

  // Ends the session with QUIT. False when the server did not confirm it.
  bool Quit();

  // True once the control connection is known to be gone.
  bool connection_lost() const { return lost_; }

 private:
  struct Impl;
  bool Command(std::string_view command, std::string_view arg);
  bool ListWith(const char* command, std::string& body, long& code);
  bool Perform();

  std::unique_ptr<Impl> impl_;
  bool lost_ = false;
};

}  // namespace tamo
