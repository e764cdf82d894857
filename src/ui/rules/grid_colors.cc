/*
 * Splits the stored background colour into channels, repacks them with red on top, and picks frame
 * and selection colours from the brightest and darkest channels.
 */
#include "ui/rules/grid_colors.h"

#include <algorithm>

namespace tamo {

GridColors GridColorsFor(uint32_t background_bgr) {
  const uint32_t r = background_bgr & 0xFF;
  const uint32_t g = (background_bgr >> 8) & 0xFF;
  const uint32_t b = (background_bgr >> 16) & 0xFF;
  const uint32_t m = std::max({r, g, b});
  GridColors c;
  c.fill = (r << 16) | (g << 8) | b;
  c.contrast = m + std::min({r, g, b}) <= 200 ? 0xFFFFFFu : 0x000000u;
  // Blue is tested first, so greys, where all channels tie, get the green pen.
  if (b == m) {
    c.selection_pen = 0x00FF00;
    c.selection_brush = 0x00C000;
  } else if (g == m) {
    c.selection_pen = 0x000080;
    c.selection_brush = 0x8000C0;
  } else {
    c.selection_pen = 0x008000;
    c.selection_brush = 0x00C000;
  }
  return c;
}

}  // namespace tamo
