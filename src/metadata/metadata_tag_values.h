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

// Names the way the values are read and formatted; it changes when they would come out
// differently (revision 2: IPTC text as UTF-8, unsigned rationals), so that values kept from a
// build by an older reader are read again.
inline constexpr std::string_view kMetadataTagsRevision = "2";

// Values in the order of kMetadataTagNames; an empty string is an empty tag.
using MetadataTagValues = std::array<std::string, kMetadataTagCount>;

}  // namespace tamo
