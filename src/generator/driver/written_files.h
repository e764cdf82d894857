// WrittenFiles: the files that the builds of one gallery wrote into its output folder, as paths
// relative to that folder. Clearing the output folder before a build deletes these and nothing
// else, so that a user's own files and another gallery's files in the same folder stay. Kept
// across builds with the build snapshot. Add may be called from the workers of a build at once;
// everything else belongs to one thread.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tamo {

class WrittenFiles {
 public:
  WrittenFiles() = default;
  explicit WrittenFiles(const std::vector<std::string>& relative);

  // Records `path` when it lies below `output_folder` (which ends in "/").
  void Add(std::string_view output_folder, std::string_view path);
  bool Contains(std::string_view relative) const;
  // The recorded paths, sorted.
  std::vector<std::string> List() const;

  // Forgets the files recorded since the last call that do not exist: a file let through to be
  // written that was not written after all (a copy whose source is missing).
  void ForgetUnwritten(const std::string& output_folder);

  // Deletes every recorded file below `output_folder` and forgets it. A recorded name that
  // leads out of the folder, names a folder, or passes through a link that leads out of the
  // folder is forgotten without touching anything; a file that cannot be deleted stays
  // recorded.
  // Returns how many files were deleted.
  int Clear(const std::string& output_folder);

  // As Clear, for the recorded files that `keep` does not hold.
  int ClearExcept(const std::string& output_folder, const WrittenFiles& keep);

 private:
  mutable std::mutex mutex_;
  std::set<std::string, std::less<>> files_;
  std::vector<std::string> added_;  // new in files_ since the last ForgetUnwritten

  int ClearWhere(const std::string& output_folder, const WrittenFiles* keep);
};

}  // namespace tamo
