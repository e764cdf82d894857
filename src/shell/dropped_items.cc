/*
 * Expands a drop into one flat list of picture paths, then hands that list to the workspace in a
 * single call. The change in the list's count, not the number of paths gathered, decides whether
 * the workspace is flagged and what is returned.
 */
#include "shell/dropped_items.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "shell/picture_scan.h"

namespace tamo {

int AddDroppedItems(Workspace& workspace, std::span<const std::string> paths) {
  std::vector<std::string> pictures;
  for (const std::string& path : paths) {
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    // A path whose status can't be read is passed over, and so is a folder whose scan fails; the
    // rest of the drop still goes in.
    if (ec) continue;
    if (std::filesystem::is_directory(st)) {
      Result<std::vector<std::string>> found = ScanPictureFolder(path, false);
      if (found.ok()) pictures.insert(pictures.end(), found->begin(), found->end());
    } else if (std::filesystem::is_regular_file(st) && IsSupportedPicture(path)) {
      pictures.push_back(path);
    }
  }
  if (pictures.empty()) return 0;
  const int before = workspace.pictures().count();
  workspace.pictures().AddPicturesByUser(pictures);
  const int added = workspace.pictures().count() - before;
  if (added > 0) {
    workspace.flags().workspace_modified = true;
    workspace.flags().SetFullRebuildNeeded();
  }
  return std::max(added, 0);
}

}  // namespace tamo
