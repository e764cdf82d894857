/*
 * Reads regular files whole or in part, compares a file with bytes in memory, and replaces files
 * through a temporary file and a rename. Given a path, the reading functions open it through
 * OpenRegularFileForReading, then loop over read, because one call may return fewer bytes than
 * asked for. WriteFileAtomic has ReplacementTarget settle which file to replace, then creates,
 * fills and closes the temporary file, and renames it last. Failures come back as Error values,
 * except in FileHolds, where they count as "does not hold the data".
 */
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
#include "platform/regular_file.h"

namespace tamo {
namespace {

// The message text comes from errno, so call this straight after the failed call, before another
// one can overwrite it.
Error SysError(std::string_view what, const std::string& path) {
  return Error{std::string(what) + " " + path + ": " + std::strerror(errno), -1};
}

// The file a save replaces: `path` itself, or the regular file a symbolic link there leads to
// (the link stays a link). Anything else is refused: the rename would remove it.
Result<std::string> ReplacementTarget(const std::string& path) {
  struct stat st {};
  // lstat describes the link itself; stat would follow it, and a link could not be told from its
  // target.
  if (lstat(path.c_str(), &st) != 0) {
    // Nothing at the path is no error: the save then creates a new file there.
    if (errno == ENOENT) return path;
    return SysError("can't replace", path);
  }
  if (S_ISREG(st.st_mode)) return path;
  if (!S_ISLNK(st.st_mode)) {
    return Error{"can't replace " + path + ": " + NotRegularFileReason(st.st_mode), -1};
  }
  // realpath allocates the resolved name with malloc, so it must be released with free.
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  if (!real) {
    if (errno == ENOENT) {
      return Error{"can't replace " + path + ": a symbolic link to a missing file", -1};
    }
    return SysError("can't replace", path);
  }
  if (stat(real.get(), &st) != 0) return SysError("can't replace", path);
  if (!S_ISREG(st.st_mode)) {
    return Error{"can't replace " + path + ": it leads to " + real.get() + ", " +
                     NotRegularFileReason(st.st_mode),
                 -1};
  }
  return std::string(real.get());
}

}  // namespace

Result<std::vector<uint8_t>> ReadWholeFile(const std::string& path, uint64_t max_bytes) {
  Result<UniqueFd> opened = OpenRegularFileForReading(path);
  if (!opened) return Error{"can't open " + opened.error().message, -1};
  return ReadWholeFile(*opened, path, max_bytes);
}

// Reading starts at the descriptor's current offset, so nothing may have been read from `file`
// before. It stays open for its owner.
Result<std::vector<uint8_t>> ReadWholeFile(const UniqueFd& file, const std::string& path,
                                           uint64_t max_bytes) {
  const int fd = file.get();
  struct stat st {};
  if (fstat(fd, &st) != 0) return SysError("can't read", path);
  // Code -2 tells a file over the limit from the other failures, which carry -1.
  if (static_cast<uint64_t>(st.st_size) > max_bytes) return Error{"file too large: " + path, -2};
  // The size is fixed here: bytes appended later are not read, and the resize below trims the
  // buffer if the file ends early.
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

Status WriteFileAtomic(const std::string& given_path, std::span<const uint8_t> data, unsigned mode,
                       WriteDurability durability) {
  Result<std::string> target = ReplacementTarget(given_path);
  if (!target) return target.error();
  const std::string& path = *target;
  std::string folder(FolderPart(path));
  // For "/a/b.txt" this gives "/a/.b.txt.XXXXXX". Being in the same folder keeps both names on one
  // file system, without which the rename would fail.
  std::string tmpl = JoinPath(folder.empty() ? std::string(".") : folder,
                              "." + std::string(FileNamePart(path)) + ".XXXXXX");
  // mkostemp writes the chosen name over the X's, so it needs a writable, NUL-terminated buffer.
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return SysError("can't create", path);
  std::string tmp(name.data());
  auto fail = [&](std::string_view what) {
    // The error is built before close and unlink, since either may change errno.
    Error e = SysError(what, path);
    close(fd);
    unlink(tmp.c_str());
    return e;
  };
  // mkostemp creates the file with mode 0600. fchmod sets exactly `mode`, which the umask does not
  // reduce.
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
  // close can report a late write error, so it comes before the rename. `fail` is no use here
  // because it would close the descriptor a second time.
  if (close(fd) != 0) {
    Error e = SysError("can't write", path);
    unlink(tmp.c_str());
    return e;
  }
  // From here on, whoever opens the path gets the complete new file; until then they get the old
  // one.
  if (rename(tmp.c_str(), path.c_str()) != 0) {
    Error e = SysError("can't replace", path);
    unlink(tmp.c_str());
    return e;
  }
  return Status::Ok();
}

Result<std::vector<uint8_t>> ReadFileStart(const std::string& path, size_t max_bytes) {
  Result<UniqueFd> opened = OpenRegularFileForReading(path);
  if (!opened) return Error{"can't open " + opened.error().message, -1};
  // The buffer takes the full `max_bytes` whatever the file's size, so callers should keep the
  // limit modest.
  std::vector<uint8_t> data(max_bytes);
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = read(opened->get(), data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return SysError("can't read", path);
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  data.resize(done);
  return data;
}

bool FileHolds(const std::string& path, std::span<const uint8_t> data) {
  Result<UniqueFd> opened = OpenRegularFileForReading(path);
  if (!opened) return false;
  const int fd = opened->get();
  struct stat st {};
  // Comparing sizes first settles many cases without reading. Empty data matches an empty file,
  // and the loop is then skipped.
  if (fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) != data.size()) {
    return false;
  }
  uint8_t chunk[16384];
  size_t done = 0;
  while (done < data.size()) {
    // 20000 bytes are compared as at most 16384 and then the rest, so the file is never held in
    // memory whole.
    ssize_t n = read(fd, chunk, std::min(sizeof chunk, data.size() - done));
    if (n < 0 && errno == EINTR) continue;
    // An early end of file counts as a difference. Testing n first also keeps a negative count
    // from reaching memcmp as a huge length.
    if (n <= 0 || std::memcmp(chunk, data.data() + done, static_cast<size_t>(n)) != 0) {
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

Result<std::string> MakePrivateTempFolder(std::string_view prefix) {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. The prefix "x-" then gives the template "/tmp/x-XXXXXX",
  // whose X's mkdtemp replaces.
  std::string tmpl = JoinPath(base && *base ? base : "/tmp", std::string(prefix) + "XXXXXX");
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) return SysError("can't create temporary folder", tmpl);
  return std::string(name.data());  // mkdtemp creates it with mode 0700
}

}  // namespace tamo
