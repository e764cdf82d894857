// Builds the EXIF (APP1) and IPTC (APP13) segments written into the sample pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tamo::samples {

struct CameraFacts {
  std::string make, model, date_time;  // "YYYY:MM:DD HH:MM:SS"
  uint32_t exposure_num, exposure_den;
  uint32_t f_num, f_den;
  uint32_t focal_num, focal_den;
  int iso;
  int flash;             // EXIF Flash value
  int metering_mode;     // EXIF code
  int exposure_program;  // EXIF code
  int32_t bias_num, bias_den;
  int width, height;
};

struct IptcFacts {
  std::string object_name, headline, caption, byline, byline_title, credit, source, city, state,
      country, category, copyright, date_created, caption_writer;
};

// The data of an APP1 "Exif" segment (after the length field), little-endian TIFF.
std::vector<uint8_t> BuildExifSegment(const CameraFacts& facts);

// The data of an APP13 segment: "Photoshop 3.0" resources with one IPTC record-2 block.
std::vector<uint8_t> BuildIptcSegment(const IptcFacts& facts);

}  // namespace tamo::samples
