// BuildStore: where the record of past builds into one output folder (the build snapshot, with
// the files each gallery's builds wrote) is kept, and the lock that lets one build at a time
// write into that folder. The record holds every picture's EXIF and IPTC values, which the
// published images do not carry, so it lives outside the output folder: in the per-user cache
// folder, under a name made from the output folder's resolved path. A record that older versions
// kept inside the output folder (".tamo-build") is read once in its place and then removed.
// A BuildStore object belongs to one thread; separate processes and threads may open stores at
// once, and the lock keeps their builds into one folder apart.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "generator/driver/build_snapshot.h"
#include "platform/result.h"

namespace tamo {

// The file in which older versions kept the record inside the output folder.
inline constexpr char kOldSnapshotFileName[] = ".tamo-build";

// Error code of Open when another build holds the folder and waiting was not wanted.
inline constexpr int kOutputFolderBusy = 16;

class BuildStore {
  struct Opened {};  // only Open makes stores

 public:
  BuildStore(Opened, std::string output_folder, std::string resolved, std::string snapshot_path,
             int fd)
      : output_folder_(std::move(output_folder)),
        resolved_(std::move(resolved)),
        snapshot_path_(std::move(snapshot_path)),
        lock_fd_(fd) {}
  BuildStore(const BuildStore&) = delete;
  BuildStore& operator=(const BuildStore&) = delete;
  ~BuildStore();

  // Locks the record of `output_folder` for one build. When another build holds it: with
  // `wait`, calls `on_wait` (may be empty) and waits for it to finish; without, fails at once
  // with code kOutputFolderBusy.
  static Result<std::unique_ptr<BuildStore>> Open(const std::string& output_folder, bool wait,
                                                  const std::function<void()>& on_wait = {});

  // The record; none when there is no readable one. A record left by an older version in the
  // output folder is read when the cache holds none.
  SnapshotFile Read() const;
  // Keeps `file` as the record of the folder, then removes an older version's record from the
  // output folder.
  Status Write(SnapshotFile file) const;

  const std::string& snapshot_path() const { return snapshot_path_; }

 private:
  std::string output_folder_;  // as given
  std::string resolved_;
  std::string snapshot_path_;
  int lock_fd_;
};

// The folder holding the records: <cache folder>/builds.
std::string BuildStoreFolder();

// The path of the record of `output_folder` (resolved first), whether it exists or not.
std::string SnapshotPathFor(const std::string& output_folder);

// True when a build left its record for `folder`: in the cache, or (older versions) inside it.
// Picture scans skip such folders: they hold a gallery's own images.
bool HoldsBuildSnapshot(const std::string& folder);

}  // namespace tamo
