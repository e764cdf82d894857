// The Add Folder browser's threads: the live count of the supported pictures in the selected
// folder (one count at a time; a new one stops the old and waits for it), and the scan that
// adds a folder's pictures, its sub-folders' too, with progress for the "Reading" dialog and
// its "Abort". Both are std::jthreads that never touch a widget: the count reports through a
// callback, the scan through atomics and a ThreadEnded notification. Start, Stop and Abort are
// for the user interface thread.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "document/workspace.h"
#include "platform/result.h"

namespace tamo {

inline constexpr char kPicturesNotFound[] = "Pictures were not found ";

// The browser's status line for a count: "%d picture%s  found", or kPicturesNotFound for 0.
std::string FolderCountText(int count);
// The "Reading" dialog's line.
std::string ScanProgressText(int folders_scanned, int pictures_found);

// Counts the supported pictures below `folder` (with `subfolders`, its sub-folders too),
// calling `on_count` (may be empty) with the running count after each folder; stops early when
// `stop` is requested. Skips what the scan skips, except the workspace's output folder.
int CountPictures(const std::string& folder, bool subfolders, std::stop_token stop,
                  const std::function<void(int)>& on_count = {});

class FolderCounter {
 public:
  ~FolderCounter() { Stop(); }
  // Stops a running count, then counts on a thread of its own; `on_count` runs there.
  void Start(std::string folder, bool subfolders, std::function<void(int)> on_count);
  void Stop();

 private:
  std::jthread thread_;
};

class FolderScan {
 public:
  // Requires: `workspace` outlives the scan.
  explicit FolderScan(Workspace& workspace) : workspace_(workspace) {}
  ~FolderScan() { Wait(); }

  // Adds the supported pictures of `folder` (with `subfolders`, of every sub-folder too) on a
  // thread, skipping the workspace's output folder, then sets WorkspaceModified and
  // FullRebuildNeeded and posts ThreadEnded. Does nothing while a scan runs.
  void Start(std::string folder, bool subfolders);
  // "Abort": the scan stops at the next file and the pictures still unloaded are dropped.
  void Abort();
  // Waits for the scan's thread.
  void Wait();

  bool running() const { return running_; }
  int folders_scanned() const { return folders_; }
  int pictures_found() const { return found_; }
  // Why the last scan ended early; empty when it did not fail.
  std::string error() const;

 private:
  void Run(std::stop_token stop, std::string folder, bool subfolders);

  Workspace& workspace_;
  std::atomic<bool> running_{false};
  std::atomic<int> folders_{0}, found_{0};
  mutable std::mutex error_mutex_;
  std::string error_;
  std::jthread thread_;
};

}  // namespace tamo
