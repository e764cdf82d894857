// The gallery editor's previews of one picture: the plain preview (the decoded picture fitted
// into 240 x 160, enlarging allowed, even sides), the effect preview (the picture's normal
// thumbnail through the whole effect pipeline, fitted the same way) and the quarter turn of an
// existing plain preview. A preview buffer holds exactly its preview_width x preview_height
// pixels. Each call owns its buffers; any thread.
#pragma once

#include <cstdint>
#include <string>

#include "imaging/effects/live_effect_settings.h"
#include "imaging/image_buffer.h"
#include "imaging/photo/photo_loader.h"
#include "imaging/resize/resampler.h"

namespace tamo {

struct RenderedPreview {
  bool ok = false;
  int picture_width = 0, picture_height = 0;  // the source's own size, upright
  ImageBuffer pixels;                         // the preview, its own size
};

// The plain preview of `path`, upright and in sRGB as `photo` asks, then turned by
// `quarter_turns` (0 for a first load).
RenderedPreview RenderPlainPreview(const std::string& path, const ResamplerLibrary& resampler,
                                   int quarter_turns, const PhotoOptions& photo = {});

// The effect preview of `path` with its rotation and crop offsets.
RenderedPreview RenderEffectPreview(const std::string& path, const LiveEffectSettings& effects,
                                    const ResamplerLibrary& resampler, int quarter_turns,
                                    int crop_x, int crop_y, const PhotoOptions& photo = {});

// The preview size of a thumbnail of width x height: 240 wide, or 160 high when that would be
// higher than 160; truncated, then made even.
void EffectPreviewSize(int width, int height, int* preview_width, int* preview_height);

}  // namespace tamo
