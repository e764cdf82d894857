/*
 * Finds, locks, reads and writes the record kept for one output folder. The record and its lock
 * file share a base name, the digest of the resolved folder, so two spellings of one folder meet
 * at the same lock. Open takes the lock and hands it to the store, whose destructor releases it,
 * so a reading and a later writing through one store belong to the same locked build. Read falls
 * back to the record inside the output folder, and Write removes that one once the new record is
 * in place.
 */
#include "generator/driver/build_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "generator/driver/output_folders.h"
#include "platform/folders.h"
#include "platform/paths.h"

namespace tamo {
namespace {

namespace fs = std::filesystem;

// The records' names: a 64-bit FNV-1a digest of the resolved folder. The folder is kept inside
// the record as well, so that two folders with one digest never share a record.
std::string KeyOf(const std::string& resolved) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : resolved) h = (h ^ c) * 1099511628211ull;
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

std::string OldSnapshotPath(const std::string& output_folder) {
  return JoinPath(output_folder, kOldSnapshotFileName);
}

// Uses lstat, so a symbolic link of that name does not count, even when it leads to a regular
// file.
bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string WithoutSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::string BuildStoreFolder() { return JoinPath(CacheFolder(), "builds"); }

std::string SnapshotPathFor(const std::string& output_folder) {
  return JoinPath(BuildStoreFolder(), KeyOf(ResolvedPath(output_folder)) + ".snapshot");
}

bool HoldsBuildSnapshot(const std::string& folder) {
  return IsRegularFile(SnapshotPathFor(folder)) || IsRegularFile(OldSnapshotPath(folder));
}

BuildStore::~BuildStore() {
  if (lock_fd_ >= 0) close(lock_fd_);  // closing drops the lock
}

Result<std::unique_ptr<BuildStore>> BuildStore::Open(const std::string& output_folder, bool wait,
                                                     const std::function<void()>& on_wait) {
  const std::string store = BuildStoreFolder();
  std::error_code ec;
  // The error is not looked at here: if the parent folders are missing, the mkdir below fails and
  // reports it.
  fs::create_directories(FolderPart(store), ec);
  // Private: the records hold the pictures' metadata.
  if (mkdir(store.c_str(), 0700) != 0 && errno != EEXIST) {
    return Error{"can't create " + store + ": " + std::strerror(errno)};
  }
  const std::string resolved = ResolvedPath(output_folder);
  const std::string base = JoinPath(store, KeyOf(resolved));
  const std::string lock_path = base + ".lock";
  int fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return Error{"can't open " + lock_path + ": " + std::strerror(errno)};
  // The store owns the descriptor before the lock is tried, so each return below, failures
  // included, closes it.
  auto opened =
      std::make_unique<BuildStore>(Opened{}, output_folder, resolved, base + ".snapshot", fd);
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return opened;
  if (errno != EWOULDBLOCK) return Error{"can't lock " + lock_path + ": " + std::strerror(errno)};
  if (!wait) {
    return Error{"another build is writing into " + WithoutSlash(output_folder), kOutputFolderBusy};
  }
  if (on_wait) on_wait();
  int r;
  // A signal can interrupt the blocking wait; only that case is tried again.
  do {
    r = flock(fd, LOCK_EX);
  } while (r != 0 && errno == EINTR);
  if (r != 0) return Error{"can't lock " + lock_path + ": " + std::strerror(errno)};
  return opened;
}

SnapshotFile BuildStore::Read() const {
  if (!IsRegularFile(snapshot_path_)) return ReadSnapshotFile(OldSnapshotPath(output_folder_));
  SnapshotFile file = ReadSnapshotFile(snapshot_path_);
  // The name is only a digest, so the folder stored inside decides whether the record is this
  // folder's own.
  if (file.output_folder != resolved_) return {};
  return file;
}

Status BuildStore::Write(SnapshotFile file) const {
  file.output_folder = resolved_;
  if (Status s = WriteSnapshotFile(snapshot_path_, file); !s) return s;
  // Reached only after a successful write, so a failed one leaves the old record to be read next
  // time.
  const std::string old = OldSnapshotPath(output_folder_);
  if (IsRegularFile(old)) unlink(old.c_str());
  return Status::Ok();
}

}  // namespace tamo
