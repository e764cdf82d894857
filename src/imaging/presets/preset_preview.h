// Saving a preset with its preview pictures, and reading a preview back. A preview is the
// effect pipeline's 300 x 200 preview canvas for one state, resampled to 200 x 130 and kept as a
// JPEG of quality 90. Rendering goes through a caller-given function so that the thumbnail
// sheet can render its own current picture; PictureFilePreviewRenderer renders a picture file.
// Any thread may call these; each call owns its buffers.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "imaging/effects/effect_settings.h"
#include "imaging/image_buffer.h"
#include "imaging/presets/preset_store.h"
#include "imaging/resize/resampler.h"
#include "platform/result.h"

namespace tamo {

inline constexpr int kPresetCanvasWidth = 300;
inline constexpr int kPresetCanvasHeight = 200;
inline constexpr int kPresetPreviewWidth = 200;
inline constexpr int kPresetPreviewHeight = 130;
inline constexpr int kPresetPreviewQuality = 90;

// Renders the preview canvas (kPresetCanvasWidth x kPresetCanvasHeight) of one state given by
// the settings' normal block (with the per-state values already laid over it for the
// highlighted preview).
using PresetPreviewRenderer =
    std::function<Result<ImageBuffer>(const EffectSettings& settings, bool highlighted)>;

// Renders the thumbnail of the picture file `picture` with the settings and centres it on a
// preview canvas filled with the background colour.
PresetPreviewRenderer PictureFilePreviewRenderer(std::string picture,
                                                 const ResamplerLibrary& resampler);

// A preview canvas resampled to 200 x 130 and encoded as JPEG of quality 90.
Result<std::vector<uint8_t>> EncodePresetPreview(const ImageBuffer& canvas,
                                                 const ResamplerLibrary& resampler);

// The whole preset file for `settings`: header, blocks and the rendered previews.
Result<std::vector<uint8_t>> MakePresetFile(const EffectSettings& settings,
                                            const PresetPreviewRenderer& render,
                                            const ResamplerLibrary& resampler);

// Saves `settings` as a new preset under the unique name for `name` with both previews and
// returns the file's path. Nothing is written when rendering or encoding fails.
Result<std::string> SavePreset(const PresetFolders& folders, std::string_view name,
                               const EffectSettings& settings, const PresetPreviewRenderer& render,
                               const ResamplerLibrary& resampler);

// The preview picture of the preset at `path`: the highlighted one when asked for and present,
// else the normal one.
Result<ImageBuffer> ReadPresetPreview(const std::string& path, bool highlighted);

}  // namespace tamo
