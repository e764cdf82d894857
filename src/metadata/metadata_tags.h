// The EXIF and IPTC template tag values of one picture: the nineteen EXIF and sixteen IPTC tags
// formatted for the pages, in the order the main tag table holds them. Texts are the bytes
// found in the file, not escaped for HTML. Stateless; any thread (the cache rules of
// picture_metadata.h apply to SetMetadataTags).
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "metadata/picture_metadata.h"

namespace tamo {

inline constexpr size_t kExifTagCount = 19;
inline constexpr size_t kIptcTagCount = 16;
inline constexpr size_t kMetadataTagCount = kExifTagCount + kIptcTagCount;

// Lower-case tag names, EXIF first, then IPTC in IptcInfo's field order.
inline constexpr std::array<std::string_view, kMetadataTagCount> kMetadataTagNames = {
    "exifcameramake",    "exifcameramodel",     "exifdatetime",
    "exifheight",        "exifwidth",           "exiforientation",
    "exifiscolor",       "exifprocess",         "exifflashused",
    "exiffocallength",   "exifexposuretime",    "exifaperturefnumber",
    "exifdistance",      "exifccdwidth",        "exifexposurebias",
    "exifwhitebalance",  "exifmeteringmode",    "exifexposureprogram",
    "exifisoequivalent", "iptcbyline",          "iptcbylinetitle",
    "iptccredits",       "iptcsource",          "iptccaptionwriter",
    "iptccaption",       "iptcheadline",        "iptcspecialinstructions",
    "iptcobjectname",    "iptcdatecreated",     "iptccity",
    "iptcstate",         "iptccountry",         "iptcoriginaltransmissionreference",
    "iptccategory",      "iptccopyrightnotice",
};

// Values in the order of kMetadataTagNames; an empty string is an empty tag.
using MetadataTagValues = std::array<std::string, kMetadataTagCount>;

// Formats the tags from read records.
MetadataTagValues FormatMetadataTags(const ExifInfo& exif, const IptcInfo& iptc);

// The tags of a picture: reads its metadata on first use (see EnsurePictureMetadata) and
// formats it; all tags are empty when nothing was found.
MetadataTagValues SetMetadataTags(PictureMetadata& cache, const std::string& source_path);

// As above for a cache held by pointer (as a picture entry holds it), created when absent.
MetadataTagValues SetMetadataTags(std::shared_ptr<PictureMetadata>& cache,
                                  const std::string& source_path);

}  // namespace tamo
