/*
 * Converts file times to local clock readings and creates previews on first need.
 */
#include "document/picture_entry.h"

#include <cstring>

namespace tamo {

int64_t LocalFileTime(std::time_t utc_seconds) {
  std::tm local{};
  if (!localtime_r(&utc_seconds, &local)) return 0;
  // With a clock two hours ahead of UTC, 0 becomes 7200.
  return static_cast<int64_t>(timegm(&local));
}

bool EnsurePreview(PictureEntry& entry) {
  if (!entry.preview.empty()) return true;
  if (!entry.preview.Allocate(kPreviewWidth, kPreviewHeight, /*zero=*/false)) return false;
  std::memset(entry.preview.data(), kPreviewFill, entry.preview.pixel_bytes());
  return true;
}

}  // namespace tamo
