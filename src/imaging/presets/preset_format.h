// The effect preset file ("*.ge"): the magic "TAMO.EFFS" and a version byte, the offset of the
// highlighted preview, the highlighted flag, the normal effect block, the highlighted block
// when the flag is set, then the normal preview and (flag set) the highlighted preview, each a
// complete JPEG stream. Pure functions on bytes; any thread may call them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "imaging/effects/effect_settings.h"
#include "platform/result.h"

namespace tamo {

inline constexpr std::string_view kPresetMagic = "TAMO.EFFS";  // then the version byte
inline constexpr char kPresetVersion = '2';
// The earlier form: block value 15 was a crop flag, 16 and 17 the fixed-width and -height flags.
inline constexpr char kPresetOldVersion = '.';
inline constexpr std::string_view kPresetExtension = ".ge";

inline constexpr size_t kPresetOffsetField = 10;
inline constexpr size_t kPresetFlagField = 14;
inline constexpr size_t kPresetNormalBlock = 15;
inline constexpr size_t kPresetBlockBytes = sizeof(EffectValues);
inline constexpr size_t kPresetHeaderBytes = kPresetNormalBlock + kPresetBlockBytes;  // 87
static_assert(kPresetHeaderBytes == 87);

struct PresetContents {
  char version = kPresetVersion;
  bool has_highlighted = false;
  EffectValues normal{};
  EffectValues highlighted{};       // meaningful when has_highlighted
  uint32_t highlighted_offset = 0;  // file offset of the highlighted preview, 0 without one
  size_t previews_offset = 0;       // where the normal preview starts (87 or 159)
};

// True when `bytes` starts with the nine magic bytes (the version byte is not compared).
bool HasPresetMagic(std::span<const uint8_t> bytes);

// Reads the header and the effect blocks. Fails on a foreign magic or a file that ends inside
// them; the previews are not looked at.
Result<PresetContents> ParsePresetHeader(std::span<const uint8_t> bytes);

// The bytes of the preview picture (`highlighted` or normal) up to the end of the file: a JPEG
// stream, possibly followed by the other preview. Fails when the file has no such picture.
Result<std::span<const uint8_t>> PresetPreviewBytes(std::span<const uint8_t> bytes,
                                                    bool highlighted);

// A whole preset file for `settings`: the highlighted part is written when the low byte of the
// rollover value is set. Requires: highlighted_jpeg is empty unless that byte is set.
std::vector<uint8_t> SerializePreset(const EffectSettings& settings,
                                     std::span<const uint8_t> normal_jpeg,
                                     std::span<const uint8_t> highlighted_jpeg);

// The highlighted flag a preset of `settings` carries.
inline bool PresetHasHighlighted(const EffectSettings& settings) {
  return (settings.rollover & 0xFF) != 0;
}

}  // namespace tamo
