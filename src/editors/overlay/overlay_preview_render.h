// The overlay editor's preview picture: the current picture (or the sample) decoded, resized to
// the full-size bounds as a build resizes it, turned, and stamped with the editor's objects
// through the engine's overlay code, its texts expanded with the picture's tags as a build
// expands them. Qt-free; any thread may call it with its own TextRenderer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editors/overlay/overlay_preview_tags.h"
#include "imaging/image_buffer.h"
#include "imaging/overlay/overlay_object.h"
#include "imaging/overlay/text_renderer.h"
#include "imaging/resize/resampler.h"

namespace tamo {

struct OverlayPreviewRequest {
  std::string path;
  int quarter_turns = 0;
  int width_bound = 0;  // the image settings' bounds, 0 = unbounded
  int height_bound = 0;
  bool resize_small = false;  // "Resize small pictures to target size"
  std::vector<OverlayObject> objects;
  // The picture's tag values; null: texts are drawn as they stand.
  std::shared_ptr<OverlayPreviewTags> tags;
};

struct OverlayPreviewResult {
  // Empty when the picture cannot be decoded, its target size is zero or there are no objects.
  ImageBuffer picture;
  // Each text object's text as it was drawn (expanded), in list order.
  std::vector<std::string> texts;
};

OverlayPreviewResult RenderOverlayPreview(const OverlayPreviewRequest& request,
                                          const ResamplerLibrary& resampler,
                                          TextRenderer& renderer);

}  // namespace tamo
