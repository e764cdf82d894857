/*
 * Reads a TIFF block into a tree of directories and turns an edited tree back into bytes. Parser
 * copies each value and records where it lay; Parse walks from the main directory to Exif,
 * interoperability and GPS, then over the link to the thumbnail directory, and gives up at the
 * first check that fails. Patch relies on the recorded places, while Write ignores them: it first
 * fixes new offsets from directory sizes, then emits bytes through Writer in the same order.
 * Values stay raw bytes throughout, so the tree's byte order has to go with them.
 */
#include "imaging/photo/exif_tree.h"

#include <algorithm>
#include <cstring>

namespace tamo::exif {
namespace {

// A directory that claims more entries than this is refused, not cut short.
constexpr uint32_t kMaxEntries = 1000;

// Bytes per value of a TIFF type; 0 for a type this reader does not know.
uint32_t TypeSize(uint16_t type) {
  switch (type) {
    case 1:  // BYTE
    case 2:  // ASCII
    case 6:  // SBYTE
    case 7:  // UNDEFINED
      return 1;
    case 3:  // SHORT
    case 8:  // SSHORT
      return 2;
    case 4:   // LONG
    case 9:   // SLONG
    case 11:  // FLOAT
    case 13:  // IFD
      return 4;
    case 5:   // RATIONAL
    case 10:  // SRATIONAL
    case 12:  // DOUBLE
      return 8;
    default:
      return 0;
  }
}

bool IsPointer(uint16_t tag) {
  return tag == kExifPointer || tag == kGpsPointer || tag == kInteropPointer;
}

// Tags whose values are offsets this program would have to follow to move them.
bool IsUnfollowedOffset(uint16_t tag) {
  // Write moves values without adjusting what they point at, so a block with one of these tags
  // would come out with stale offsets.
  return tag == 0x0111 /* strip offsets */ || tag == 0x0144 /* tile offsets */ ||
         tag == 0x014A /* sub-directories */ || tag == kThumbnailOffset;
}

class Parser {
 public:
  Parser(std::span<const uint8_t> b, bool big_endian) : b_(b), be_(big_endian) {}

  // Neither reader checks bounds; callers make sure the two or four bytes exist before they ask.
  uint16_t U16(size_t at) const {
    return be_ ? static_cast<uint16_t>(b_[at] << 8 | b_[at + 1])
               : static_cast<uint16_t>(b_[at + 1] << 8 | b_[at]);
  }
  uint32_t U32(size_t at) const {
    return be_ ? uint32_t{b_[at]} << 24 | uint32_t{b_[at + 1]} << 16 | uint32_t{b_[at + 2]} << 8 |
                     b_[at + 3]
               : uint32_t{b_[at + 3]} << 24 | uint32_t{b_[at + 2]} << 16 |
                     uint32_t{b_[at + 1]} << 8 | b_[at];
  }

  // One directory at `at`; `next_at` receives where its link to the next one lies.
  bool Directory(uint32_t at, exif::Directory& out, uint32_t* next_at) {
    // The list is shared by all directories of a block, so a pointer loop ends here, and two
    // pointers to one directory are refused too.
    if (std::find(seen_.begin(), seen_.end(), at) != seen_.end()) return false;
    seen_.push_back(at);
    const size_t size = b_.size();
    if (at > size || size - at < 2) return false;
    const uint32_t n = U16(at);
    // Twelve bytes per entry plus four for the link. With two entries at offset 8, the entries
    // start at 10 and 22 and the link lies at 34, so 30 bytes must be there.
    if (n > kMaxEntries || size - at - 2 < size_t{n} * 12 + 4) return false;
    for (uint32_t i = 0; i < n; ++i) {
      const size_t e = at + 2 + size_t{i} * 12;
      Entry entry;
      entry.tag = U16(e);
      entry.type = U16(e + 2);
      entry.count = U32(e + 4);
      const uint32_t unit = TypeSize(entry.type);
      if (unit == 0) return false;
      // The product needs 64 bits: 0x20000000 values of 8 bytes would wrap to 0 in 32 bits and
      // pass the checks below.
      const uint64_t bytes = uint64_t{entry.count} * unit;
      if (bytes > size) return false;
      // Up to four bytes sit in the entry itself, otherwise those four bytes hold an offset.
      // Either way value_at ends up naming the value's first byte, so Patch need not tell the two
      // apart.
      if (bytes <= 4) {
        entry.value_at = static_cast<uint32_t>(e + 8);
      } else {
        const uint32_t off = U32(e + 8);
        // The offset is compared first so that the subtraction cannot wrap below zero.
        if (off > size || size - off < bytes) return false;
        entry.value_at = off;
      }
      entry.value.assign(b_.begin() + entry.value_at, b_.begin() + entry.value_at + bytes);
      out.entries.push_back(std::move(entry));
    }
    *next_at = at + 2 + n * 12;
    return true;
  }

  // The directory a pointer entry names, parsed into `out`.
  bool Follow(const Entry& pointer, std::optional<exif::Directory>& out) {
    // A single LONG or IFD is four bytes held in the entry, which is what Value32 reads.
    if ((pointer.type != 4 && pointer.type != 13) || pointer.count != 1) return false;
    out.emplace();
    uint32_t next_at = 0;
    return Directory(Value32(pointer), *out, &next_at);
  }

  uint32_t Value32(const Entry& e) const { return U32(e.value_at); }

 private:
  std::span<const uint8_t> b_;
  bool be_;
  std::vector<uint32_t> seen_;
};

// Pointer tags belong to one directory each, and offsets this reader does not follow make a
// block it cannot rewrite.
bool OnlyKnownReferences(const Directory& d, std::initializer_list<uint16_t> pointers) {
  // The caller lists the pointers that may stand in this directory; an interoperability pointer in
  // the main directory, for example, fails the whole parse.
  for (const Entry& e : d.entries) {
    if (IsUnfollowedOffset(e.tag)) return false;
    if (IsPointer(e.tag) && std::find(pointers.begin(), pointers.end(), e.tag) == pointers.end()) {
      return false;
    }
  }
  return true;
}

class Writer {
 public:
  explicit Writer(bool big_endian) : be_(big_endian) {}
  void U16(uint16_t v) {
    if (be_) {
      out_.push_back(static_cast<uint8_t>(v >> 8));
      out_.push_back(static_cast<uint8_t>(v));
    } else {
      out_.push_back(static_cast<uint8_t>(v));
      out_.push_back(static_cast<uint8_t>(v >> 8));
    }
  }
  void U32(uint32_t v) {
    if (be_) {
      U16(static_cast<uint16_t>(v >> 16));
      U16(static_cast<uint16_t>(v));
    } else {
      U16(static_cast<uint16_t>(v));
      U16(static_cast<uint16_t>(v >> 16));
    }
  }
  void Raw(const std::vector<uint8_t>& bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }
  // Looks at the total output size, yet matches the per-value rounding in DirectorySize, because
  // the header and directory tables have even sizes and so each value starts at an even offset.
  void Pad() {
    if (out_.size() % 2) out_.push_back(0);
  }
  std::vector<uint8_t>& bytes() { return out_; }

 private:
  bool be_;
  std::vector<uint8_t> out_;
};

// Bytes of a directory and the values that do not fit in their entries, each value even.
uint64_t DirectorySize(const Directory& d) {
  // Entry count, entries, link, then outside values. One entry with a 5-byte value gives 2 + 12 +
  // 4 + 6 = 24. Write must emit exactly this many bytes or later offsets would be wrong.
  uint64_t size = 2 + 12 * uint64_t{d.entries.size()} + 4;
  for (const Entry& e : d.entries) {
    if (e.value.size() > 4) size += e.value.size() + (e.value.size() % 2);
  }
  return size;
}

// The zero value only holds the place, keeping the entry at four inline bytes; Write puts in the
// real number once the layout is known.
Entry PointerEntry(uint16_t tag) {
  Entry e;
  e.tag = tag;
  e.type = 4;
  e.count = 1;
  e.value.assign(4, 0);
  return e;
}

// `d` with its pointer entries made to match the directories there are.
Directory WithPointers(const Directory& d, std::initializer_list<std::pair<uint16_t, bool>> want) {
  Directory out = d;
  for (auto [tag, present] : want) {
    // Removing first leaves one entry at most, even if the source repeated the tag, and drops a
    // pointer whose directory is gone.
    out.Remove(tag);
    if (present) out.entries.push_back(PointerEntry(tag));
  }
  // New entries were appended at the end, so order is restored here; stable sorting keeps repeated
  // tags in their original sequence.
  std::stable_sort(out.entries.begin(), out.entries.end(),
                   [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
  return out;
}

}  // namespace

// Gives the first match when a tag is repeated. The result points into the vector, so adding or
// removing entries invalidates it.
Entry* Directory::Find(uint16_t tag) {
  for (Entry& e : entries) {
    if (e.tag == tag) return &e;
  }
  return nullptr;
}

const Entry* Directory::Find(uint16_t tag) const {
  for (const Entry& e : entries) {
    if (e.tag == tag) return &e;
  }
  return nullptr;
}

void Directory::Remove(uint16_t tag) {
  std::erase_if(entries, [tag](const Entry& e) { return e.tag == tag; });
}

std::optional<uint32_t> Tree::Number(const Directory& d, uint16_t tag) const {
  const Entry* e = d.Find(tag);
  // An entry may have a count of zero, and then there are no bytes to read.
  if (!e || e->count == 0) return std::nullopt;
  const uint8_t* p = e->value.data();
  if (e->type == 3) return big_endian ? uint32_t(p[0] << 8 | p[1]) : uint32_t(p[1] << 8 | p[0]);
  if (e->type == 4) {
    return big_endian ? uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]
                      : uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  }
  return std::nullopt;
}

bool Tree::SetShort(Directory& d, uint16_t tag, uint16_t value) {
  Entry* e = d.Find(tag);
  if (!e || e->type != 3 || e->count == 0) return false;
  // Type, count and size stay as they were, so Patch can write the result in place. The value 6
  // becomes 00 06 in big-endian order and 06 00 in little-endian.
  e->value[big_endian ? 0 : 1] = static_cast<uint8_t>(value >> 8);
  e->value[big_endian ? 1 : 0] = static_cast<uint8_t>(value);
  return true;
}

std::optional<Tree> Parse(std::span<const uint8_t> tiff) {
  if (tiff.size() < 8) return std::nullopt;
  Tree tree;
  if (tiff[0] == 'I' && tiff[1] == 'I') {
    tree.big_endian = false;
  } else if (tiff[0] == 'M' && tiff[1] == 'M') {
    tree.big_endian = true;
  } else {
    return std::nullopt;
  }
  Parser p(tiff, tree.big_endian);
  // Read in the order just chosen, so a mark that disagrees with the bytes after it is refused as
  // well.
  if (p.U16(2) != 42) return std::nullopt;
  if (!p.Directory(p.U32(4), tree.main, &tree.next_pointer_at)) return std::nullopt;
  if (!OnlyKnownReferences(tree.main, {kExifPointer, kGpsPointer})) return std::nullopt;
  if (const Entry* e = tree.main.Find(kExifPointer)) {
    if (!p.Follow(*e, tree.exif) || !OnlyKnownReferences(*tree.exif, {kInteropPointer})) {
      return std::nullopt;
    }
    if (const Entry* i = tree.exif->Find(kInteropPointer)) {
      if (!p.Follow(*i, tree.interop) || !OnlyKnownReferences(*tree.interop, {})) {
        return std::nullopt;
      }
    }
  }
  if (const Entry* e = tree.main.Find(kGpsPointer)) {
    if (!p.Follow(*e, tree.gps) || !OnlyKnownReferences(*tree.gps, {})) return std::nullopt;
  }
  // Directory has already checked that the link's four bytes exist. Zero means no thumbnail
  // directory; that directory's own link is read past and not followed.
  if (const uint32_t next = p.U32(tree.next_pointer_at); next != 0) {
    tree.thumbnail_directory.emplace();
    uint32_t ignored = 0;
    if (!p.Directory(next, *tree.thumbnail_directory, &ignored)) return std::nullopt;
    Directory& d = *tree.thumbnail_directory;
    auto offset = tree.Number(d, kThumbnailOffset);
    auto length = tree.Number(d, kThumbnailLength);
    // The thumbnail directory may point at its JPEG and nothing else.
    Directory rest = d;
    // The check refuses the thumbnail offset tag anywhere, so it runs on a copy without it; the
    // tree keeps the entry.
    rest.Remove(kThumbnailOffset);
    if (!OnlyKnownReferences(rest, {})) return std::nullopt;
    // An offset without a length, or the reverse, cannot be resolved to bytes.
    if (offset.has_value() != length.has_value()) return std::nullopt;
    if (offset) {
      if (*offset > tiff.size() || tiff.size() - *offset < *length) return std::nullopt;
      tree.thumbnail.assign(tiff.begin() + *offset, tiff.begin() + *offset + *length);
    }
  }
  return tree;
}

// Starts from a full copy and overwrites only values still in the tree, so the size stays the same
// and an entry removed from the tree keeps its old bytes.
std::vector<uint8_t> Patch(std::span<const uint8_t> original, const Tree& tree,
                           bool drop_thumbnail) {
  std::vector<uint8_t> out(original.begin(), original.end());
  auto put = [&](const Directory& d) {
    for (const Entry& e : d.entries) {
      if (e.value.empty()) continue;
      if (e.value_at <= out.size() && out.size() - e.value_at >= e.value.size()) {
        std::memcpy(out.data() + e.value_at, e.value.data(), e.value.size());
      }
    }
  };
  put(tree.main);
  for (const auto* d : {&tree.exif, &tree.gps, &tree.interop, &tree.thumbnail_directory}) {
    if (*d) put(**d);
  }
  if (drop_thumbnail && tree.next_pointer_at + 4 <= out.size()) {
    // Only the link is cleared; the thumbnail directory and its JPEG stay where they are, which
    // keeps other offsets unchanged.
    std::memset(out.data() + tree.next_pointer_at, 0, 4);
  }
  return out;
}

// Values are copied as they are, so offsets inside a value, as a maker note may have, are not
// adjusted to its new place.
std::optional<std::vector<uint8_t>> Write(const Tree& tree, size_t max_bytes) {
  const bool has_thumb = tree.thumbnail_directory.has_value();
  Directory main = WithPointers(
      tree.main, {{kExifPointer, tree.exif.has_value()}, {kGpsPointer, tree.gps.has_value()}});
  std::optional<Directory> exif_dir, thumb_dir;
  if (tree.exif) exif_dir = WithPointers(*tree.exif, {{kInteropPointer, tree.interop.has_value()}});
  if (has_thumb) {
    // Both thumbnail tags are taken out and come back only if there is a JPEG, then always as
    // LONG, whatever type the source used.
    thumb_dir = WithPointers(*tree.thumbnail_directory, {{kThumbnailOffset, false}});
    thumb_dir->Remove(kThumbnailLength);
    if (!tree.thumbnail.empty()) {
      thumb_dir->entries.push_back(PointerEntry(kThumbnailOffset));
      thumb_dir->entries.push_back(PointerEntry(kThumbnailLength));
      // An empty list changes no pointers; the call just sorts the two appended entries into
      // place.
      thumb_dir = WithPointers(*thumb_dir, {});
    }
  }
  // The layout: each directory's offset follows from the sizes before it.
  const Directory* order[] = {&main, exif_dir ? &*exif_dir : nullptr,
                              tree.interop ? &*tree.interop : nullptr,
                              tree.gps ? &*tree.gps : nullptr, thumb_dir ? &*thumb_dir : nullptr};
  // The first directory follows the 8-byte header. If main has two inline entries it takes 30
  // bytes, so the next directory starts at 38.
  uint64_t at = 8;
  uint64_t offsets[5] = {};
  for (int i = 0; i < 5; ++i) {
    if (!order[i]) continue;
    offsets[i] = at;
    at += DirectorySize(*order[i]);
  }
  const uint64_t thumbnail_at = at;
  at += tree.thumbnail.size();
  // Sums are 64-bit up to here, and nothing has been written yet. The 32-bit casts below keep
  // offsets whole as long as max_bytes itself fits in 32 bits.
  if (at > max_bytes) return std::nullopt;

  // The indexes are positions in the order array, so reordering that array means changing these
  // too.
  auto pointer_value = [&](uint16_t tag, uint32_t fallback) -> uint32_t {
    switch (tag) {
      case kExifPointer:
        return static_cast<uint32_t>(offsets[1]);
      case kInteropPointer:
        return static_cast<uint32_t>(offsets[2]);
      case kGpsPointer:
        return static_cast<uint32_t>(offsets[3]);
      default:
        return fallback;
    }
  };
  Writer w(tree.big_endian);
  if (tree.big_endian) {
    w.Raw({'M', 'M', 0, 42});
  } else {
    w.Raw({'I', 'I', 42, 0});
  }
  w.U32(8);
  for (int i = 0; i < 5; ++i) {
    const Directory* d = order[i];
    if (!d) continue;
    // Outside values begin right after this directory's link.
    uint64_t values_at = offsets[i] + 2 + 12 * uint64_t{d->entries.size()} + 4;
    w.U16(static_cast<uint16_t>(d->entries.size()));
    for (const Entry& e : d->entries) {
      w.U16(e.tag);
      w.U16(e.type);
      w.U32(e.count);
      // Tag and directory are tested together, since a tag number has its pointer meaning only in
      // the directory that owns it.
      const bool is_pointer = (i == 0 && (e.tag == kExifPointer || e.tag == kGpsPointer)) ||
                              (i == 1 && e.tag == kInteropPointer);
      if (is_pointer) {
        w.U32(pointer_value(e.tag, 0));
      } else if (i == 4 && e.tag == kThumbnailOffset) {
        w.U32(static_cast<uint32_t>(thumbnail_at));
      } else if (i == 4 && e.tag == kThumbnailLength) {
        w.U32(static_cast<uint32_t>(tree.thumbnail.size()));
      } else if (e.value.size() <= 4) {
        std::vector<uint8_t> inline_value = e.value;
        // Short values sit at the front of the field in both byte orders, where Directory reads
        // them, so the zeros go behind.
        inline_value.resize(4, 0);
        w.Raw(inline_value);
      } else {
        w.U32(static_cast<uint32_t>(values_at));
        // Advances by the padded size: a 5-byte value moves the next one 6 bytes on, as Pad does
        // below.
        values_at += e.value.size() + e.value.size() % 2;
      }
    }
    // The main directory links to the thumbnail directory; the others end the chain.
    w.U32(i == 0 && thumb_dir ? static_cast<uint32_t>(offsets[4]) : 0);
    // Same sequence and same size test as the entry loop, so each value lands at the offset its
    // entry was given.
    for (const Entry& e : d->entries) {
      if (e.value.size() <= 4) continue;
      w.Raw(e.value);
      w.Pad();
    }
  }
  // Comes last, exactly at thumbnail_at, and adds nothing when there is no thumbnail.
  w.Raw(tree.thumbnail);
  return std::move(w.bytes());
}

}  // namespace tamo::exif
