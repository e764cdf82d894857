// The colour value the settings records hold: 0x00BBGGRR. Plain functions, no Qt.
#pragma once

#include <cstdint>

namespace tamo {

constexpr uint32_t MakeColorRef(int red, int green, int blue) {
  return (uint32_t(blue & 0xff) << 16) | (uint32_t(green & 0xff) << 8) | uint32_t(red & 0xff);
}
constexpr int ColorRefRed(uint32_t c) { return int(c & 0xff); }
constexpr int ColorRefGreen(uint32_t c) { return int((c >> 8) & 0xff); }
constexpr int ColorRefBlue(uint32_t c) { return int((c >> 16) & 0xff); }

}  // namespace tamo
