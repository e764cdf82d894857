// Finding pictures in folders for the command line: the supported-file rule (the extension,
// compared ignoring case, is one of .jpg .jpeg .jpe .bmp .gif .png .tif .tiff) and a folder
// scan in name order, optionally into sub-folders. Paths keep the file system's spelling.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace tamo::cli {

// True when the file name has a supported picture extension.
bool IsSupportedPicture(std::string_view path);

// The supported pictures directly inside `folder`, sorted by name; with `recursive` each
// sub-folder (names starting with "." skipped) follows, depth-first in name order.
Result<std::vector<std::string>> ScanPictureFolder(const std::string& folder, bool recursive);

}  // namespace tamo::cli
