#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tamo {
namespace {

Error SystemError(const std::string& path, int error_number) {
  return Error{path + ": " + std::strerror(error_number), -1};
}

Error NotRegular(const std::string& path, mode_t mode) {
  return Error{path + ": " + NotRegularFileReason(mode), -1};
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) close(fd_);
}

bool UniqueFd::Close() { return close(release()) == 0; }

std::string NotRegularFileReason(mode_t mode) {
  if (S_ISDIR(mode)) return std::strerror(EISDIR);
  const char* kind = S_ISFIFO(mode)   ? "a FIFO"
                     : S_ISCHR(mode)  ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                     : S_ISSOCK(mode) ? "a socket"
                     : S_ISLNK(mode)  ? "a symbolic link"
                                      : "a special file";
  return std::string(kind) + ", not a regular file";
}

Result<UniqueFd> OpenRegularFileForReading(const std::string& path) {
  // Look first: opening some devices has effects of its own, even without blocking.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return SystemError(path, errno);
  if (!S_ISREG(st.st_mode)) return NotRegular(path, st.st_mode);
  // The name may have been swapped since: open without blocking and look again at what came.
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) return SystemError(path, errno);
  if (fstat(fd.get(), &st) != 0) return SystemError(path, errno);
  if (!S_ISREG(st.st_mode)) return NotRegular(path, st.st_mode);
  const int flags = fcntl(fd.get(), F_GETFL);
  if (flags < 0 || fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return SystemError(path, errno);
  }
  return fd;
}

Result<UniqueFile> OpenRegularFileStream(const std::string& path) {
  Result<UniqueFd> fd = OpenRegularFileForReading(path);
  if (!fd) return fd.error();
  UniqueFile file(fdopen(fd->get(), "rb"));
  if (!file) return SystemError(path, errno);
  fd->release();  // the stream owns it now
  return file;
}

Result<UniqueFd> CreateReplacingFile(const std::string& path, unsigned mode) {
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return NotRegular(path, st.st_mode);
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
      if (!S_ISREG(st.st_mode) || (errno != EACCES && errno != EPERM)) {
        return SystemError(path, errno);
      }
      // A folder we may not remove from can still hold a file we may rewrite: truncate it,
      // but only when it is still that regular file.
      UniqueFd fd(open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
      if (!fd.valid()) return SystemError(path, errno);
      if (fstat(fd.get(), &st) != 0) return SystemError(path, errno);
      if (!S_ISREG(st.st_mode)) return NotRegular(path, st.st_mode);
      const int flags = fcntl(fd.get(), F_GETFL);
      if (ftruncate(fd.get(), 0) != 0 || flags < 0 ||
          fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return SystemError(path, errno);
      }
      return fd;
    }
  } else if (errno != ENOENT) {
    return SystemError(path, errno);
  }
  // Exclusive and not following links: whatever appeared in between is not written through.
  UniqueFd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!fd.valid()) return SystemError(path, errno);
  return fd;
}

Status RemoveForReplacing(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return Status::Ok();
    return SystemError(path, errno);
  }
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return NotRegular(path, st.st_mode);
  if (unlink(path.c_str()) != 0 && errno != ENOENT) return SystemError(path, errno);
  return Status::Ok();
}

}  // namespace tamo
