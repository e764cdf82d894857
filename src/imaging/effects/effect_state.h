// EffectState: one rendering of the thumbnail effects — the values of one state (normal or
// highlighted), the resized input picture and every stage buffer the pipeline makes. A state
// belongs to one thread; builds and previews each make their own.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/effects/effect_settings.h"
#include "imaging/image_buffer.h"

namespace tamo {

// A rectangle of a top-down canvas.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The thumbnail settings sheet's smallest preview canvas; the canvas bounds the shadow's radii.
inline constexpr int kPreviewCanvasWidth = 300, kPreviewCanvasHeight = 200;

struct EffectState {
  EffectValues values{};
  int jpeg_quality = 80;

  // Input: the resized picture (alpha 255). For Best Fit & Fill it is box-sized and holds the
  // fitted picture at its start with stride fitted_width; the fill stage spreads it.
  ImageBuffer resized;
  int fitted_width = 0, fitted_height = 0;
  int crop_move = 0;  // which way a Crop window can move: 1 sideways, 2 up and down, 0 not
  int crop_x = 0, crop_y = 0;

  int preview_width = kPreviewCanvasWidth, preview_height = kPreviewCanvasHeight;
  bool jpeg_preview = false;
  int jpeg_bytes = -1;  // measured JPEG size of the trimmed thumbnail, -1 when not measured

  // Stage results.
  ImageBuffer working;    // colour-adjusted (and filled) copy of `resized`
  ImageBuffer framed;     // (W + 2w) x (H + 2w); alpha 255 picture, 254 border/band, 0 outside
  ImageBuffer shadow;     // blurred silhouette canvas, empty without shadow
  ImageBuffer composite;  // shadow and framed picture on the background
  ImageBuffer preview;    // composite centred on the preview canvas
  int shadow_rx = 0, shadow_ry = 0;
  PixelRect trimmed;  // in `composite`, rows from the top

  // What the cached stages were made from (see RenderEffects).
  struct FrameKey {
    int width = -1, height = -1, border_enabled = 0, radius = 0, border = 0;
    bool operator==(const FrameKey&) const = default;
  };
  struct ShadowKey {
    FrameKey frame;
    int enabled = 0, rx = 0, ry = 0;
    float blur = 0;
    uint32_t background = 0;
    bool operator==(const ShadowKey&) const = default;
  };
  FrameKey frame_key;
  ShadowKey shadow_key;
  // Per framed pixel (top-down): 0 transparent, 1 border, 2 picture, 3 inside but off-picture.
  std::vector<uint8_t> frame_classes;
};

// Sizes beyond what the settings allow (box 300 x 200) are cut to this when a state is made.
inline constexpr int kMaxThumbnailSide = 2000;

// A state for `values` with every buffer empty; values that would make absurd buffers (from
// damaged files) are clamped.
EffectState MakeEffectState(const EffectValues& values, int jpeg_quality);

}  // namespace tamo
