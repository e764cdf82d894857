// Builders for hand-made JPEG files: marker segments, TIFF blocks for EXIF segments and
// Photoshop resources with IPTC datasets, for the cases no tool writes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tamo::testing {

using Bytes = std::vector<uint8_t>;

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

inline Bytes Soi() { return {0xFF, 0xD8}; }

// 0xFF, the marker, the length (counting itself) and the data.
inline Bytes Segment(uint8_t marker, const Bytes& data) {
  const size_t len = data.size() + 2;
  return Cat({{0xFF, marker, static_cast<uint8_t>(len >> 8), static_cast<uint8_t>(len)}, data});
}

inline Bytes FrameHeader(int width, int height) {
  return Segment(0xC0,
                 {8, static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height),
                  static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width), 1, 1, 0x11, 0});
}

// A start-of-scan header followed by a few bytes of "image data" and the end of image.
inline Bytes ScanAndEnd() {
  return Cat({Segment(0xDA, {1, 1, 0, 0, 0x3F, 0}), {0x12, 0x34, 0xFF, 0xD9}});
}

inline Bytes ExifSegment(const Bytes& tiff) {
  return Segment(0xE1, Cat({{'E', 'x', 'i', 'f', 0, 0}, tiff}));
}

// One IPTC dataset: 0x1C, record, dataset number, 16-bit length, value.
inline Bytes Dataset(uint8_t record, uint8_t number, std::string_view value) {
  return Cat({{0x1C, record, number, static_cast<uint8_t>(value.size() >> 8),
               static_cast<uint8_t>(value.size())},
              Text(value)});
}

// An image resource "8BIM", id, Pascal name padded to even, 32-bit size, data (padded).
inline Bytes Resource(uint16_t id, const Bytes& data, std::string_view name = "") {
  Bytes out = Cat({Text("8BIM"), {static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id)}});
  out.push_back(static_cast<uint8_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
  if (name.size() % 2 == 0) out.push_back(0);
  const size_t n = data.size();
  out.insert(out.end(), {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16),
                         static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
  out.insert(out.end(), data.begin(), data.end());
  if (n % 2 == 1) out.push_back(0);
  return out;
}

inline Bytes PhotoshopSegment(const Bytes& resources) {
  return Segment(0xED, Cat({Text(std::string_view("Photoshop 3.0\0", 14)), resources}));
}

// A TIFF block written in either byte order, directories appended one after another.
class TiffBlock {
 public:
  struct Entry {
    uint16_t tag;
    uint16_t format;
    uint32_t count;
    Bytes value;  // in the block's byte order; more than 4 bytes go after the directory
  };

  explicit TiffBlock(bool big_endian) : big_(big_endian) {
    bytes_ = big_ ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
    Put16(42);
    Put32(8);
  }

  bool big() const { return big_; }
  const Bytes& bytes() const { return bytes_; }
  Bytes& bytes() { return bytes_; }

  Bytes U16(uint16_t v) const {
    return big_ ? Bytes{static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}
                : Bytes{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  }
  Bytes U32(uint32_t v) const {
    Bytes hi = U16(static_cast<uint16_t>(v >> 16)), lo = U16(static_cast<uint16_t>(v));
    return big_ ? Cat({hi, lo}) : Cat({lo, hi});
  }

  Entry Ascii(uint16_t tag, std::string_view s) const {
    Bytes v = Text(s);
    v.push_back(0);
    return {tag, 2, static_cast<uint32_t>(v.size()), v};
  }
  Entry Short(uint16_t tag, uint16_t v) const { return {tag, 3, 1, Cat({U16(v), {0, 0}})}; }
  Entry Long(uint16_t tag, uint32_t v) const { return {tag, 4, 1, U32(v)}; }
  Entry Rational(uint16_t tag, uint32_t num, uint32_t den, uint16_t format = 5) const {
    return {tag, format, 1, Cat({U32(num), U32(den)})};
  }

  // Appends a directory and its out-of-line values; returns the directory's offset.
  uint32_t AddDirectory(const std::vector<Entry>& entries, uint32_t next = 0) {
    const uint32_t dir = static_cast<uint32_t>(bytes_.size());
    uint32_t data_at = dir + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
    Bytes data;
    Put16(static_cast<uint16_t>(entries.size()));
    for (const Entry& e : entries) {
      Put16(e.tag);
      Put16(e.format);
      Put32(e.count);
      if (e.value.size() <= 4) {
        Bytes v = e.value;
        v.resize(4, 0);
        bytes_.insert(bytes_.end(), v.begin(), v.end());
      } else {
        Put32(data_at + static_cast<uint32_t>(data.size()));
        data.insert(data.end(), e.value.begin(), e.value.end());
      }
    }
    Put32(next);
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return dir;
  }

  // Offset of the value field of entry `i` of the directory at `dir`.
  static uint32_t ValueField(uint32_t dir, uint32_t i) { return dir + 2 + 12 * i + 8; }
  // Offset of the next-directory link of a directory of `n` entries at `dir`.
  static uint32_t Link(uint32_t dir, uint32_t n) { return dir + 2 + 12 * n; }

  void Patch32(uint32_t at, uint32_t v) {
    Bytes b = U32(v);
    std::copy(b.begin(), b.end(), bytes_.begin() + at);
  }

 private:
  void Put16(uint16_t v) {
    Bytes b = U16(v);
    bytes_.insert(bytes_.end(), b.begin(), b.end());
  }
  void Put32(uint32_t v) {
    Bytes b = U32(v);
    bytes_.insert(bytes_.end(), b.begin(), b.end());
  }

  bool big_;
  Bytes bytes_;
};

}  // namespace tamo::testing
