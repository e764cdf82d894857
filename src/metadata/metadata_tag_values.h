// The names of the nineteen EXIF and sixteen IPTC template tags and the type of one picture's
// formatted values, in the order the main tag table holds them.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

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

}  // namespace tamo
