/*
 * Serialises camera and caption facts into the byte layouts that photo software reads from JPEG
 * files. Both builders append to a growing byte buffer, but the camera data is little-endian TIFF
 * while the caption data is big-endian. The TIFF part is made of directories whose entries hold
 * short values directly and refer to long ones by offset. The offset linking the first directory
 * to the second is patched in after the first has been written.
 */
#include "picture_tags.h"

#include <cstring>

namespace tamo::samples {
namespace {

class Bytes {
 public:
  // Keeps the low eight bits, which lets the wider writers pass shifted values without masking the
  // top.
  void U8(uint32_t v) { b_.push_back(static_cast<uint8_t>(v)); }
  void U16(uint32_t v) { U8(v & 0xFF), U8(v >> 8); }  // little-endian
  void U32(uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
  void Be16(uint32_t v) { U8(v >> 8), U8(v & 0xFF); }
  void Be32(uint32_t v) { Be16(v >> 16), Be16(v & 0xFFFF); }
  void Text(const std::string& s) { b_.insert(b_.end(), s.begin(), s.end()); }
  // Overwrites four bytes that were already written, lowest byte first; at + 4 must not exceed
  // size().
  void Patch32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b_[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  size_t size() const { return b_.size(); }
  std::vector<uint8_t>& data() { return b_; }

 private:
  std::vector<uint8_t> b_;
};

// One directory entry waiting for its value; long values go after the directory.
struct Entry {
  uint16_t tag, type;
  // Counts units of `type`, not bytes: a rational has count 1 although its value takes eight
  // bytes.
  uint32_t count;
  std::vector<uint8_t> value;  // raw little-endian value bytes
};

// The closing NUL is part of the count, so "Tamo" is stored with count 5.
Entry Ascii(uint16_t tag, const std::string& s) {
  std::vector<uint8_t> v(s.begin(), s.end());
  v.push_back(0);
  return {tag, 2, static_cast<uint32_t>(v.size()), v};
}
Entry Short(uint16_t tag, uint32_t x) { return {tag, 3, 1, {uint8_t(x), uint8_t(x >> 8)}}; }
Entry Long(uint16_t tag, uint32_t x) {
  return {tag, 4, 1, {uint8_t(x), uint8_t(x >> 8), uint8_t(x >> 16), uint8_t(x >> 24)}};
}
// Type 5 is an unsigned rational and type 10 a signed one. The bytes are laid out alike, so a
// negative value can be passed as its unsigned cast.
Entry Rational(uint16_t tag, uint16_t type, uint32_t n, uint32_t d) {
  std::vector<uint8_t> v(8);
  for (int i = 0; i < 4; ++i) v[i] = uint8_t(n >> (8 * i)), v[4 + i] = uint8_t(d >> (8 * i));
  return {tag, type, 1, v};
}

// Writes a directory at the current end of `out` (offsets relative to the TIFF header at
// `tiff`), its long values after it; returns the position of its next-directory link.
size_t WriteDirectory(Bytes& out, size_t tiff, const std::vector<Entry>& entries) {
  size_t dir = out.size();
  // Long values start behind the entry count, the 12-byte entries and the four-byte link. Five
  // entries put them 2 + 60 + 4 = 66 bytes after `dir`.
  size_t values = dir + 2 + entries.size() * 12 + 4;
  out.U16(static_cast<uint32_t>(entries.size()));
  std::vector<uint8_t> tail;
  for (const Entry& e : entries) {
    out.U16(e.tag);
    out.U16(e.type);
    out.U32(e.count);
    // Values of up to four bytes sit in the offset field itself, padded with zeros at the end.
    if (e.value.size() <= 4) {
      std::vector<uint8_t> v = e.value;
      v.resize(4);
      for (uint8_t c : v) out.U8(c);
    } else {
      out.U32(static_cast<uint32_t>(values + tail.size() - tiff));
      tail.insert(tail.end(), e.value.begin(), e.value.end());
      // Keeps the next value on an even offset, as TIFF requires.
      if (tail.size() & 1) tail.push_back(0);
    }
  }
  size_t link = out.size();
  out.U32(0);
  for (uint8_t c : tail) out.U8(c);
  return link;
}

}  // namespace

std::vector<uint8_t> BuildExifSegment(const CameraFacts& f) {
  Bytes out;
  // The explicit length keeps the two NULs, at which a plain C string would end.
  out.Text(std::string("Exif\0\0", 6));
  size_t tiff = out.size();
  out.Text("II");
  out.U16(42);
  out.U32(8);
  // IFD0 with a pointer to the Exif directory, patched once that directory's place is known.
  std::vector<Entry> ifd0 = {Ascii(0x010F, f.make), Ascii(0x0110, f.model), Short(0x0112, 1),
                             Ascii(0x0132, f.date_time), Long(0x8769, 0)};
  size_t ifd0_start = out.size();
  WriteDirectory(out, tiff, ifd0);
  // The pointer has to stay the fifth entry: this skips the count, four entries, and the tag, type
  // and count of its own entry, 58 bytes in all.
  size_t exif_pointer = ifd0_start + 2 + 4 * 12 + 8;
  out.Patch32(exif_pointer, static_cast<uint32_t>(out.size() - tiff));
  // TIFF wants the entries of a directory in ascending tag order, so a new one goes in by its
  // number.
  std::vector<Entry> exif = {
      Rational(0x829A, 5, f.exposure_num, f.exposure_den),
      Rational(0x829D, 5, f.f_num, f.f_den),
      Short(0x8822, static_cast<uint32_t>(f.exposure_program)),
      Short(0x8827, static_cast<uint32_t>(f.iso)),
      Ascii(0x9003, f.date_time),
      Ascii(0x9004, f.date_time),
      Rational(0x9204, 10, static_cast<uint32_t>(f.bias_num), static_cast<uint32_t>(f.bias_den)),
      Short(0x9207, static_cast<uint32_t>(f.metering_mode)),
      Short(0x9209, static_cast<uint32_t>(f.flash)),
      Rational(0x920A, 5, f.focal_num, f.focal_den),
      Long(0xA002, static_cast<uint32_t>(f.width)),
      Long(0xA003, static_cast<uint32_t>(f.height)),
  };
  WriteDirectory(out, tiff, exif);
  return std::move(out.data());
}

std::vector<uint8_t> BuildIptcSegment(const IptcFacts& f) {
  Bytes iptc;
  auto dataset = [&](int number, const std::string& value) {
    // An empty fact leaves its dataset out. City "Bled" is written as 1C 02 5A 00 04 and the four
    // letters.
    if (value.empty()) return;
    iptc.U8(0x1C);
    iptc.U8(2);
    iptc.U8(static_cast<uint32_t>(number));
    iptc.Be16(static_cast<uint32_t>(value.size()));
    iptc.Text(value);
  };
  iptc.U8(0x1C), iptc.U8(2), iptc.U8(0), iptc.Be16(2), iptc.Be16(4);  // record version
  dataset(5, f.object_name);
  dataset(15, f.category);
  dataset(55, f.date_created);
  dataset(80, f.byline);
  dataset(85, f.byline_title);
  dataset(90, f.city);
  dataset(95, f.state);
  dataset(101, f.country);
  dataset(105, f.headline);
  dataset(110, f.credit);
  dataset(115, f.source);
  dataset(116, f.copyright);
  dataset(120, f.caption);
  dataset(122, f.caption_writer);

  Bytes out;
  out.Text(std::string("Photoshop 3.0\0", 14));
  out.Text("8BIM");
  out.Be16(0x0404);
  out.Be16(0);  // empty name, padded to even length
  // The length excludes the padding byte that may follow the block.
  out.Be32(static_cast<uint32_t>(iptc.size()));
  for (uint8_t c : iptc.data()) out.U8(c);
  if (iptc.size() & 1) out.U8(0);
  return std::move(out.data());
}

}  // namespace tamo::samples
