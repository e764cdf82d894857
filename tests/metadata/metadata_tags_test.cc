// Formatting of the EXIF and IPTC tags, and the per-picture cache behind SetMetadataTags.

#include "metadata/metadata_tags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/metadata/jpeg_bytes.h"

namespace tamo {
namespace {

// Looks a name up in the tag table. An unknown name marks the test as failed and gives 0, which
// keeps the caller's subscript in range.
size_t Index(std::string_view name) {
  for (size_t i = 0; i < kMetadataTagCount; ++i) {
    if (kMetadataTagNames[i] == name) return i;
  }
  ADD_FAILURE() << "no tag " << name;
  return 0;
}

// Formats the whole record beside an empty IPTC one and picks out a single value by name.
std::string Tag(const ExifInfo& exif, std::string_view name) {
  return FormatMetadataTags(exif, IptcInfo{})[Index(name)];
}

// Exposure times up to 0.5 s in the table come out as a fraction with a rounded denominator: 1 /
// 0.004 is 250, and 1 / 0.4 is 2.5, which gives 3. 0.8 s is written in seconds with three
// decimals. A negative or infinite distance reads Infinite, yet an infinite focal length gives no
// text. Short numbers are padded on the left: ISO 5 has a leading space, and so has 7.1mm.
TEST(MetadataTags, FormattingTable) {
  struct {
    const char* tag;
    // The setters capture nothing, so they convert to plain function pointers. An empty setter
    // shows what an unset field gives: no text for ISO, 0 for the height and Undefined for the
    // orientation.
    void (*set)(ExifInfo&);
    // Compared as it stands: the angle brackets and the ampersand in the camera make come through
    // unescaped.
    const char* text;
  } const cases[] = {
      {"exifexposuretime", [](ExifInfo& e) { e.exposure_time = 0.004f; }, "(1/250)"},
      {"exifexposuretime", [](ExifInfo& e) { e.exposure_time = 0.5f; }, "(1/2)"},
      {"exifexposuretime", [](ExifInfo& e) { e.exposure_time = 0.4f; }, "(1/3)"},  // 2.5 up
      {"exifexposuretime", [](ExifInfo& e) { e.exposure_time = 0.8f; }, "0.800 s"},
      {"exifexposuretime", [](ExifInfo& e) { e.exposure_time = 15; }, "15.000 s"},
      {"exifexposuretime", [](ExifInfo&) {}, ""},
      // Float formats can hold infinities and NaN: no value to print.
      {"exifexposuretime", [](ExifInfo& e) { e.exposure_time = INFINITY; }, ""},
      {"exifexposuretime", [](ExifInfo& e) { e.exposure_time = NAN; }, ""},
      {"exiffocallength", [](ExifInfo& e) { e.focal_length = INFINITY; }, ""},
      {"exifaperturefnumber", [](ExifInfo& e) { e.aperture_f_number = NAN; }, ""},
      {"exifccdwidth", [](ExifInfo& e) { e.ccd_width = -INFINITY; }, ""},
      {"exifexposurebias", [](ExifInfo& e) { e.exposure_bias = NAN; }, ""},
      {"exifdistance", [](ExifInfo& e) { e.distance = INFINITY; }, "Infinite"},
      {"exifdistance", [](ExifInfo& e) { e.distance = NAN; }, ""},
      {"exifdistance", [](ExifInfo& e) { e.distance = -1; }, "Infinite"},
      {"exifdistance", [](ExifInfo& e) { e.distance = 3.5f; }, "3.50m"},
      {"exifdistance", [](ExifInfo&) {}, ""},
      {"exifisoequivalent", [](ExifInfo& e) { e.iso_equivalent = 100; }, "100"},
      {"exifisoequivalent", [](ExifInfo& e) { e.iso_equivalent = 5; }, " 5"},
      {"exifisoequivalent", [](ExifInfo&) {}, ""},
      {"exiffocallength", [](ExifInfo& e) { e.focal_length = 7.1f; }, " 7.1mm"},
      {"exiffocallength", [](ExifInfo& e) { e.focal_length = 135; }, "135.0mm"},
      {"exifaperturefnumber", [](ExifInfo& e) { e.aperture_f_number = 2.8f; }, "f/2.8"},
      {"exifaperturefnumber", [](ExifInfo& e) { e.aperture_f_number = 11; }, "f/11.0"},
      {"exifccdwidth", [](ExifInfo& e) { e.ccd_width = 50.8f; }, "50.80mm"},
      {"exifccdwidth", [](ExifInfo& e) { e.ccd_width = 5.76f; }, "5.76mm"},
      {"exifexposurebias", [](ExifInfo& e) { e.exposure_bias = -0.6666667f; }, "-0.67"},
      {"exifexposurebias", [](ExifInfo&) {}, ""},
      {"exifflashused", [](ExifInfo& e) { e.flash_used = 0; }, "No Flash"},
      {"exifflashused", [](ExifInfo& e) { e.flash_used = 1; }, "Flash"},
      {"exifflashused", [](ExifInfo&) {}, ""},
      {"exiforientation", [](ExifInfo&) {}, "Undefined"},
      {"exiforientation", [](ExifInfo& e) { e.orientation = 1; }, "Normal"},
      {"exiforientation", [](ExifInfo& e) { e.orientation = 6; }, "rotate 90"},
      {"exiforientation", [](ExifInfo& e) { e.orientation = 8; }, "rotate 270"},
      {"exiforientation", [](ExifInfo& e) { e.orientation = 9; }, ""},
      {"exifmeteringmode", [](ExifInfo& e) { e.metering_mode = 2; }, "center weighted average"},
      {"exifmeteringmode", [](ExifInfo& e) { e.metering_mode = 6; }, "partial"},
      {"exifmeteringmode", [](ExifInfo& e) { e.metering_mode = 0; }, ""},
      {"exifmeteringmode", [](ExifInfo& e) { e.metering_mode = 255; }, ""},
      {"exifexposureprogram", [](ExifInfo& e) { e.exposure_program = 1; }, "manual"},
      {"exifexposureprogram", [](ExifInfo& e) { e.exposure_program = 8; }, "landscape"},
      {"exifexposureprogram", [](ExifInfo& e) { e.exposure_program = 9; }, ""},
      {"exifheight", [](ExifInfo&) {}, "0"},
      {"exifwidth", [](ExifInfo& e) { e.width = 4000; }, "4000"},
      {"exifcameramake", [](ExifInfo& e) { std::strcpy(e.camera_make, "Maker <&>"); }, "Maker <&>"},
      {"exifiscolor", [](ExifInfo& e) { e.iso_equivalent = 100; }, ""},
      {"exifprocess", [](ExifInfo&) {}, ""},
      {"exifwhitebalance", [](ExifInfo&) {}, ""},
  };
  for (const auto& c : cases) {
    // A new record for each row, so a value set by an earlier row can't leak into this one.
    ExifInfo exif;
    c.set(exif);
    EXPECT_EQ(Tag(exif, c.tag), c.text) << c.tag << " -> " << c.text;
  }
}

TEST(MetadataTags, IptcFieldsInTableOrder) {
  IptcInfo iptc;
  for (size_t i = 0; i < kIptcFieldCount; ++i) {
    // The subscript binds before .*, so this takes the member pointer from the table first and
    // then the text array in iptc.
    std::snprintf(iptc.*kIptcFields[i], kIptcTextSize, "field %zu", i);
  }
  const MetadataTagValues v = FormatMetadataTags(ExifInfo{}, iptc);
  // These tie three names to fixed places. The loop below shows that the values follow the EXIF
  // tags in table order, but it would still pass with two names swapped.
  EXPECT_EQ(v[Index("iptcbyline")], "field 0");
  EXPECT_EQ(v[Index("iptccaption")], "field 5");
  EXPECT_EQ(v[Index("iptccopyrightnotice")], "field 15");
  for (size_t i = 0; i < kIptcFieldCount; ++i)
    EXPECT_EQ(v[kExifTagCount + i], "field " + std::to_string(i));
}

TEST(MetadataTags, CacheReadsOnceAndNeverRetriesAFailure) {
  const std::string path = ::testing::TempDir() + "metadata_tags_cache.jpg";
  // The temporary stream truncates the file and is closed at the end of the statement, so the next
  // read sees exactly these bytes.
  auto write = [&](const testing::Bytes& b) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  };
  testing::TiffBlock t(false);
  t.AddDirectory({t.Ascii(0x010F, "First")});
  const testing::Bytes good =
      testing::Cat({testing::Soi(), testing::ExifSegment(t.bytes()), testing::ScanAndEnd()});

  write(good);
  PictureMetadata cache;
  EXPECT_EQ(SetMetadataTags(cache, path)[Index("exifcameramake")], "First");
  EXPECT_EQ(cache.records, nullptr);  // the tags are kept, not the records
  write(testing::Soi());              // a changed file is not read again
  EXPECT_EQ(SetMetadataTags(cache, path)[Index("exifcameramake")], "First");

  // The file still holds just the start marker here, so the first read fails. The call has to
  // create the entry for the null pointer and store the failure in it.
  std::shared_ptr<PictureMetadata> failed;  // as a picture entry holds it
  EXPECT_EQ(SetMetadataTags(failed, path), MetadataTagValues{});
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->state, MetadataState::Failed);
  EXPECT_EQ(failed->records, nullptr);
  // The file is good again, but the Failed state keeps it from being read. The width is empty and
  // not 0, which shows that no default record was formatted either.
  write(good);
  EXPECT_EQ(SetMetadataTags(failed, path)[Index("exifcameramake")], "");
  EXPECT_EQ(SetMetadataTags(failed, path)[Index("exifwidth")], "");

  // Records read before are formatted, not read again.
  PictureMetadata held;
  // Loads the records while the file is good. The file is then spoiled, so the tags can come from
  // nowhere but the records held.
  ASSERT_NE(EnsurePictureMetadata(held, path), nullptr);
  write(testing::Soi());
  EXPECT_EQ(SetMetadataTags(held, path)[Index("exifcameramake")], "First");
}

}  // namespace
}  // namespace tamo
