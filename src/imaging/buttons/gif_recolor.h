// Recolouring a GIF button through its global colour table. Only the table's bytes change:
// image data, local tables and extensions are left alone, so a GIF without a global table
// keeps its colours. Stateless; any thread may call these, one writer per file at a time.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "imaging/buttons/color_correction.h"

namespace tamo {

// Applies `c` to the global colour table inside `gif`, a GIF file's bytes from its start (the
// rest of the file may be missing). Returns false, changing nothing, when the bytes are not a
// GIF or end inside the table; true otherwise (also when there is no global table).
bool RecolorGifPalette(std::span<uint8_t> gif, const ColorCorrection& c);

// Rewrites the global colour table of the GIF file at `path` in place. A neutral correction
// leaves the file untouched. Returns false when the file cannot be opened, read or written,
// is not a GIF or ends inside its table.
bool RecolorGifFile(const std::string& path, int hue, float lightness, int saturation_delta);
inline bool RecolorGifFile(const std::string& path, const ColorCorrection& c) {
  return RecolorGifFile(path, c.hue, c.lightness, c.saturation_delta);
}

}  // namespace tamo
