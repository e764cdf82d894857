// Finding pictures in folders: the supported-file rule (the extension, compared ignoring case,
// is one of .jpg .jpeg .jpe .bmp .gif .png .tif .tiff .heic .heif .avif .webp) and a folder walk in
// name order, the folder's own pictures first, then each sub-folder depth-first. Paths keep the
// file system's spelling. Sub-folders that hold a gallery (a build left its record for them) are
// never entered: their images are a build's output, not pictures. A walk may be stopped between any
// two directory entries. Any thread.
#pragma once

#include <functional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace tamo {

// True when the file name has a supported picture extension.
bool IsSupportedPicture(std::string_view path);

// One entry of the open-file dialogs' filter list: its label and its ";"-separated patterns.
struct PictureFileFilter {
  std::string_view label;
  std::string_view patterns;
};

// The filter list of Add Pictures and "Locate missing file": "All supported files " first,
// then one entry per format, "All files (*.*)" last.
std::span<const PictureFileFilter> PictureFileFilters();

using SkipFolder = std::function<bool(const std::string& folder)>;

// What a walk reports: one folder's pictures (sorted by name), before its sub-folders; and each
// sub-folder walked to its end. Either may be empty.
struct PictureWalk {
  std::function<void(std::vector<std::string> pictures)> pictures;
  std::function<void()> folder_done;
};

// Walks `folder` (with `recursive`, its sub-folders too). Skipped: names starting with ".",
// folders a build left its record for, and those `skip` (may be empty) is true for. Ends early,
// without an error, once `stop` is requested.
Status WalkPictureFolder(const std::string& folder, bool recursive, const SkipFolder& skip,
                         std::stop_token stop, const PictureWalk& walk);

// The supported pictures of the walk as one list.
Result<std::vector<std::string>> ScanPictureFolder(const std::string& folder, bool recursive,
                                                   const SkipFolder& skip = {});

}  // namespace tamo
