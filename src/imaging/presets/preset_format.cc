/*
 * Turns effect settings and two encoded previews into one byte string, and reads the parts back.
 * ParsePresetHeader checks the length before it copies a block and works out where the previews
 * begin; PresetPreviewBytes relies on that to cut out one picture. SerializePreset writes the same
 * layout in file order. Numbers and blocks are copied as they lie in memory, with no conversion of
 * byte order.
 */
#include "imaging/presets/preset_format.h"

#include <cstring>
#include <limits>

namespace tamo {

namespace {

// The block's raw memory is the file format, so reordering members of equal size in EffectValues
// would pass the header's size assertion and still misread stored files.
void PutBlock(std::vector<uint8_t>& out, const EffectValues& v) {
  const auto* p = reinterpret_cast<const uint8_t*>(&v);
  out.insert(out.end(), p, p + sizeof v);
}

}  // namespace

bool HasPresetMagic(std::span<const uint8_t> bytes) {
  return bytes.size() >= kPresetMagic.size() &&
         std::memcmp(bytes.data(), kPresetMagic.data(), kPresetMagic.size()) == 0;
}

Result<PresetContents> ParsePresetHeader(std::span<const uint8_t> bytes) {
  if (!HasPresetMagic(bytes)) return Error{"Not an effect preset file"};
  if (bytes.size() < kPresetHeaderBytes) return Error{"The effect preset file is cut short"};
  PresetContents c;
  c.version = static_cast<char>(bytes[kPresetMagic.size()]);
  std::memcpy(&c.highlighted_offset, bytes.data() + kPresetOffsetField, 4);
  c.has_highlighted = bytes[kPresetFlagField] != 0;
  std::memcpy(&c.normal, bytes.data() + kPresetNormalBlock, kPresetBlockBytes);
  c.previews_offset = kPresetHeaderBytes;
  if (c.has_highlighted) {
    // The flag raises the smallest accepted size from 87 to 87 + 72 = 159 bytes; a flagged file of
    // 120 bytes fails here.
    if (bytes.size() < kPresetHeaderBytes + kPresetBlockBytes) {
      return Error{"The effect preset file is cut short"};
    }
    std::memcpy(&c.highlighted, bytes.data() + kPresetHeaderBytes, kPresetBlockBytes);
    c.previews_offset += kPresetBlockBytes;
  }
  return c;
}

Result<std::span<const uint8_t>> PresetPreviewBytes(std::span<const uint8_t> bytes,
                                                    bool highlighted) {
  Result<PresetContents> c = ParsePresetHeader(bytes);
  if (!c) return c.error();
  size_t start = c->previews_offset;
  // Asking for the highlighted picture of a preset without one falls through to the normal
  // picture.
  if (highlighted && c->has_highlighted) {
    // A stored offset inside the header or past the end names no picture.
    if (c->highlighted_offset < c->previews_offset || c->highlighted_offset >= bytes.size()) {
      return Error{"The effect preset has no highlighted preview"};
    }
    start = c->highlighted_offset;
  }
  if (start >= bytes.size()) return Error{"The effect preset has no preview"};
  return bytes.subspan(start);
}

std::vector<uint8_t> SerializePreset(const EffectSettings& settings,
                                     std::span<const uint8_t> normal_jpeg,
                                     std::span<const uint8_t> highlighted_jpeg) {
  const bool with_highlighted = PresetHasHighlighted(settings);
  std::vector<uint8_t> out(kPresetMagic.begin(), kPresetMagic.end());
  out.push_back(static_cast<uint8_t>(kPresetVersion));
  out.resize(kPresetFlagField, 0);  // the offset, filled in below
  // Just the low byte counts: a rollover of 256 gives flag 0 and no highlighted part.
  out.push_back(static_cast<uint8_t>(settings.rollover & 0xFF));
  PutBlock(out, settings.normal);
  if (with_highlighted) PutBlock(out, settings.highlighted);
  out.insert(out.end(), normal_jpeg.begin(), normal_jpeg.end());
  if (with_highlighted) {
    // Preset files are small; an offset that does not fit is never written.
    uint32_t offset =
        out.size() <= std::numeric_limits<uint32_t>::max() ? static_cast<uint32_t>(out.size()) : 0;
    // The size before the second picture is appended is that picture's offset: after a normal JPEG
    // of 5000 bytes, 159 + 5000 = 5159. PresetPreviewBytes refuses a stored 0, as it lies inside
    // the header.
    std::memcpy(out.data() + kPresetOffsetField, &offset, 4);
    out.insert(out.end(), highlighted_jpeg.begin(), highlighted_jpeg.end());
  }
  return out;
}

}  // namespace tamo
