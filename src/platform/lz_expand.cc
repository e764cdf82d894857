/*
 * Expands SZDD data in memory, and reads files through that expansion. ReadExpandedFile collects
 * raw bytes up to a limit derived from max_bytes and hands them to ExpandLz, which copies unmarked
 * data through and decodes marked data against a ring of recent output. A failure returns an
 * error, not the part decoded so far.
 */
#include "platform/lz_expand.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/regular_file.h"

namespace tamo {

namespace {

constexpr size_t kWindow = 4096;
// Matches name absolute ring positions, so writing has to start at 4080 as the format does, or
// they would copy the wrong bytes.
constexpr size_t kWindowStart = kWindow - 16;

}  // namespace

bool IsSzdd(std::span<const uint8_t> data) {
  return data.size() >= sizeof kSzddMagic &&
         std::equal(std::begin(kSzddMagic), std::end(kSzddMagic), data.begin());
}

Result<std::vector<uint8_t>> ExpandLz(std::span<const uint8_t> data, size_t max_bytes) {
  if (!IsSzdd(data)) {
    size_t n = std::min(data.size(), max_bytes);
    return std::vector<uint8_t>(data.begin(), data.begin() + n);
  }
  if (data.size() < kSzddHeaderSize) return Error{"compressed header is truncated"};
  // Bytes 8 and 9 are the mode 'A' and the replaced last letter of the name; neither matters.
  const uint32_t length = uint32_t{data[10]} | uint32_t{data[11]} << 8 | uint32_t{data[12]} << 16 |
                          uint32_t{data[13]} << 24;
  const size_t want = std::min<size_t>(length, max_bytes);
  std::vector<uint8_t> out;
  // Each two-byte match yields at most 18 bytes: never reserve more than the data can give.
  out.reserve(std::min(want, (data.size() - kSzddHeaderSize) * 9));
  std::array<uint8_t, kWindow> window;
  // A match may point at positions not written yet; those must read as spaces.
  window.fill(' ');
  size_t pos = kWindowStart;
  size_t in = kSzddHeaderSize;
  auto put = [&](uint8_t c) {
    out.push_back(c);
    window[pos] = c;
    pos = (pos + 1) & (kWindow - 1);
  };
  while (out.size() < want) {
    if (in >= data.size()) return Error{"compressed data is truncated"};
    const uint8_t control = data[in++];
    for (int bit = 0; bit < 8 && out.size() < want; ++bit) {
      // Flags are taken from the lowest bit up: 1 is a literal byte, 0 a two-byte match.
      if (control & (1 << bit)) {
        if (in >= data.size()) return Error{"compressed data is truncated"};
        put(data[in++]);
      } else {
        if (in + 2 > data.size()) return Error{"compressed data is truncated"};
        // The bytes F0 F3 give offset 0xFF0 (4080) and count 3 + 3 = 6.
        const size_t offset = data[in] | (size_t{data[in + 1]} & 0xF0) << 4;
        const size_t count = (data[in + 1] & 0x0F) + 3;
        in += 2;
        for (size_t k = 0; k < count && out.size() < want; ++k) {
          // Copied byte by byte because a match may overlap its own output: an offset one behind
          // pos repeats the last byte.
          put(window[(offset + k) & (kWindow - 1)]);
        }
      }
    }
  }
  return out;
}

Result<std::vector<uint8_t>> ReadExpandedFile(const std::string& path, size_t max_bytes) {
  Result<UniqueFile> opened = OpenRegularFileStream(path);
  if (!opened) return Error{"can't open " + opened.error().message};
  UniqueFile& f = *opened;
  // The compressed form of `max_bytes` is never longer than 9/8 of it plus the header, so
  // nothing beyond that is read.
  constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();
  // Dividing first avoids overflow, and the 64 covers the remainder it drops: 800 gives 900 + 64 +
  // 14 = 978.
  const size_t limit =
      max_bytes >= kNoLimit / 16 ? kNoLimit : max_bytes / 8 * 9 + 64 + kSzddHeaderSize;
  std::vector<uint8_t> raw;
  std::array<uint8_t, 65536> chunk;
  while (raw.size() < limit) {
    size_t n = std::fread(chunk.data(), 1, std::min(chunk.size(), limit - raw.size()), f.get());
    raw.insert(raw.end(), chunk.begin(), chunk.begin() + n);
    if (n == 0) break;
  }
  if (std::ferror(f.get())) return Error{"can't read " + path};
  Result<std::vector<uint8_t>> out = ExpandLz(raw, max_bytes);
  if (!out) return Error{path + ": " + out.error().message};
  return out;
}

}  // namespace tamo
