// Opening files by path without surprises: a picture, template, preset or workspace that turns
// out to be a FIFO, a device or a folder is refused at once instead of blocking the caller or
// being read as garbage, and an output file is created without ever removing or writing into
// something that is not a regular file. Stateless; any thread.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/result.h"

namespace tamo {

// An owned file descriptor, closed when it goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now, so that a failing close (a full disk on some file systems) is seen.
  bool Close();

 private:
  int fd_ = -1;
};

struct StdioCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using UniqueFile = std::unique_ptr<std::FILE, StdioCloser>;

// Why a file of this kind (st_mode) cannot be read or replaced as a regular file, such as
// "a FIFO, not a regular file"; "Is a directory" for a folder.
std::string NotRegularFileReason(mode_t mode);

// Opens `path` for reading. A FIFO or device never blocks the open, and anything that is not a
// regular file (after following symbolic links) is refused. The error message is
// "PATH: REASON", REASON being the system's text or NotRegularFileReason.
Result<UniqueFd> OpenRegularFileForReading(const std::string& path);

// The same, as a stdio stream for the C libraries that read one ("rb").
Result<UniqueFile> OpenRegularFileStream(const std::string& path);

// Creates `path` as a new file for writing, for the files a build writes. A regular file of
// that name is unlinked first instead of truncated: the file system then has no reason to flush
// the new data to disk when it is closed (as ext4 does for files truncated or renamed over),
// which would make a build that rewrites a gallery wait on the disk for every file. A symbolic
// link is replaced by the new file (the link goes, its target is left alone). Anything else (a
// FIFO, a device, a socket, a folder) is refused and left in place. The error message is
// "PATH: REASON".
Result<UniqueFd> CreateReplacingFile(const std::string& path, unsigned mode = 0644);

// Makes room for a new file at `path` by the same rules: a regular file or a symbolic link
// there is unlinked, nothing there is fine, anything else is refused and left in place.
Status RemoveForReplacing(const std::string& path);

}  // namespace tamo
