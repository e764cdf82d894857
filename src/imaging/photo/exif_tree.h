// The EXIF block of a JPEG (the TIFF structure after "Exif\0\0" in APP1), parsed whole: the
// main directory, the Exif, GPS and interoperability directories and the thumbnail directory
// with its JPEG thumbnail. A block is taken only when every directory, every entry and every
// value lies inside it and has a known type; anything else is refused, so that a rewrite never
// touches a block it did not understand. Values stay in the block's byte order.
//
// Two ways back to bytes: PatchExif writes changed inline values over the original block (all
// offsets, and so a maker note's own references, stay valid); WriteExif lays the whole tree
// out anew, for when entries or directories are removed. Plain data; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tamo::exif {

inline constexpr uint16_t kOrientation = 0x0112;
inline constexpr uint16_t kExifPointer = 0x8769;
inline constexpr uint16_t kGpsPointer = 0x8825;
inline constexpr uint16_t kInteropPointer = 0xA005;
inline constexpr uint16_t kThumbnailOffset = 0x0201;
inline constexpr uint16_t kThumbnailLength = 0x0202;
inline constexpr uint16_t kColorSpace = 0xA001;
inline constexpr uint16_t kInteropIndex = 0x0001;
inline constexpr uint16_t kMakerNote = 0x927C;

inline constexpr std::string_view kApp1Signature{"Exif\0\0", 6};

struct Entry {
  uint16_t tag = 0;
  uint16_t type = 0;
  uint32_t count = 0;
  std::vector<uint8_t> value;  // count x the type's size, in the block's byte order
  uint32_t value_at = 0;       // where the value lies in the block it was parsed from
};

struct Directory {
  std::vector<Entry> entries;
  Entry* Find(uint16_t tag);
  const Entry* Find(uint16_t tag) const;
  void Remove(uint16_t tag);
};

struct Tree {
  bool big_endian = false;
  Directory main;                                                    // IFD0
  std::optional<Directory> exif, gps, interop, thumbnail_directory;  // IFD1
  std::vector<uint8_t> thumbnail;  // the JPEG the thumbnail directory points to
  uint32_t next_pointer_at = 0;    // the main directory's link to the thumbnail directory

  // The first value of a SHORT or LONG entry.
  std::optional<uint32_t> Number(const Directory& d, uint16_t tag) const;
  // Sets the first value of an existing SHORT entry; false when there is none.
  bool SetShort(Directory& d, uint16_t tag, uint16_t value);
};

// Parses a TIFF structure; nothing unless all of it is understood.
std::optional<Tree> Parse(std::span<const uint8_t> tiff);

// The block with the tree's changed values written over the originals. Only values that keep
// their size can change this way; `drop_thumbnail` unlinks the thumbnail directory.
// Requires: `tree` was parsed from `original` and only its values changed.
std::vector<uint8_t> Patch(std::span<const uint8_t> original, const Tree& tree,
                           bool drop_thumbnail);

// The tree laid out anew: directories in the order main, Exif, interoperability, GPS,
// thumbnail, each followed by its values, entries sorted by tag. Nothing when it would exceed
// `max_bytes`.
std::optional<std::vector<uint8_t>> Write(const Tree& tree, size_t max_bytes);

}  // namespace tamo::exif
