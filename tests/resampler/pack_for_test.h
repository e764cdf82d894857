// Packs a library the way the bitmaps.dat packer does, for tests that load other libraries.
#pragma once

#include <cstdint>
#include <vector>

#include "resampler/bitmaps_format.h"
#include "szdd_writer.h"

namespace tamo {

// CRC-32 trailer, scramble, and SZDD compression when `compress` is set.
inline std::vector<uint8_t> PackForTest(std::vector<uint8_t> library, bool compress) {
  const uint32_t crc = bitmaps::Crc32(library);
  for (int k = 0; k < 4; ++k) library.push_back(static_cast<uint8_t>(crc >> (8 * k)));
  bitmaps::Scramble(library);
  return compress ? CompressSzdd(library) : library;
}

}  // namespace tamo
