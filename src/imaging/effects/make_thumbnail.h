// MakeThumbnail: one decorated thumbnail (normal or highlighted) of a picture file through the
// whole effect pipeline — decode, quarter turns, resize by the effect settings' ResizeMode,
// RenderEffects, trim — written as JPEG and/or handed back as pixels. Used by builds, the
// gallery editor's loader and tamo-cli. Every call owns its buffers: any number of threads may
// make thumbnails at once.
#pragma once

#include <string>

#include "imaging/effects/effect_settings.h"
#include "imaging/effects/effect_state.h"
#include "imaging/effects/live_effect_settings.h"
#include "imaging/image_buffer.h"
#include "imaging/photo/photo_loader.h"
#include "imaging/resize/resampler.h"

namespace tamo {

struct ThumbnailRequest {
  std::string picture;      // source file
  std::string output_path;  // the JPEG to write; empty for none
  bool want_pixels = false;
  bool highlighted = false;
  int quarter_turns = 0;       // clockwise, 0 .. 3
  int crop_x = 0, crop_y = 0;  // the picture's crop offsets (Crop mode)
  // Orientation and colour, applied at the decode before the quarter turns.
  PhotoOptions photo;
};

struct ThumbnailResult {
  // The JPEG file size when a path was given (0 or less: the encoder failed), 1 without a path,
  // 0 when the source cannot be decoded (nothing written).
  int result = 0;
  int width = 0, height = 0;                // the trimmed thumbnail
  int source_width = 0, source_height = 0;  // upright, before the quarter turns
  int crop_move = 0;                        // 1 sideways, 2 up and down, 0 fixed
  ImageBuffer pixels;                       // the trimmed thumbnail, when asked for
  std::string error;                        // the decoder's or encoder's message
};

// Fills `state.resized` (and the fitted size and crop movement) from a decoded picture that is
// already turned: the width evened, then resized by the state's ResizeMode for its box, as the
// thumbnail settings sheet's preview needs before RenderEffects. False when memory runs out or
// the resampler fails.
bool ResizeForEffects(const ImageBuffer& picture, const ResamplerLibrary& resampler,
                      EffectState& state);

// Makes the thumbnail with a snapshot of the live settings, taken under their lock.
ThumbnailResult MakeThumbnail(const LiveEffectSettings& live, const ResamplerLibrary& resampler,
                              const ThumbnailRequest& request);

// How a thumbnail of a source of the given size is sized: the turned, evened source size and
// the resize geometry of the state's mode. Pure.
struct ThumbnailPlan {
  Size turned;
  ThumbnailGeometry geometry;
};
ThumbnailPlan PlanThumbnail(const EffectSettings& settings, bool highlighted, int src_width,
                            int src_height, int quarter_turns, int crop_x, int crop_y);

// The thumbnail of a picture decoded already and turned by request.quarter_turns, possibly at a
// reduced scale: every size comes from the source's own size (src_width x src_height, before the
// turns), so the result has the same size as from a full decode. request.picture is not read.
// With `reuse` (the state this thread's last thumbnail of the same kind and settings left) its
// buffers and the stages that do not depend on the picture, such as the blurred shadow, are taken
// over; the new state is left there for the next call. The thumbnail is the same either way.
ThumbnailResult MakeThumbnailFromPicture(const EffectSettings& settings,
                                         const ResamplerLibrary& resampler,
                                         const ThumbnailRequest& request,
                                         const ImageBuffer& picture, int src_width, int src_height,
                                         int preview_width = kPreviewCanvasWidth,
                                         int preview_height = kPreviewCanvasHeight,
                                         EffectState* reuse = nullptr);

// The same with given settings; the preview canvas size bounds the shadow radii.
ThumbnailResult MakeThumbnail(const EffectSettings& settings, const ResamplerLibrary& resampler,
                              const ThumbnailRequest& request,
                              int preview_width = kPreviewCanvasWidth,
                              int preview_height = kPreviewCanvasHeight);

}  // namespace tamo
