#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/paths.h"

namespace tamo {
namespace {

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) close(fd);
  }
};

Error SysError(std::string_view what, const std::string& path) {
  return Error{std::string(what) + " " + path + ": " + std::strerror(errno), -1};
}

}  // namespace

Result<std::vector<uint8_t>> ReadWholeFile(const std::string& path, uint64_t max_bytes) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return SysError("can't open", path);
  FdCloser closer{fd};
  struct stat st {};
  if (fstat(fd, &st) != 0) return SysError("can't read", path);
  if (!S_ISREG(st.st_mode)) return Error{"not a regular file: " + path, -1};
  if (static_cast<uint64_t>(st.st_size) > max_bytes) return Error{"file too large: " + path, -2};
  std::vector<uint8_t> data(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = read(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return SysError("can't read", path);
    if (n == 0) break;  // the file shrank while we read it
    done += static_cast<size_t>(n);
  }
  data.resize(done);
  return data;
}

Status WriteFileAtomic(const std::string& path, std::span<const uint8_t> data, unsigned mode,
                       WriteDurability durability) {
  std::string folder(FolderPart(path));
  std::string tmpl = JoinPath(folder.empty() ? std::string(".") : folder,
                              "." + std::string(FileNamePart(path)) + ".XXXXXX");
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return SysError("can't create", path);
  std::string tmp(name.data());
  auto fail = [&](std::string_view what) {
    Error e = SysError(what, path);
    close(fd);
    unlink(tmp.c_str());
    return e;
  };
  if (fchmod(fd, mode) != 0) return fail("can't create");
  const uint8_t* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("can't write");
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (durability == WriteDurability::kSynced && fsync(fd) != 0) return fail("can't write");
  if (close(fd) != 0) {
    Error e = SysError("can't write", path);
    unlink(tmp.c_str());
    return e;
  }
  if (rename(tmp.c_str(), path.c_str()) != 0) {
    Error e = SysError("can't replace", path);
    unlink(tmp.c_str());
    return e;
  }
  return Status::Ok();
}

bool FileHolds(const std::string& path, std::span<const uint8_t> data) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  FdCloser closer{fd};
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<uint64_t>(st.st_size) != data.size()) {
    return false;
  }
  uint8_t chunk[16384];
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = read(fd, chunk, std::min(sizeof chunk, data.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || std::memcmp(chunk, data.data() + done, static_cast<size_t>(n)) != 0) {
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

int CreateReplacingFile(const std::string& path, unsigned mode) {
  if (unlink(path.c_str()) != 0 && errno != ENOENT) {
    // Not ours to remove (a folder, no permission): let open() report what is wrong.
  }
  return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
}

Result<std::string> MakePrivateTempFolder(std::string_view prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = JoinPath(base && *base ? base : "/tmp", std::string(prefix) + "XXXXXX");
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) return SysError("can't create temporary folder", tmpl);
  return std::string(name.data());  // mkdtemp creates it with mode 0700
}

}  // namespace tamo
