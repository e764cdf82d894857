// Add Pictures: the open-file dialog "Add pictures" with the filter table, multiple selection,
// and a panel with a preview of the selected file (drawn by a preview thread of its own),
// "View picture" and the "size: %d x %d" line. User interface thread.
#pragma once

#include <string>

#include "document/storage/gallery_document.h"

class QWidget;

namespace tamo {

// Shows the dialog starting in `last_pictures_folder`; on "&Add" adds the chosen files in
// the order returned (AddPictureByUser), sets WorkspaceModified and FullRebuildNeeded and
// makes their folder the last pictures folder. Returns how many were added (0 on Cancel).
int AddPicturesDialog(QWidget* owner, GalleryDocument& doc, std::string& last_pictures_folder);

}  // namespace tamo
