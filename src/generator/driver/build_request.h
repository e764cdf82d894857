// The request bits and result codes of one gallery build.
#pragma once

namespace tamo {

enum BuildRequestBits : int {
  kBuildPages = 1,
  kBuildImages = 2,
  kBuildThumbnails = 8,
  kUseThumbnailEffects = 0x10,
  kBuildChangedOnly = 0x20,  // turned into the three build bits before the driver runs
  kBuildPreview = 0x40,      // only the pictures of the first index page
};

inline constexpr int kBuildAll = kBuildPages | kBuildImages | kBuildThumbnails;

enum class BuildResult : int {
  kOk = 0,
  kCancelled = 1,
  kFailed = 2,
  kPreviewDone = 3,
};

}  // namespace tamo
