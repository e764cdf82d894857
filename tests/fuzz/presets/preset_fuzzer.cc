// Feeds arbitrary bytes to the preset reader: header, blocks, preview offsets and loading.
#include <cstddef>
#include <cstdint>
#include <span>

#include "imaging/presets/preset_format.h"
#include "imaging/presets/preset_load.h"

// Parses the input as a preset, looks up both previews and applies the preset twice, with two sets
// of flags. Input the header parser refuses ends the run at once. A preview span must lie wholly
// inside the input buffer, otherwise the trap makes the fuzzer report it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  tamo::Result<tamo::PresetContents> c = tamo::ParsePresetHeader(bytes);
  if (!c) return 0;
  for (bool highlighted : {false, true}) {
    tamo::Result<std::span<const uint8_t>> preview = tamo::PresetPreviewBytes(bytes, highlighted);
    if (preview && (preview->data() < data || preview->data() + preview->size() > data + size)) {
      __builtin_trap();
    }
  }
  tamo::EffectSettings current = tamo::DefaultEffectSettings();
  tamo::ApplyPreset(*c, current, {});
  tamo::ApplyPreset(*c, current, {false, false, false, false});
  return 0;
}
