/*
 * Keeps a sorted set of relative file names under a mutex and deletes the files behind them on
 * request. Names enter through the constructor or Add, which both drop what IsPlainRelative
 * refuses. Names new through Add also wait in a queue until ForgetUnwritten checks them against
 * the disk. Clear and ClearExcept share ClearWhere, which decides name by name what is deleted,
 * forgotten or kept.
 */
#include "generator/driver/written_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "generator/driver/output_folders.h"
#include "platform/paths.h"

namespace tamo {

namespace {

// A relative name of plain levels: no empty, "." or ".." level, not absolute.
bool IsPlainRelative(std::string_view name) {
  if (name.empty() || !StaysBelow(name)) return false;
  size_t start = 0;
  // The bound includes the end so that a trailing slash is noticed: for "a/" the second pass
  // starts at 2, finds an empty level and refuses the name.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view level = name.substr(start, end - start);
    if (level.empty() || level == "." || level.find('\\') != std::string_view::npos) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

WrittenFiles::WrittenFiles(const std::vector<std::string>& relative) {
  for (const std::string& name : relative) {
    if (IsPlainRelative(name)) files_.insert(name);
  }
}

void WrittenFiles::Add(std::string_view output_folder, std::string_view path) {
  if (!path.starts_with(output_folder)) return;
  std::string relative = ToForwardSlashes(path.substr(output_folder.size()));
  if (!IsPlainRelative(relative)) return;
  std::lock_guard lock(mutex_);
  // A name already in the set is not queued, so ForgetUnwritten leaves files known from before
  // unchecked.
  if (files_.insert(relative).second) added_.push_back(std::move(relative));
}

void WrittenFiles::ForgetUnwritten(const std::string& output_folder) {
  std::lock_guard lock(mutex_);
  for (const std::string& name : added_) {
    struct stat st {};
    if (lstat(JoinPath(output_folder, name).c_str(), &st) != 0) files_.erase(name);
  }
  added_.clear();
}

bool WrittenFiles::Contains(std::string_view relative) const {
  std::lock_guard lock(mutex_);
  return files_.find(relative) != files_.end();
}

std::vector<std::string> WrittenFiles::List() const {
  std::lock_guard lock(mutex_);
  return {files_.begin(), files_.end()};
}

int WrittenFiles::Clear(const std::string& output_folder) {
  return ClearWhere(output_folder, nullptr);
}

int WrittenFiles::ClearExcept(const std::string& output_folder, const WrittenFiles& keep) {
  return ClearWhere(output_folder, &keep);
}

int WrittenFiles::ClearWhere(const std::string& output_folder, const WrittenFiles* keep_these) {
  std::lock_guard lock(mutex_);
  const std::string root = ResolvedPath(output_folder);
  int deleted = 0;
  for (auto it = files_.begin(); it != files_.end();) {
    // Contains locks the other object's mutex while this one is held, so `keep_these` must not be
    // this object. A name skipped here stays recorded.
    if (keep_these && keep_these->Contains(*it)) {
      ++it;
      continue;
    }
    const std::string path = JoinPath(output_folder, *it);
    // A role folder replaced by a link to elsewhere must not lose that place's files.
    const bool inside = IsAtOrBelow(ResolvedPath(FolderPart(path)), root);
    struct stat st {};
    bool keep = false;
    // Files and links only: a FIFO, device or socket put there since is not ours to remove.
    if (inside && lstat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
      // A file that vanished after lstat gives ENOENT and counts as deleted; another failure keeps
      // the name for a later try.
      keep = unlink(path.c_str()) != 0 && errno != ENOENT;
      if (!keep) ++deleted;
    }
    it = keep ? std::next(it) : files_.erase(it);
  }
  return deleted;
}

}  // namespace tamo
