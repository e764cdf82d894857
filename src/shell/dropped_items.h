// Files and folders dropped on the main window: a folder has its own supported pictures added
// (its sub-folders are not entered), a supported picture file is added, anything else is left
// out. For the user interface thread (the adds take the list lock themselves).
#pragma once

#include <span>
#include <string>

#include "document/workspace.h"

namespace tamo {

// Adds the dropped `paths` in order through AddPictureByUser; when anything was added, the
// workspace is modified and needs a full rebuild. Returns how many pictures were added.
int AddDroppedItems(Workspace& workspace, std::span<const std::string> paths);

}  // namespace tamo
