// Pictures as they were taken: LoadImage, then the EXIF orientation applied and the colours
// converted to sRGB, both on the decoded (possibly DCT-reduced) pixels, never on a full-size
// copy. Sizes are those of the upright picture. Any thread.
#pragma once

#include <string>

#include "imaging/decode/image_loader.h"
#include "imaging/photo/color_transforms.h"
#include "imaging/photo/photo_facts.h"

namespace tamo {

// Raised whenever a release changes what turning, colour conversion or marker removal make
// of a picture, so that builds which redo only what changed remake files an older release made.
inline constexpr int kPhotoRulesVersion = 2;

struct PhotoOptions {
  bool auto_orient = false;      // turn by the EXIF orientation
  bool convert_to_srgb = false;  // convert embedded profiles (and the Adobe RGB mark)
  // The transforms to use, shared by a build's pictures; none: a set made for this call.
  ColorTransforms* transforms = nullptr;

  PhotoFactsWanted wanted() const { return {auto_orient, convert_to_srgb}; }
};

// The facts `options` ask for, with the orientation 1 when turning is off.
PhotoFacts ReadPhotoFactsFor(const std::string& path, const PhotoOptions& options);

// LoadImage with the facts applied. The JPEG minimum sizes of `load` are those of the upright
// picture, and LoadInfo's source size is the upright size. A picture whose profile cannot be
// used keeps its pixels as decoded; `converted` (optional) says whether they were converted.
Result<ImageBuffer> LoadPhoto(const std::string& path, LoadOptions load, const PhotoFacts& facts,
                              const PhotoOptions& options, LoadInfo* info = nullptr,
                              bool* converted = nullptr);

// Facts read and applied in one call.
Result<ImageBuffer> LoadPhoto(const std::string& path, const LoadOptions& load,
                              const PhotoOptions& options, LoadInfo* info = nullptr);

// The picture's upright size from its stored size.
inline void UprightSize(const PhotoFacts& facts, int* width, int* height) {
  if (facts.orientation >= 5) std::swap(*width, *height);
}

// Converts decoded pixels by the facts' colour space; false when nothing was converted (an
// untagged picture, or a profile that cannot be used).
bool ConvertToSrgb(const PhotoFacts& facts, ImageBuffer& image, ColorTransforms* transforms);

}  // namespace tamo
