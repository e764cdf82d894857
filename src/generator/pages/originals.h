// The original pictures a gallery links to. With the link target "original image" the
// thumbnails link either to copies of the source files that the build puts into the gallery's
// originals folder, so that the links work wherever the gallery is published, or (the local
// form) to the files on this computer by "file://" address. The originals folder is a fixed
// subfolder of the output folder, "originals", or "originals2", "originals3", ... when a role
// folder of the gallery has that name. A copy keeps the source's file name; two sources of the
// same name get the picture's unique base name ("a.jpg", "a2.jpg"). Pure; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "document/advanced_settings.h"
#include "document/picture_entry.h"
#include "generator/pages/build_context.h"

namespace tamo {

inline constexpr std::string_view kOriginalsFolderName = "originals";

// The originals folder relative to the output folder.
std::string OriginalsFolder(const AdvancedSettings& settings);

// True when the thumbnails link to copies of the originals in the gallery.
bool CopiesOriginals(const AdvancedSettings& settings, bool copy_originals);
inline bool CopiesOriginals(const BuildContext& ctx) {
  return CopiesOriginals(ctx.settings, ctx.copy_originals);
}

// The name of the picture's copy in the originals folder: its base name (AssignBaseNames) and
// the source's extension. "" when no safe name can be made of it.
std::string OriginalFileName(const PictureEntry& picture);

// The link from a page in folder `from` to the picture's original, not yet URL-encoded: a
// relative link to the copy, "#" when it has no name, or the local "file://" address.
std::string OriginalLink(const BuildContext& ctx, const PictureEntry& picture,
                         std::string_view from);

// An OriginalLink encoded for a page attribute: the path after a "file://" scheme, or the
// whole relative link.
std::string EncodeOriginalLink(std::string_view link);

// The subfolders of the output folder that a build of these settings writes into, in role
// order (images, thumbs, pages, graphics placed in a subfolder), then the originals folder
// when the originals are copied: the folders an upload sends.
std::vector<std::string> GallerySubfolders(const AdvancedSettings& settings, bool copy_originals);

}  // namespace tamo
