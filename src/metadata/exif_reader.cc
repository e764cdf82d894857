/*
 * Decodes the tagged directories of a TIFF block and stores the values it recognises in a caller's
 * record. The entry point checks the identifier, byte order mark and magic number, then hands the
 * first directory's offset to a parser built for that one block. The parser recurses through
 * linked and nested directories, and each entry is bounds-checked, decoded to a number or text and
 * stored at once. Some fields depend on what is already stored, so a direct value beats one
 * derived from a logarithmic entry. The sensor width needs values from several entries and is
 * worked out only after the whole walk.
 */
#include "metadata/exif_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace tamo {
namespace {

constexpr int kMaxDepth = 5;  // depths 0 to 4 are read
// A hostile block can point many entries of every directory at the same directory, which would
// make the walk grow exponentially with the depth; real files hold a handful of directories.
constexpr int kMaxDirectoriesPerBlock = 1024;
// Tag (2 bytes), format (2), component count (4), then the value itself or its offset (4).
constexpr size_t kEntrySize = 12;

// Bytes per component of formats 1-12; 0 marks an invalid format.
constexpr uint32_t kComponentBytes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

// Text (2) and undefined (7) have no enumerator, so Number gives 0 for them through its default
// case.
enum Format : uint16_t {
  kUnsignedByte = 1,
  kUnsignedShort = 3,
  kUnsignedLong = 4,
  kUnsignedRational = 5,
  kSignedByte = 6,
  kSignedShort = 8,
  kSignedLong = 9,
  kSignedRational = 10,
  kFloat = 11,
  kDouble = 12,
};

enum Tag : uint16_t {
  kMake = 0x010F,
  kModel = 0x0110,
  kOrientation = 0x0112,
  kDateTime = 0x0132,
  kExposureTime = 0x829A,
  kFNumber = 0x829D,
  kExifIfdPointer = 0x8769,
  kExposureProgram = 0x8822,
  kIsoSpeedRatings = 0x8827,
  kDateTimeOriginal = 0x9003,
  kDateTimeDigitized = 0x9004,
  kShutterSpeedValue = 0x9201,
  kApertureValue = 0x9202,
  kExposureBiasValue = 0x9204,
  kMaxApertureValue = 0x9205,
  kSubjectDistance = 0x9206,
  kMeteringMode = 0x9207,
  kFlash = 0x9209,
  kFocalLength = 0x920A,
  kPixelXDimension = 0xA002,
  kPixelYDimension = 0xA003,
  kInteroperabilityIfdPointer = 0xA005,
  kFocalPlaneXResolution = 0xA20E,
  kFocalPlaneResolutionUnit = 0xA210,
};

// Truncates towards zero, saturating at the int32 range (NaN gives 0).
int32_t ToInt32(double v) {
  if (std::isnan(v)) return 0;
  // The range tests must come before the cast, because converting an out-of-range double to an
  // integer is undefined behaviour.
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Narrows to float the IEEE way (out of range becomes an infinity) without undefined behaviour.
float ToFloat(double v) {
  if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
  if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

uint16_t ReadU16(const uint8_t* p, bool big_endian) {
  return big_endian ? static_cast<uint16_t>(p[0] << 8 | p[1])
                    : static_cast<uint16_t>(p[1] << 8 | p[0]);
}

// Each byte is widened before shifting; a plain byte promotes to int, where a shift by 24 could
// run into the sign bit. The caller must have checked that four bytes are there.
uint32_t ReadU32(const uint8_t* p, bool big_endian) {
  return big_endian ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
                    : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
}

// Copies the text at `p` (at most `count` bytes, up to the first NUL) into `field`, cut to the
// field's limit.
template <size_t N>
void StoreText(const uint8_t* p, uint64_t count, char (&field)[N]) {
  // N - 1 leaves room for the terminator. A count of 0 stores an empty string over whatever the
  // field held.
  size_t n = static_cast<size_t>(std::min<uint64_t>(count, N - 1));
  const void* nul = std::memchr(p, 0, n);
  if (nul != nullptr) n = static_cast<size_t>(static_cast<const uint8_t*>(nul) - p);
  std::memcpy(field, p, n);
  field[n] = '\0';
}

// Serves one block: the counters and focal plane values build up over the walk and are not reset,
// so another block needs a new parser.
class ExifParser {
 public:
  ExifParser(std::span<const uint8_t> block, bool big_endian, ExifInfo& exif)
      : block_(block), big_endian_(big_endian), exif_(exif) {}

  void Run(uint32_t first_directory) {
    WalkDirectory(first_directory, 0);
    // Resolution, unit and image width may arrive in any order and from different directories,
    // hence the wait until the walk ends. With unit 25.4, resolution 2540 and width 3000 this
    // gives 25.4 / 2540 * 3000 = 30 mm. The test avoids a division by zero.
    if (focal_plane_x_resolution_ != 0) {
      exif_.ccd_width = ToFloat(focal_plane_unit_ / focal_plane_x_resolution_ *
                                static_cast<double>(exif_image_width_));
    }
  }

 private:
  uint16_t U16(size_t at) const { return ReadU16(block_.data() + at, big_endian_); }
  uint32_t U32(size_t at) const { return ReadU32(block_.data() + at, big_endian_); }
  uint64_t U64(size_t at) const {
    uint64_t a = U32(at), b = U32(at + 4);
    return big_endian_ ? (a << 32 | b) : (b << 32 | a);
  }
  // Compares by subtraction, since offset + size could wrap; the first test keeps the subtraction
  // from going below zero.
  bool Fits(uint64_t offset, uint64_t size) const {
    return offset <= block_.size() && size <= block_.size() - offset;
  }

  // The first component as a number; 0 for text and undefined formats, for a rational with a
  // zero denominator, and for a component that would lie outside the block.
  double Number(uint16_t format, size_t at) const {
    // HandleEntry's range check is not enough here. An entry with a count of 0 has no bytes to
    // check, yet the first component is still read: a rational then takes 8 bytes from the 4-byte
    // value slot, which may run past the block.
    if (format < 1 || format > 12 || !Fits(at, kComponentBytes[format])) return 0;
    switch (format) {
      case kUnsignedByte:
        return block_[at];
      case kUnsignedShort:
        return U16(at);
      case kUnsignedLong:
        return U32(at);
      case kUnsignedRational: {
        uint32_t num = U32(at);
        uint32_t den = U32(at + 4);
        return den == 0 ? 0.0 : static_cast<double>(num) / den;
      }
      case kSignedRational: {
        int32_t num = static_cast<int32_t>(U32(at));
        int32_t den = static_cast<int32_t>(U32(at + 4));
        return den == 0 ? 0.0 : static_cast<double>(num) / den;
      }
      case kSignedByte:
        return static_cast<int8_t>(block_[at]);
      case kSignedShort:
        return static_cast<int16_t>(U16(at));
      case kSignedLong:
        return static_cast<int32_t>(U32(at));
      case kFloat: {
        uint32_t bits = U32(at);
        float f;
        // Copying the bits reinterprets them as a float without breaking the aliasing rules.
        std::memcpy(&f, &bits, sizeof f);
        return f;
      }
      case kDouble: {
        uint64_t bits = U64(at);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
      }
      default:
        return 0;
    }
  }

  // Whether the first component is a rational with a zero denominator: no value at all.
  bool ZeroDenominator(uint16_t format, size_t at) const {
    return (format == kUnsignedRational || format == kSignedRational) &&
           Fits(at, kComponentBytes[format]) && U32(at + 4) == 0;
  }
  // Whether the first component is the unsigned rational numerator that means infinity.
  bool InfinityNumerator(uint16_t format, size_t at) const {
    return format == kUnsignedRational && Fits(at, kComponentBytes[format]) &&
           U32(at) == 0xFFFFFFFF;
  }

  void WalkDirectory(uint64_t dir, int depth) {
    if (depth >= kMaxDepth || directories_walked_ >= kMaxDirectoriesPerBlock) return;
    if (!Fits(dir, 2)) return;
    // Counts over the whole block and is not lowered on return, so it limits the total work where
    // the depth limit bounds only nesting and cycles.
    ++directories_walked_;
    const uint64_t count = U16(dir);
    // Position just after the last entry, where the link to the next directory sits. Two entries
    // at offset 8 give 8 + 2 + 24 = 34, so a block of 38 bytes or more also holds the link.
    const uint64_t end = dir + 2 + kEntrySize * count;
    const uint64_t size = block_.size();
    // Entries complete but the link cut off is still read; anything shorter is not.
    if (end + 4 > size && end + 2 != size && end != size) return;

    // A nested directory is walked in full when its pointer entry is met, so its values are stored
    // before those of the parent's later entries.
    for (uint64_t i = 0; i < count; ++i) HandleEntry(dir + 2 + kEntrySize * i, depth);

    if (end + 4 <= size) {
      uint32_t link = U32(end);
      // Zero ends the chain. A linked directory uses up a depth level just as a nested one does,
      // so a chain that loops back still ends.
      if (link != 0 && link < size) WalkDirectory(link, depth + 1);
    }
  }

  void HandleEntry(size_t entry, int depth) {
    const uint16_t tag = U16(entry);
    const uint16_t format = U16(entry + 2);
    const uint64_t components = U32(entry + 4);
    if (format < 1 || format > 12) return;
    const uint64_t byte_count = components * kComponentBytes[format];  // < 2^35, no overflow
    size_t value_at = entry + 8;
    // Values of up to four bytes sit in the entry itself: one short takes 2 bytes and stays
    // inline, while one rational takes 8 and is found through the offset.
    if (byte_count > 4) {
      uint32_t offset = U32(entry + 8);
      if (!Fits(offset, byte_count)) return;
      value_at = offset;
    }
    const uint8_t* text = block_.data() + value_at;
    auto number = [&] { return Number(format, value_at); };
    // The APEX values stand in for empty fields only when they hold a value.
    const bool defined = !ZeroDenominator(format, value_at);
    auto integer = [&] { return ToInt32(number()); };

    switch (tag) {
      case kMake:
        StoreText(text, byte_count, exif_.camera_make);
        break;
      case kModel:
        StoreText(text, byte_count, exif_.camera_model);
        break;
      case kOrientation: {
        int32_t o = integer();
        // An orientation outside 1 to 8 is stored as 0, even over an earlier valid one.
        exif_.orientation = (o >= 1 && o <= 8) ? o : 0;
        break;
      }
      case kDateTime:
      case kDateTimeDigitized:
        // These two dates only fill a field that does not start with a digit, while the original
        // date overwrites it. The original date therefore wins whichever order the entries come
        // in.
        if (!IsDigit(exif_.date_time[0])) StoreText(text, byte_count, exif_.date_time);
        break;
      case kDateTimeOriginal:
        StoreText(text, byte_count, exif_.date_time);
        break;
      case kExposureTime:
        exif_.exposure_time = ToFloat(number());
        break;
      case kFNumber:
        exif_.aperture_f_number = ToFloat(number());
        break;
      case kExifIfdPointer:
      case kInteroperabilityIfdPointer: {
        // Takes the slot as a 32-bit offset whatever format the entry declares.
        uint32_t offset = U32(entry + 8);
        if (offset < block_.size()) WalkDirectory(offset, depth + 1);
        break;
      }
      case kExposureProgram:
        exif_.exposure_program = integer();
        break;
      case kIsoSpeedRatings: {
        int64_t iso = integer();
        // Values below 50 are scaled by 200, so 2 becomes 400. The 64-bit type keeps a large
        // negative value from overflowing in the product, and the lower clamp makes the cast back
        // fit.
        if (iso < 50) iso = std::max<int64_t>(iso * 200, std::numeric_limits<int32_t>::min());
        exif_.iso_equivalent = static_cast<int32_t>(iso);
        break;
      }
      case kShutterSpeedValue:
        // The logarithmic value is used only while no time is stored: 7 gives 2^-7, or 1/128 s. A
        // later direct exposure time still replaces it, as that case assigns unconditionally.
        if (defined && exif_.exposure_time == 0) {
          // Beyond the float range the time is unknown, not infinite.
          float t = ToFloat(std::exp2(-number()));
          if (std::isfinite(t)) exif_.exposure_time = t;
        }
        break;
      case kApertureValue:
      case kMaxApertureValue:
        // The f-number is 2^(v/2), so 6 gives f/8. Of the two aperture tags, the first to store a
        // nonzero result keeps the field until a direct f-number entry overwrites it.
        if (defined && exif_.aperture_f_number == 0) {
          float f = ToFloat(std::exp2(number() / 2));
          if (std::isfinite(f)) exif_.aperture_f_number = f;
        }
        break;
      case kExposureBiasValue:
        exif_.exposure_bias = ToFloat(number());
        break;
      case kSubjectDistance:
        // The numerator 0xFFFFFFFF stands for infinity, which the field holds as negative.
        exif_.distance = InfinityNumerator(format, value_at) ? -1.0f : ToFloat(number());
        break;
      case kMeteringMode:
        exif_.metering_mode = integer();
        break;
      case kFlash:
        // Keeps only bit 0, whether the flash fired; 25 (binary 11001) gives 1.
        exif_.flash_used = integer() & 1;
        break;
      case kFocalLength:
        exif_.focal_length = ToFloat(number());
        break;
      case kPixelXDimension:
      case kPixelYDimension:
        // Keeps the larger of the two dimensions, so 2000 by 3000 gives 3000 in either order.
        // Starting from 0, it cannot turn negative.
        exif_image_width_ = std::max(exif_image_width_, integer());
        break;
      case kFocalPlaneXResolution:
        focal_plane_x_resolution_ = number();
        break;
      case kFocalPlaneResolutionUnit:
        // The factors are the unit's length in millimetres; an unlisted code leaves the earlier
        // factor in place.
        switch (integer()) {
          case 1:
          case 2:
            focal_plane_unit_ = 25.4;
            break;
          case 3:
            focal_plane_unit_ = 10;
            break;
          case 4:
            focal_plane_unit_ = 1;
            break;
          case 5:
            focal_plane_unit_ = 0.001;
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  // A view of the caller's bytes, which must outlive the parser. Directory and value offsets count
  // from its first byte, the start of the TIFF header.
  std::span<const uint8_t> block_;
  bool big_endian_;
  ExifInfo& exif_;
  double focal_plane_x_resolution_ = 0;
  // Stays 0 until a known unit code is read, which makes the computed sensor width 0 as well.
  double focal_plane_unit_ = 0;
  int32_t exif_image_width_ = 0;
  int directories_walked_ = 0;
};

}  // namespace

void ParseExifSegment(std::span<const uint8_t> data, ExifInfo& exif) {
  static constexpr uint8_t kIdentifier[6] = {'E', 'x', 'i', 'f', 0, 0};
  if (data.size() < 6 || std::memcmp(data.data(), kIdentifier, 6) != 0) return;
  std::span<const uint8_t> block = data.subspan(6);
  // The header takes eight bytes: byte order mark (2), magic number (2) and first directory offset
  // (4). The fixed reads below rely on this check.
  if (block.size() < 8) return;
  bool big_endian;
  if (block[0] == 'I' && block[1] == 'I') {
    big_endian = false;
  } else if (block[0] == 'M' && block[1] == 'M') {
    big_endian = true;
  } else {
    return;
  }
  if (ReadU16(block.data() + 2, big_endian) != 42) return;
  ExifParser(block, big_endian, exif).Run(ReadU32(block.data() + 4, big_endian));
}

}  // namespace tamo
