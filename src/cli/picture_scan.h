// Finding pictures in folders for the command line: the supported-file rule (the extension,
// compared ignoring case, is one of .jpg .jpeg .jpe .bmp .gif .png .tif .tiff) and a folder
// scan in name order, optionally into sub-folders. Paths keep the file system's spelling.
// Sub-folders that hold a gallery (a build left its record for them) are never entered: their
// images are a build's output, not pictures.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace tamo::cli {

// True when the file name has a supported picture extension.
bool IsSupportedPicture(std::string_view path);

// The supported pictures directly inside `folder`, sorted by name; with `recursive` each
// sub-folder follows, depth-first in name order. Skipped: names starting with ".", folders a
// build left its record for, and those `skip` (may be empty) is true for.
Result<std::vector<std::string>> ScanPictureFolder(
    const std::string& folder, bool recursive,
    const std::function<bool(const std::string& folder)>& skip = {});

}  // namespace tamo::cli
