// Loading an effect preset into the current thumbnail effects, with the four import options
// of the presets dialog. The file is read first; the settings change only when it was read
// whole, and through LiveEffectSettings they change under its lock so that no render sees a
// half-copied block. Any thread may call these.
#pragma once

#include <string>

#include "imaging/effects/effect_settings.h"
#include "imaging/effects/live_effect_settings.h"
#include "imaging/presets/preset_format.h"
#include "platform/result.h"

namespace tamo {

// Which parts of a preset are taken over; an option that is off keeps the current values.
struct PresetImportOptions {
  bool dimensions = true;         // thumbnail width, height and resize mode
  bool highlight_effects = true;  // the highlighted block
  bool background_color = true;
  bool border_color = true;
};

// Reads the header and effect blocks of the preset file at `path`, converting the old form.
Result<PresetContents> ReadPresetFile(const std::string& path);

// Applies read preset contents to `current` (the thumbnail JPEG quality is kept).
void ApplyPreset(const PresetContents& preset, EffectSettings& current,
                 const PresetImportOptions& options);

// Reads `path` and applies it; a file that fails to read leaves `current` unchanged.
Status LoadPreset(const std::string& path, EffectSettings& current,
                  const PresetImportOptions& options);
Status LoadPreset(const std::string& path, LiveEffectSettings& current,
                  const PresetImportOptions& options);

}  // namespace tamo
