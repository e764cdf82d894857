// The data file "bitmaps.dat" that carries the resampling library: the library's bytes followed
// by their CRC-32 (little-endian), the whole scrambled byte by byte, then optionally compressed
// into the SZDD format. The packer (tools/bitmaps_packer) and the loader
// (imaging/resize/resampler_library.cc) share these constants and functions; both are pure and
// may be called from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tamo::bitmaps {

// The scrambler's two constants. Changing either makes every existing data file unreadable.
inline constexpr uint32_t kScrambleK1 = 0x3B;
inline constexpr uint32_t kScrambleK2 = 0xA7;

// The loader reads at most this many bytes of the expanded file.
inline constexpr size_t kMaxDataBytes = 500000;

// XORs byte i with the low byte of (k1 + i) ^ (k2 + i). Its own inverse.
inline void Scramble(std::span<uint8_t> bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    uint32_t k =
        (kScrambleK1 + static_cast<uint32_t>(i)) ^ (kScrambleK2 + static_cast<uint32_t>(i));
    bytes[i] ^= static_cast<uint8_t>(k & 0xFF);
  }
}

namespace detail {
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
inline constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();
}  // namespace detail

// CRC-32 with the reflected polynomial 0xEDB88320, initial value all ones, final complement.
inline uint32_t Crc32(std::span<const uint8_t> bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (uint8_t b : bytes) c = detail::kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return ~c;
}

}  // namespace tamo::bitmaps
