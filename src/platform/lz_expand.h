// Reader for files in the LZ77-based compressed-file format whose files start with the magic
// "SZDD" (a 14-byte header, then LZSS data over a 4096-byte window); any other file is read as
// it is. This stands in for the platform's expanding file reader. Stateless; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/result.h"

namespace tamo {

inline constexpr uint8_t kSzddMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
inline constexpr size_t kSzddHeaderSize = 14;

// True when `data` starts with the SZDD magic.
bool IsSzdd(std::span<const uint8_t> data);

// The expanded bytes of SZDD `data`, or `data` itself when it is not compressed, cut to at most
// `max_bytes`. Fails on a header shorter than 14 bytes or compressed data that ends early.
Result<std::vector<uint8_t>> ExpandLz(std::span<const uint8_t> data, size_t max_bytes);

// Reads the file at `path` and expands it as ExpandLz does. The error names the path.
Result<std::vector<uint8_t>> ReadExpandedFile(const std::string& path, size_t max_bytes);

}  // namespace tamo
