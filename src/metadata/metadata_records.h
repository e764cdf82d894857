// The metadata records of one JPEG picture: ExifInfo (EXIF values and the frame size), IptcInfo
// (sixteen IPTC record-2 texts) and the per-picture cache state kept in a picture entry. Plain
// values with no shared state; any thread may use them, one thread per object at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tamo {

// Sizes of the fixed text arrays (limit + 1 for the terminating NUL).
inline constexpr size_t kCameraMakeSize = 32;
inline constexpr size_t kCameraModelSize = 40;
inline constexpr size_t kExifDateTimeSize = 20;
inline constexpr size_t kIptcTextSize = 261;
inline constexpr size_t kIptcFieldCount = 16;

// A value-initialised ExifInfo is the fresh state: all zero except flash_used and
// metering_mode, which start at -1 ("no tag").
struct ExifInfo {
  char camera_make[kCameraMakeSize] = {};
  char camera_model[kCameraModelSize] = {};
  char date_time[kExifDateTimeSize] = {};
  int32_t height = 0;       // pixels, from the JPEG frame header
  int32_t width = 0;        // pixels, from the JPEG frame header
  int32_t orientation = 0;  // EXIF code 1-8; 0 none or invalid
  int32_t flash_used = -1;  // -1 no tag, 0 did not fire, 1 fired
  float focal_length = 0;   // millimetres
  float exposure_time = 0;  // seconds
  float aperture_f_number = 0;
  float distance = 0;   // metres; negative means infinity
  float ccd_width = 0;  // sensor width in millimetres
  float exposure_bias = 0;
  int32_t metering_mode = -1;  // -1 no tag
  int32_t exposure_program = 0;
  int32_t iso_equivalent = 0;
};

// Every field holds at most 260 bytes of UTF-8 text (converted by the record's coded character
// set), NUL-terminated.
struct IptcInfo {
  char byline[kIptcTextSize] = {};
  char byline_title[kIptcTextSize] = {};
  char credits[kIptcTextSize] = {};
  char source[kIptcTextSize] = {};
  char caption_writer[kIptcTextSize] = {};
  char caption[kIptcTextSize] = {};
  char headline[kIptcTextSize] = {};
  char special_instructions[kIptcTextSize] = {};
  char object_name[kIptcTextSize] = {};
  char date_created[kIptcTextSize] = {};
  char city[kIptcTextSize] = {};
  char state[kIptcTextSize] = {};
  char country[kIptcTextSize] = {};
  char original_transmission_reference[kIptcTextSize] = {};
  char category[kIptcTextSize] = {};
  char copyright_notice[kIptcTextSize] = {};
};
static_assert(sizeof(IptcInfo) == kIptcFieldCount * kIptcTextSize);

using IptcText = char[kIptcTextSize];

// The fields of IptcInfo in their order, for code that walks them all.
inline constexpr IptcText IptcInfo::*kIptcFields[kIptcFieldCount] = {
    &IptcInfo::byline,         &IptcInfo::byline_title,
    &IptcInfo::credits,        &IptcInfo::source,
    &IptcInfo::caption_writer, &IptcInfo::caption,
    &IptcInfo::headline,       &IptcInfo::special_instructions,
    &IptcInfo::object_name,    &IptcInfo::date_created,
    &IptcInfo::city,           &IptcInfo::state,
    &IptcInfo::country,        &IptcInfo::original_transmission_reference,
    &IptcInfo::category,       &IptcInfo::copyright_notice,
};

// The text of a fixed NUL-terminated array (up to its first NUL, never past its end).
template <size_t N>
std::string_view FieldText(const char (&field)[N]) {
  return std::string_view(field, strnlen(field, N));
}

// Whether a picture's metadata has been read. Stored with the picture; Failed is never retried.
enum class MetadataState : uint8_t { NotRead = 0, Failed = 1, Read = 2 };

}  // namespace tamo
