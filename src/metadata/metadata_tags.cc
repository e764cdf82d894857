#include "metadata/metadata_tags.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "metadata/metadata_reader.h"

namespace tamo {
namespace {

constexpr std::string_view kOrientationNames[] = {
    "Undefined", "Normal",    "flip horizontal", "rotate 180", "flip vertical",
    "transpose", "rotate 90", "transverse",      "rotate 270",
};
constexpr std::string_view kMeteringModeNames[] = {
    "average", "center weighted average", "spot", "multi-spot", "pattern", "partial",
};
constexpr std::string_view kExposureProgramNames[] = {
    "manual",   "normal", "aperture priority", "shutter priority",
    "creative", "action", "portrait",          "landscape",
};

enum ExifTag : size_t {
  kCameraMake,
  kCameraModel,
  kDateTime,
  kHeight,
  kWidth,
  kOrientation,
  kIsColor,
  kProcess,
  kFlashUsed,
  kFocalLength,
  kExposureTime,
  kApertureFNumber,
  kDistance,
  kCcdWidth,
  kExposureBias,
  kWhiteBalance,
  kMeteringMode,
  kExposureProgram,
  kIsoEquivalent,
};
static_assert(kIsoEquivalent + 1 == kExifTagCount);

[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...) {
  char buffer[64];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<size_t>(n));
  // Only a huge float gets here ("%f" of 1e38 has 40 digits).
  std::string out(static_cast<size_t>(n), '\0');
  va_start(args, format);
  std::vsnprintf(out.data(), out.size() + 1, format, args);
  va_end(args);
  return out;
}

// The name of code `code` in a table that starts at code `first`; empty outside it.
template <size_t N>
std::string NameOf(const std::string_view (&names)[N], int32_t code, int32_t first) {
  int64_t i = int64_t{code} - first;
  return (i >= 0 && i < static_cast<int64_t>(N)) ? std::string(names[i]) : std::string();
}

// 1 / t rounded to the nearest integer, halves up; the quotient is taken in single precision
// so that an exposure time stored as 0.4 gives 3.
int32_t ReciprocalRounded(float t) {
  double r = std::floor(static_cast<double>(1.0f / t) + 0.5);
  if (std::isnan(r)) return 0;
  if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

// A value worth printing: known (not 0) and a real number (a hostile file can store a float
// infinity or NaN, which would print as "inf" or "nan").
bool Known(float v) { return v != 0 && std::isfinite(v); }

std::string ExposureTimeText(float t) {
  if (!Known(t)) return {};
  if (t <= 0.5f) return Format("(1/%d)", ReciprocalRounded(t));
  return Format("%5.3f s", t);
}

std::string DistanceText(float d) {
  if (d == 0 || std::isnan(d)) return {};
  if (d < 0 || std::isinf(d)) return "Infinite";
  return Format("%4.2fm", d);
}

}  // namespace

MetadataTagValues FormatMetadataTags(const ExifInfo& exif, const IptcInfo& iptc) {
  MetadataTagValues v;
  v[kCameraMake] = FieldText(exif.camera_make);
  v[kCameraModel] = FieldText(exif.camera_model);
  v[kDateTime] = FieldText(exif.date_time);
  v[kHeight] = std::to_string(exif.height);
  v[kWidth] = std::to_string(exif.width);
  v[kOrientation] = NameOf(kOrientationNames, exif.orientation, 0);
  if (exif.flash_used >= 0) v[kFlashUsed] = exif.flash_used == 0 ? "No Flash" : "Flash";
  if (Known(exif.focal_length)) v[kFocalLength] = Format("%4.1fmm", exif.focal_length);
  v[kExposureTime] = ExposureTimeText(exif.exposure_time);
  if (Known(exif.aperture_f_number))
    v[kApertureFNumber] = Format("f/%3.1f", exif.aperture_f_number);
  v[kDistance] = DistanceText(exif.distance);
  if (Known(exif.ccd_width)) v[kCcdWidth] = Format("%4.2fmm", exif.ccd_width);
  if (Known(exif.exposure_bias)) v[kExposureBias] = Format("%4.2f", exif.exposure_bias);
  v[kMeteringMode] = NameOf(kMeteringModeNames, exif.metering_mode, 1);
  v[kExposureProgram] = NameOf(kExposureProgramNames, exif.exposure_program, 1);
  if (exif.iso_equivalent != 0) v[kIsoEquivalent] = Format("%2d", exif.iso_equivalent);
  for (size_t i = 0; i < kIptcFieldCount; ++i) {
    v[kExifTagCount + i] = FieldText(iptc.*kIptcFields[i]);
  }
  return v;
}

MetadataTagValues SetMetadataTags(PictureMetadata& cache, const std::string& source_path) {
  if (cache.tag_values == nullptr) {
    MetadataTagValues values;
    if (cache.state != MetadataState::NotRead) {
      const MetadataRecords* records = EnsurePictureMetadata(cache, source_path);
      if (records) values = FormatMetadataTags(records->exif, records->iptc);
    } else {
      // Only the formatted tags are kept: the records take some 4 KB a picture, which the pages
      // of a large gallery would otherwise hold for every picture.
      auto records = std::make_unique<MetadataRecords>();
      if (ReadPictureMetadata(source_path, &records->exif, &records->iptc) == kMetadataFound) {
        values = FormatMetadataTags(records->exif, records->iptc);
      } else {
        cache.state = MetadataState::Failed;  // as EnsurePictureMetadata would leave it
      }
    }
    cache.tag_values = std::make_shared<const MetadataTagValues>(std::move(values));
  }
  return *cache.tag_values;
}

MetadataTagValues SetMetadataTags(std::shared_ptr<PictureMetadata>& cache,
                                  const std::string& source_path) {
  if (cache == nullptr) cache = std::make_shared<PictureMetadata>();
  return SetMetadataTags(*cache, source_path);
}

}  // namespace tamo
