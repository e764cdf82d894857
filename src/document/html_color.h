// Colours of the settings records. Records edited by colour choosers hold the platform colour
// value 0x00BBGGRR; the advanced settings and the pages hold "#RRGGBB" texts made from it.
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>

namespace tamo {

// "#RRGGBB" (upper-case hexadecimal) of a colour value 0x00BBGGRR; 0xF2ECEC gives "#ECECF2".
std::string HtmlColor(uint32_t color_value);

}  // namespace tamo
