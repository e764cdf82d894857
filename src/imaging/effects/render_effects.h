// RenderEffects: the thumbnail effect pipeline on one EffectState — monochrome, brightness and
// contrast, the Best Fit & Fill bands, the frame with rounded corners, the blurred drop shadow,
// the composite on the background, the trimmed extent, the optional JPEG preview and the
// preview canvas. Every buffer lives in the states, so any number of threads may render at once
// on their own states.
#pragma once

#include "imaging/effects/effect_state.h"

namespace tamo {

// The background colour as the pixel word trimming compares against (alpha 0).
uint32_t BackgroundPixelWord(const EffectValues& v);

// Runs every stage on `state`, whose `resized` picture is present. With `previous` (the state
// of the last preview rendering) unchanged stages are taken over from it instead of recomputed.
// Returns false when memory runs out (the state's stage buffers are then incomplete).
// Requires: !state.resized.empty().
bool RenderEffects(EffectState& state, EffectState* previous);

// The pixels of `rect` of a top-down reading of `image`, as a new buffer.
ImageBuffer CutOut(const ImageBuffer& image, const PixelRect& rect);

}  // namespace tamo
