/*
 * Builds, converts, copies and compares the effect record as raw bytes, relying on the size and
 * offsets pinned in the header. A record read by EffectSettingsFromBytes keeps its old resize
 * flags until ConvertOldEffectSettings runs on it. StateValues then merges the two blocks into the
 * values for one thumbnail.
 */
#include "imaging/effects/effect_settings.h"

#include <algorithm>
#include <cstring>

namespace tamo {

namespace {

constexpr EffectValues DefaultBlock(bool normal) {
  EffectValues v{};
  v.light_enabled = 0;
  v.brightness = 0;
  v.contrast = 1.0f;
  v.mono_enabled = normal ? 1 : 0;
  v.mono_hue = 0;
  v.border_color = 0xF2EBEB;
  v.border_enabled = 1;
  v.corner_radius = 20;
  v.border_width = 1;
  v.background_color = 0xF2ECEC;
  v.shadow_enabled = 1;
  v.shadow_shift = 3;
  v.blur_level = 5.0f;
  v.thumb_width = 120;
  v.thumb_height = 100;
  v.resize_mode = static_cast<int32_t>(ResizeMode::kCrop);
  v.old_fixed_width = 1;
  v.old_fixed_height = 1;
  return v;
}

void ConvertBlock(EffectValues& v) {
  // On entry resize_mode still holds the old crop flag, so this must run once per loaded record; a
  // second pass would read the new mode as that flag. With the flag at 0, fixed width 1 and fixed
  // height 0 give kFixedWidth, and both at 0 give kFixedHeight.
  if (v.resize_mode != 0) {
    v.resize_mode = static_cast<int32_t>(ResizeMode::kCrop);
  } else if (v.old_fixed_width != 0 && v.old_fixed_height != 0) {
    v.resize_mode = static_cast<int32_t>(ResizeMode::kBestFit);
  } else if (v.old_fixed_width == 0) {
    v.resize_mode = static_cast<int32_t>(ResizeMode::kFixedHeight);
  } else {
    v.resize_mode = static_cast<int32_t>(ResizeMode::kFixedWidth);
  }
}

}  // namespace

EffectSettings DefaultEffectSettings() {
  EffectSettings s{};
  s.rollover = 1;
  s.normal = DefaultBlock(true);
  s.jpeg_quality = 80;
  s.highlighted = DefaultBlock(false);
  return s;
}

EffectValues StateValues(const EffectSettings& s, bool highlighted) {
  EffectValues v = s.normal;
  // Overwrites the first 24 bytes only, so box size, border width and shadow come from the normal
  // block in both states.
  if (highlighted) std::memcpy(&v, &s.highlighted, kPerStateBytes);
  return v;
}

void ConvertOldEffectSettings(EffectSettings& s, int format_version) {
  if (format_version >= 4) return;
  ConvertBlock(s.normal);
  ConvertBlock(s.highlighted);
}

std::array<uint8_t, kEffectSettingsSize> EffectSettingsToBytes(const EffectSettings& s) {
  std::array<uint8_t, kEffectSettingsSize> out{};
  std::memcpy(out.data(), &s, out.size());
  return out;
}

EffectSettings EffectSettingsFromBytes(std::span<const uint8_t> bytes) {
  EffectSettings s{};
  // Input shorter than the record leaves the remaining fields 0, and extra bytes are ignored.
  std::memcpy(&s, bytes.data(), std::min(bytes.size(), sizeof s));
  return s;
}

bool SameNormalBlock(const EffectSettings& a, const EffectSettings& b, bool with_quality) {
  // The quality int follows the block directly, so the 19 ints are one byte range.
  size_t n = with_quality ? sizeof(EffectValues) + 4 : sizeof(EffectValues);
  const auto* pa = reinterpret_cast<const uint8_t*>(&a) + offsetof(EffectSettings, normal);
  const auto* pb = reinterpret_cast<const uint8_t*>(&b) + offsetof(EffectSettings, normal);
  // Floats are compared by bit pattern, so 0.0 and -0.0 count as different.
  return std::memcmp(pa, pb, n) == 0;
}

bool SameHighlightedBlock(const EffectSettings& a, const EffectSettings& b) {
  return std::memcmp(&a.highlighted, &b.highlighted, sizeof(EffectValues)) == 0;
}

}  // namespace tamo
