// The preview picture of a style: a small mock-up of its first index page — page colour,
// navigation buttons of its set, and sample pictures made into thumbnails with the style's
// own effects, laid out as its gallery type lays them out.
#pragma once

#include <string>
#include <vector>

#include "document/storage/gallery_document.h"
#include "imaging/resize/resampler.h"
#include "platform/result.h"

namespace tamo::tools {

inline constexpr int kPreviewWidth = 320;
inline constexpr int kPreviewHeight = 220;

// Writes the preview of `doc` as a JPEG at `path`, using `pictures` (at least one) in turn.
Status WriteStylePreview(const GalleryDocument& doc, const std::vector<std::string>& pictures,
                         const ResamplerLibrary& resampler, const std::string& path);

}  // namespace tamo::tools
