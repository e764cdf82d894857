/*
 * Reads the front part of a preset file and merges it into effect settings. Both LoadPreset forms
 * call ReadPresetFile first and return its error before touching the settings. ApplyPreset then
 * puts the values to be kept into a copy of the preset, so that whole blocks can be assigned at
 * the end.
 */
#include "imaging/presets/preset_load.h"

#include <vector>

#include "platform/file_io.h"

namespace tamo {

namespace {

// Old files kept the resize mode as three flags; the workspace conversion reads them the same way.
void ConvertOldBlock(EffectValues& block) {
  EffectSettings tmp{};
  tmp.normal = block;
  // The conversion takes whole settings, so the block travels in a temporary. The resize mode
  // alone is taken back; whatever else the conversion changes there is dropped.
  ConvertOldEffectSettings(tmp, 3);
  block.resize_mode = tmp.normal.resize_mode;
}

void KeepDimensions(EffectValues& from_file, const EffectValues& current) {
  from_file.thumb_width = current.thumb_width;
  from_file.thumb_height = current.thumb_height;
  from_file.resize_mode = current.resize_mode;
}

}  // namespace

Result<PresetContents> ReadPresetFile(const std::string& path) {
  // The header with both blocks, 159 bytes, is the most that ParsePresetHeader looks at.
  Result<std::vector<uint8_t>> head = ReadFileStart(path, kPresetHeaderBytes + kPresetBlockBytes);
  if (!head) return head.error();
  Result<PresetContents> c = ParsePresetHeader(*head);
  if (!c) return c;
  if (c->version == kPresetOldVersion) ConvertOldBlock(c->normal);
  return c;
}

void ApplyPreset(const PresetContents& preset, EffectSettings& current,
                 const PresetImportOptions& options) {
  PresetContents p = preset;
  if (!options.dimensions) {
    KeepDimensions(p.normal, current.normal);
    KeepDimensions(p.highlighted, current.highlighted);
  }
  if (!options.background_color) {
    p.normal.background_color = current.normal.background_color;
    p.highlighted.background_color = current.highlighted.background_color;
  }
  if (!options.border_color) {
    p.normal.border_color = current.normal.border_color;
    p.highlighted.border_color = current.highlighted.border_color;
  }
  current.normal = p.normal;
  // Without a highlighted block the rollover is switched off whatever highlight_effects says, and
  // the current highlighted block stays. With one, turning the option off leaves both as they
  // were.
  if (!p.has_highlighted) {
    current.rollover = 0;
  } else if (options.highlight_effects) {
    current.highlighted = p.highlighted;
    current.rollover = 1;
  }
}

Status LoadPreset(const std::string& path, EffectSettings& current,
                  const PresetImportOptions& options) {
  Result<PresetContents> c = ReadPresetFile(path);
  if (!c) return c.error();
  ApplyPreset(*c, current, options);
  return Status::Ok();
}

Status LoadPreset(const std::string& path, LiveEffectSettings& current,
                  const PresetImportOptions& options) {
  Result<PresetContents> c = ReadPresetFile(path);
  if (!c) return c.error();
  // The file has been read by now, so the lock is held for the merge and not during disk access.
  current.Update([&](EffectSettings& s) { ApplyPreset(*c, s, options); });
  return Status::Ok();
}

}  // namespace tamo
