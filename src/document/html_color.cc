/*
 * Turns a colour value into page text, reading red from the lowest byte.
 */
#include "document/html_color.h"

#include <cstdio>

namespace tamo {

std::string HtmlColor(uint32_t color_value) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", color_value & 0xFFu, (color_value >> 8) & 0xFFu,
                (color_value >> 16) & 0xFFu);
  return text;
}

}  // namespace tamo
