// Fuzzes the metadata reader over whole files, and the tag formatting of whatever it finds.

#include <cstddef>
#include <cstdint>
#include <span>

#include "metadata/metadata_reader.h"
#include "metadata/metadata_tags.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamo::ExifInfo exif;
  tamo::IptcInfo iptc;
  if (tamo::ReadPictureMetadataFromBytes(std::span(data, size), &exif, &iptc) ==
      tamo::kMetadataFound) {
    tamo::MetadataTagValues tags = tamo::FormatMetadataTags(exif, iptc);
    size_t total = 0;
    for (const auto& t : tags) total += t.size();
    if (total == SIZE_MAX) return 1;  // keeps the formatting from being optimised away
  }
  return 0;
}
