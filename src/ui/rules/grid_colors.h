// The gallery grid's colours, derived from the table background colour: the contrast pen of the
// cell frames, the selection pen and brush, and the greyed look of a disabled grid. Colours are
// pixel words 0x00RRGGBB. Pure functions, no Qt; any thread.
#pragma once

#include <cstdint>

namespace tamo {

struct GridColors {
  uint32_t fill = 0;
  uint32_t contrast = 0;  // white on dark backgrounds, else black
  uint32_t selection_pen = 0;
  uint32_t selection_brush = 0;
};

// From the table background colour as stored (0x00BBGGRR).
GridColors GridColorsFor(uint32_t background_bgr);

// A disabled grid: each channel c becomes c / 2 + 64.
constexpr uint32_t GreyedPixel(uint32_t rgb) {
  return (((rgb >> 1) & 0x7F7F7Fu) + 0x404040u) | (rgb & 0xFF000000u);
}

}  // namespace tamo
