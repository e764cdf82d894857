// The effect presets shipped with the installation. Their names begin with "+", so the
// presets dialog never deletes them.
#pragma once

#include <string_view>
#include <vector>

#include "imaging/effects/effect_settings.h"

namespace preset_writer {

struct ShippedPreset {
  std::string_view name;
  tamo::EffectSettings settings;
};

std::vector<ShippedPreset> ShippedPresets();

}  // namespace preset_writer
