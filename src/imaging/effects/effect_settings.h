// EffectSettings: the thumbnail effect record (rollover flag, the normal block and the
// highlighted block) exactly as workspace and preset files store it: 152 bytes, little-endian.
// Plain values; any thread may use these functions on its own copies.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "imaging/resize/geometry.h"

namespace tamo {

// The first 18 ints of a block: everything the highlighted block stores. Colours are 0x00BBGGRR.
struct EffectValues {
  int32_t light_enabled;      // brightness/contrast on
  int32_t brightness;         // -50 .. +50
  float contrast;             // 0.0 .. 5.0
  int32_t mono_enabled;       //
  int32_t mono_hue;           // degrees 0 .. 360, 0 = plain grey
  uint32_t border_color;      // also the Best Fit & Fill band colour
  int32_t border_enabled;     // gates the border and the rounded corners
  int32_t corner_radius;      // corner ellipse width and height
  int32_t border_width;       //
  uint32_t background_color;  // page colour behind the thumbnail
  int32_t shadow_enabled;     //
  int32_t shadow_shift;       // -40 .. +40
  float blur_level;           // Gaussian sigma 0.0 .. 20.0
  int32_t thumb_width;        // box, 1 .. 300
  int32_t thumb_height;       // box, 1 .. 200
  int32_t resize_mode;        // ResizeMode; the old "crop" flag before format version 4
  int32_t old_fixed_width;    // read only when converting old files
  int32_t old_fixed_height;   //
};

struct EffectSettings {
  int32_t rollover;  // make highlighted thumbnails too
  EffectValues normal;
  int32_t jpeg_quality;  // the normal block's 19th int
  EffectValues highlighted;
};

static_assert(sizeof(EffectValues) == 72);
static_assert(offsetof(EffectValues, contrast) == 8);
static_assert(offsetof(EffectValues, border_color) == 20);
static_assert(offsetof(EffectValues, background_color) == 36);
static_assert(offsetof(EffectValues, blur_level) == 48);
static_assert(offsetof(EffectValues, resize_mode) == 60);
static_assert(offsetof(EffectValues, old_fixed_height) == 68);
static_assert(sizeof(EffectSettings) == 152);
static_assert(offsetof(EffectSettings, normal) == 4);
static_assert(offsetof(EffectSettings, jpeg_quality) == 76);
static_assert(offsetof(EffectSettings, highlighted) == 80);
static_assert(sizeof(float) == 4);

inline constexpr size_t kEffectSettingsSize = sizeof(EffectSettings);

// Ints 0 to 5 of a block (light enabled .. border colour) are the per-state values.
inline constexpr size_t kPerStateBytes = offsetof(EffectValues, border_enabled);

// The factory defaults (rollover on, monochrome normal state, Crop 120 x 100, ...).
EffectSettings DefaultEffectSettings();

// The values a thumbnail of one state uses: the normal block, with the per-state ints taken
// from the highlighted block when `highlighted` is set.
EffectValues StateValues(const EffectSettings& s, bool highlighted);

// Rewrites the resize mode of both blocks from the old flags of files older than workspace
// format version 4; newer versions are left alone.
void ConvertOldEffectSettings(EffectSettings& s, int format_version);

// The stored form, byte for byte.
std::array<uint8_t, kEffectSettingsSize> EffectSettingsToBytes(const EffectSettings& s);
// Requires: bytes.size() == kEffectSettingsSize.
EffectSettings EffectSettingsFromBytes(std::span<const uint8_t> bytes);

// Byte comparisons used by the change tests. `with_quality` includes the 19th normal int.
bool SameNormalBlock(const EffectSettings& a, const EffectSettings& b, bool with_quality);
bool SameHighlightedBlock(const EffectSettings& a, const EffectSettings& b);

}  // namespace tamo
