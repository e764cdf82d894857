// Writer for the SZDD compressed-file format read by platform/lz_expand.h: a 14-byte header
// (magic, mode 'A', a zero name letter, the expanded length) followed by LZSS data over a
// 4096-byte window, eight items per control byte (bit set: one literal byte; bit clear: a
// two-byte window position and a length of 3 to 18). Pure; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tamo {

// The SZDD form of `data`. Requires: data.size() < 2^32.
std::vector<uint8_t> CompressSzdd(std::span<const uint8_t> data);

}  // namespace tamo
