// The "&Properties" box: an information message titled "Gallery Properties" with the
// workspace file, the gallery type, the picture count, columns and rows, the number of index
// pages and the workspace file's creation and modification dates. User interface thread.
#pragma once

#include <string>

class QWidget;

namespace tamo {

class GalleryDocument;

// The box's text for `doc` (reads the workspace file's dates).
std::string GalleryPropertiesText(const GalleryDocument& doc);

// Shows the box and returns when it is closed.
void ShowGalleryProperties(QWidget* owner, const GalleryDocument& doc);

}  // namespace tamo
