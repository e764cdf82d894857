/*
 * Runs the folder walk on background threads, either only to count pictures or to add them to the
 * workspace's list. A new count cancels and joins the one before it, while a new scan is refused
 * as long as another is running. The walk calls back folder by folder. The scan turns those calls
 * into atomic totals, keeps its error text under a mutex, and announces its end only after its
 * other results are in place.
 */
#include "shell/folder_scan.h"

#include <cstdio>

#include "generator/driver/output_folders.h"
#include "shell/picture_scan.h"

namespace tamo {

std::string FolderCountText(int count) {
  if (count <= 0) return kPicturesNotFound;
  char text[64];
  // 1 gives "1 picture was  found" and 3 gives "3 pictures were  found"; both spaces belong to the
  // text.
  std::snprintf(text, sizeof text, "%d picture%s  found", count, count > 1 ? "s were" : " was");
  return text;
}

std::string ScanProgressText(int folders_scanned, int pictures_found) {
  char text[80];
  std::snprintf(text, sizeof text, "scanned %d folders / found %d pictures", folders_scanned,
                pictures_found);
  return text;
}

int CountPictures(const std::string& folder, bool subfolders, std::stop_token stop,
                  const std::function<void(int)>& on_count) {
  int count = 0;
  PictureWalk walk;
  walk.pictures = [&](std::vector<std::string> found) {
    count += static_cast<int>(found.size());
    if (on_count) on_count(count);
  };
  // An unreadable folder counts what was found before it.
  (void)WalkPictureFolder(folder, subfolders, {}, stop, walk);
  return count;
}

void FolderCounter::Start(std::string folder, bool subfolders, std::function<void(int)> on_count) {
  Stop();
  thread_ = std::jthread([folder = std::move(folder), subfolders,
                          on_count = std::move(on_count)](std::stop_token stop) {
    int count = CountPictures(folder, subfolders, stop, on_count);
    // The running callback fires only for folders with pictures, so this last call is what reports
    // 0. A stopped count stays silent because its total is partial.
    if (!stop.stop_requested() && on_count) on_count(count);
  });
}

void FolderCounter::Stop() {
  if (!thread_.joinable()) return;
  thread_.request_stop();
  // Once the join returns, on_count can no longer run. It must therefore not wait for the thread
  // that calls Stop, or both would hang.
  thread_.join();
}

void FolderScan::Start(std::string folder, bool subfolders) {
  if (running_) return;
  // running_ turns false shortly before the old thread ends, so that thread is joined before the
  // fields are reset.
  Wait();
  running_ = true;
  folders_ = 0;
  found_ = 0;
  {
    std::lock_guard<std::mutex> lock(error_mutex_);
    error_.clear();
  }
  thread_ = std::jthread([this, folder = std::move(folder), subfolders](std::stop_token stop) {
    Run(stop, folder, subfolders);
  });
}

void FolderScan::Run(std::stop_token stop, std::string folder, bool subfolders) {
  PictureList& list = workspace_.pictures();
  // A scan never takes the gallery's own output as its pictures.
  const std::string output = ResolvedPath(workspace_.output_folder());
  auto is_output = [&](const std::string& f) { return ResolvedPath(f) == output; };
  PictureWalk walk;
  walk.pictures = [&](std::vector<std::string> found) {
    // A full list adds nothing more; the scan goes on counting.
    found_ += static_cast<int>(found.size());
    list.AddPicturesByUser(found);
  };
  walk.folder_done = [&] { ++folders_; };
  Status s = WalkPictureFolder(folder, subfolders, is_output, stop, walk);
  if (!s) {
    std::lock_guard<std::mutex> lock(error_mutex_);
    error_ = s.message();
  }
  // A stopped walk returns Ok and leaves the error empty, so the token is what tells an abort.
  // After a read failure the pictures already added stay.
  if (stop.stop_requested()) list.DropUnloadedPictures();
  workspace_.flags().workspace_modified = true;
  workspace_.flags().SetFullRebuildNeeded();
  // Cleared before the notification, so whoever receives it can start the next scan at once.
  running_ = false;
  workspace_.notifications().Push({NotificationKind::kThreadEnded});
}

void FolderScan::Abort() { thread_.request_stop(); }

void FolderScan::Wait() {
  if (thread_.joinable()) thread_.join();
}

std::string FolderScan::error() const {
  std::lock_guard<std::mutex> lock(error_mutex_);
  return error_;
}

}  // namespace tamo
