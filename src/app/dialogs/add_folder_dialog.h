// Add Folder: the folder browser "Add Folders" with "Include sub-folders", the live count of
// the supported pictures (a counting thread when sub-folders are included), and on "&Add" the
// folder's pictures added, through the scan thread and the "Reading" dialog with "Abort" when
// sub-folders are included. User interface thread.
#pragma once

#include <string>

#include "document/storage/gallery_document.h"

class QWidget;

namespace tamo {

// Shows the browser starting at `last_folder` (the folder chosen last time, updated on
// "&Add"); adds the pictures, sets WorkspaceModified and FullRebuildNeeded. Returns how many
// pictures were added (0 on Cancel). Does nothing while another Add Folder is open.
int AddFolderDialog(QWidget* owner, GalleryDocument& doc, std::string& last_folder);

}  // namespace tamo
