// What `tamo-cli upload` sends: the output folder and the role subfolders below it, and the FTP
// settings it starts from — a workspace's own, or the preferences store's for a folder.
#pragma once

#include <string>
#include <vector>

#include "document/storage/gallery_document.h"
#include "platform/result.h"
#include "publish/ftp_settings.h"

namespace tamo::cli {

struct UploadPlan {
  FtpSettings settings;
  std::string output_folder;
  std::vector<std::string> subfolders;  // relative to the output folder, parents first
};

// Every folder below `root`, as relative "/"-separated paths, parents before their children,
// in name order. Folders of ours (".tamo...") and links to folders are left out.
std::vector<std::string> FoldersBelow(const std::string& root);

// A gallery folder named on its own: the role subfolders of the default settings, and the
// originals folder when it holds one, when the folder holds each of the role subfolders (a
// gallery built with those settings), else every folder below it, so that a gallery built with
// other folder names still goes up whole. The FTP settings are those of the preferences store.
Result<UploadPlan> PlanForFolder(const std::string& folder);

// A gallery folder built with a settings file (a style): that file's role subfolders (and its
// originals folder); the FTP
// settings of the preferences store.
Result<UploadPlan> PlanForSettingsFile(const std::string& folder, const std::string& settings);

}  // namespace tamo::cli
