// Files written by exiftool: what we read must match what exiftool reads back, within our own
// rules (ISO below 50 times 200, the precedence of the time, aperture and date tags, the sensor
// width computed from the focal-plane tags, IPTC fields cut at 260 bytes).

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "metadata/metadata_reader.h"
#include "metadata/metadata_tags.h"
#include "platform/file_io.h"
#include "tests/metadata/tool_run.h"

namespace tamo {
namespace {

using testing::Quote;
using testing::RunShell;

// Checks ReadPictureMetadata against exiftool on real JPEG files. The tests have Write put tags
// into a tiny JPEG, read it back with both ExiftoolRead and our reader, and compare the results
// field by field; the last one reads a JPEG without tags. PatchRational steps in between where a
// test needs fractions of its own choosing, and FormatMetadataTags then shows what would be
// printed. The fixture makes a temporary folder before each test and removes it afterwards. The
// tests need exiftool at /usr/bin/exiftool.
class ExiftoolFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    Result<std::string> folder = MakePrivateTempFolder("tamo-metadata-test");
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so a body can count on
    // folder_ being set.
    ASSERT_TRUE(folder.ok());
    folder_ = *folder;
  }
  void TearDown() override { RunShell("rm -rf " + Quote(folder_)); }

  // A tiny JPEG with the given exiftool assignments written into it.
  std::string Write(const std::string& name, const std::string& assignments) {
    const std::string path = folder_ + "/" + name;
    EXPECT_TRUE(testing::MakeTinyJpeg(path));
    // The assignments go into the shell command as they are, so that one string can hold several
    // options; a caller must quote values with spaces or shell characters itself.
    // -overwrite_original stops exiftool from leaving a backup copy beside the file. EXPECT is
    // used because ASSERT cannot return from a function with a result, so a failed write still
    // hands back the path.
    EXPECT_EQ(
        RunShell("/usr/bin/exiftool -q -m -overwrite_original " + assignments + " " + Quote(path))
            .exit_code,
        0);
    return path;
  }

  std::string folder_;
};

// A missing tag gives 0, and so does text without a leading number, so a match on 0 does not prove
// that the tag is there. Where that matters the tests use tags.at, which throws on a missing name.
double Number(const std::map<std::string, std::string>& tags, const std::string& name) {
  auto it = tags.find(name);
  return it == tags.end() ? 0 : std::strtod(it->second.c_str(), nullptr);
}

// Tags that compete for one field get different values, so that taking the wrong one fails:
// exposure 0.004 against 0.008, aperture 2.8 against 4 and 2, and three different times of day. A
// # after a tag name makes exiftool take the raw number instead of its text form.
constexpr char kCameraTags[] =
    "-Make='Example Camera Co.' -Model='Model X100' -Orientation#=6 "
    "-ModifyDate='2003:07:04 10:00:00' -ExposureTime=0.004 -FNumber=2.8 -ExposureProgram#=3 "
    "-ISO=400 -DateTimeOriginal='2003:07:04 09:05:00' -CreateDate='2003:07:04 09:06:00' "
    "-ShutterSpeedValue=0.008 -ApertureValue=4 -MaxApertureValue=2 -ExposureCompensation=-0.67 "
    "-SubjectDistance=3.5 -MeteringMode#=5 -EXIF:Flash#=25 -FocalLength=7.1 -ExifImageWidth=2000 "
    "-ExifImageHeight=1500 -FocalPlaneXResolution=1000 -FocalPlaneResolutionUnit#=2";

TEST_F(ExiftoolFiles, CameraTagsInBothByteOrders) {
  ExifInfo first;
  // MM must come first: its result is kept in first, and the II pass is compared with it.
  for (const char* order : {"MM", "II"}) {
    SCOPED_TRACE(order);
    const std::string path = Write(std::string(order) + ".jpg",
                                   std::string("-ExifByteOrder=") + order + " " + kCameraTags);
    const auto tool = testing::ExiftoolRead(path);
    ASSERT_EQ(tool.at("ExifByteOrder"), order);
    ExifInfo e;
    ASSERT_EQ(ReadPictureMetadata(path, &e, nullptr), kMetadataFound);

    EXPECT_EQ(FieldText(e.camera_make), tool.at("Make"));
    EXPECT_EQ(FieldText(e.camera_model), tool.at("Model"));
    EXPECT_EQ(FieldText(e.date_time), tool.at("DateTimeOriginal"));  // over DateTime
    // This is the frame size, not ExifImageWidth; the 2000 set there serves only the sensor width
    // below.
    EXPECT_EQ(e.width, Number(tool, "ImageWidth"));
    EXPECT_EQ(e.height, Number(tool, "ImageHeight"));
    EXPECT_EQ(e.orientation, Number(tool, "Orientation"));
    // Bit 0 of the Flash tag says whether the flash fired: 25 is binary 11001, so 1 is expected.
    EXPECT_EQ(e.flash_used, static_cast<int>(Number(tool, "Flash")) & 1);
    EXPECT_FLOAT_EQ(e.focal_length, Number(tool, "FocalLength"));
    EXPECT_FLOAT_EQ(e.exposure_time, Number(tool, "ExposureTime"));  // over ShutterSpeedValue
    EXPECT_FLOAT_EQ(e.aperture_f_number, Number(tool, "FNumber"));   // over ApertureValue
    EXPECT_FLOAT_EQ(e.distance, Number(tool, "SubjectDistance"));
    EXPECT_NEAR(e.exposure_bias, Number(tool, "ExposureCompensation"), 0.01);
    EXPECT_EQ(e.metering_mode, Number(tool, "MeteringMode"));
    EXPECT_EQ(e.exposure_program, Number(tool, "ExposureProgram"));
    EXPECT_EQ(e.iso_equivalent, Number(tool, "ISO"));
    // Pins the unit, since the 25.4 mm per inch below holds for inches only.
    ASSERT_EQ(Number(tool, "FocalPlaneResolutionUnit"), 2);  // inches
    // With the tags above this is 25.4 / 1000 * 2000 = 50.8 mm.
    EXPECT_FLOAT_EQ(e.ccd_width,
                    25.4 / Number(tool, "FocalPlaneXResolution") * Number(tool, "ExifImageWidth"));
    if (order[0] == 'M') {
      first = e;
    } else {
      // The comparison covers every byte of ExifInfo, padding included, so a new member that
      // brings padding can fail here even when all values agree.
      EXPECT_EQ(std::memcmp(&first, &e, sizeof e), 0);
    }
  }
}

// HEIF, AVIF and WebP pictures made by their own encoders, with the same tags written by
// exiftool: the EXIF block in their containers reads as the JPEG's does, and the size comes
// from the container.
TEST_F(ExiftoolFiles, ContainerPicturesCarryTheirExif) {
  const std::string jpeg = Write("camera.jpg", std::string("-ExifByteOrder=MM ") + kCameraTags);
  ExifInfo expected;
  ASSERT_EQ(ReadPictureMetadata(jpeg, &expected, nullptr), kMetadataFound);
  const std::string source = folder_ + "/source.jpg";
  ASSERT_EQ(
      RunShell("/usr/bin/convert -size 40x30 -seed 2 plasma:fractal " + Quote(source)).exit_code,
      0);
  struct Case {
    const char* name;
    const char* encode;  // the command, before its input and output
  } cases[] = {
      {"p.heic", "heif-enc -q 60 -o OUT IN"},
      {"p.avif", "heif-enc -A -q 60 -o OUT IN"},
      {"p.webp", "cwebp -quiet IN -o OUT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder_ + "/" + c.name;
    std::string command = c.encode;
    command.replace(command.find("OUT"), 3, Quote(path));
    command.replace(command.find("IN"), 2, Quote(source));
    ASSERT_EQ(RunShell(command + " >/dev/null 2>&1").exit_code, 0) << command;
    // Without EXIF there is nothing to find.
    ExifInfo none;
    EXPECT_EQ(ReadPictureMetadata(path, &none, nullptr), kMetadataNothingFound);

    ASSERT_EQ(RunShell("/usr/bin/exiftool -q -m -overwrite_original -ExifByteOrder=MM " +
                       std::string(kCameraTags) + " " + Quote(path))
                  .exit_code,
              0);
    ExifInfo e;
    IptcInfo iptc;
    iptc.caption[0] = 'x';
    ASSERT_EQ(ReadPictureMetadata(path, &e, &iptc), kMetadataFound);
    EXPECT_EQ(e.width, 40);
    EXPECT_EQ(e.height, 30);
    e.width = expected.width;
    e.height = expected.height;
    EXPECT_EQ(std::memcmp(&e, &expected, sizeof e), 0) << FieldText(e.camera_make);
    EXPECT_EQ(FieldText(iptc.caption), "");  // containers hold no IPTC block

    // A copy cut before its EXIF block, and one cut in its header, find nothing.
    std::vector<uint8_t> bytes = ReadWholeFile(path).value();
    for (size_t keep : {bytes.size() / 2, size_t{10}}) {
      std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(keep));
      ASSERT_TRUE(WriteFileAtomic(path, cut).ok());
      ExifInfo partial;
      ReadPictureMetadata(path, &partial, nullptr);  // must not read past the end
    }
  }
}

TEST_F(ExiftoolFiles, FallbackTagsFollowOurRules) {
  // ExposureTime, FNumber and DateTimeOriginal are left out to force the fallbacks. The APEX
  // values come out whole, 0.03125 s being 2^-5 and f/4 being 2^(4/2), so converting them back
  // loses nothing.
  const std::string path = Write(
      "fallback.jpg",
      "-ExifByteOrder=II -ShutterSpeedValue=0.03125 -ApertureValue=4 -MaxApertureValue=2 -ISO=2 "
      "-EXIF:SubjectDistance=4294967295 -ModifyDate='2003:07:04 10:00:00' -CreateDate='2003:07:04 "
      "09:06:00'");
  const auto tool = testing::ExiftoolRead(path);
  ExifInfo e;
  ASSERT_EQ(ReadPictureMetadata(path, &e, nullptr), kMetadataFound);
  EXPECT_FLOAT_EQ(e.exposure_time, Number(tool, "ShutterSpeedValue"));
  EXPECT_FLOAT_EQ(e.aperture_f_number, Number(tool, "ApertureValue"));  // over MaxApertureValue
  EXPECT_EQ(e.iso_equivalent, Number(tool, "ISO") * 200);
  // The infinity numerator: exiftool shows the number, we read it as signed, so infinite.
  EXPECT_EQ(tool.at("SubjectDistance"), "4294967295");
  // 4294967295 has all 32 bits set, which is -1 when signed; a negative distance stands for
  // infinity.
  EXPECT_LT(e.distance, 0);
  EXPECT_EQ(FieldText(e.date_time), tool.at("ModifyDate"));  // the first with a leading digit
  EXPECT_EQ(e.ccd_width, 0);
  // -1 means that the file says nothing about the flash, as opposed to 0 for not fired.
  EXPECT_EQ(e.flash_used, -1);
}

// Overwrites the first component of a one-component rational tag in a little-endian EXIF block
// written by exiftool: numerator and denominator as given.
void PatchRational(const std::string& path, uint16_t tag, uint32_t num, uint32_t den) {
  std::vector<uint8_t> bytes = ReadWholeFile(path).value();
  std::string data(bytes.begin(), bytes.end());
  // The explicit length 6 keeps the two NULs in the pattern; a plain C string would end before
  // them. An ASSERT that fails in this helper only leaves the helper, and the calling test goes
  // on.
  const size_t tiff = data.find(std::string("Exif\0\0", 6));
  ASSERT_NE(tiff, std::string::npos);
  auto le = [](uint32_t v, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    return out;
  };
  size_t entry = std::string::npos;
  // 5 is the unsigned and 10 the signed rational type. Both are tried because tags such as
  // ShutterSpeedValue (0x9201) are signed. Tag, type and count together make an eight-byte
  // pattern, which a chance match is unlikely to hit.
  for (uint32_t format : {5u, 10u}) {
    entry = data.find(le(tag, 2) + le(format, 2) + le(1, 4), tiff);
    if (entry != std::string::npos) break;
  }
  ASSERT_NE(entry, std::string::npos) << tag;
  uint32_t offset = 0;
  // The value field lies 8 bytes into the entry and holds an offset, as a rational does not fit
  // its 4 bytes. memcpy takes the bytes as they lie, so this relies on a little-endian host.
  std::memcpy(&offset, data.data() + entry + 8, 4);
  // Offsets count from the TIFF header, 6 bytes after the start of the Exif marker text. Eight
  // bytes replace eight, so no other offset in the file shifts.
  data.replace(tiff + 6 + offset, 8, le(num, 4) + le(den, 4));
  ASSERT_TRUE(WriteFileAtomic(path, data).ok());
}

TEST_F(ExiftoolFiles, LargeUnsignedRationalsAndZeroDenominators) {
  // Halves above 2^31: read as signed they would turn negative.
  const std::string large =
      Write("large.jpg", "-ExifByteOrder=II -FocalLength=30 -ExposureTime=0.004 -FNumber=2.8");
  // The quotients stay as written above: 3000000000 / 100000000 = 30, 16000000 / 4000000000 =
  // 0.004 and 2800000000 / 1000000000 = 2.8. The large half is the numerator in the first and
  // third, the denominator in the second.
  PatchRational(large, 0x920A, 3000000000u, 100000000u);
  PatchRational(large, 0x829A, 16000000u, 4000000000u);
  PatchRational(large, 0x829D, 2800000000u, 1000000000u);
  auto tool = testing::ExiftoolRead(large);
  ASSERT_EQ(Number(tool, "FocalLength"), 30);
  ASSERT_EQ(Number(tool, "ExposureTime"), 0.004);
  ASSERT_EQ(Number(tool, "FNumber"), 2.8);
  ExifInfo e;
  IptcInfo iptc;
  ASSERT_EQ(ReadPictureMetadata(large, &e, &iptc), kMetadataFound);
  EXPECT_FLOAT_EQ(e.focal_length, 30);
  EXPECT_FLOAT_EQ(e.exposure_time, 0.004f);
  EXPECT_FLOAT_EQ(e.aperture_f_number, 2.8f);
  MetadataTagValues tags = FormatMetadataTags(e, iptc);
  // Holds tags by reference, so it also sees the values assigned for the second file. An unknown
  // name gives a text that equals no expected value; returning an empty string would let the
  // checks for empty tags pass on a misspelt name.
  auto tag = [&tags](std::string_view name) {
    size_t i = 0;
    while (i < kMetadataTagCount && kMetadataTagNames[i] != name) ++i;
    return i < kMetadataTagCount ? tags[i] : "no tag " + std::string(name);
  };
  EXPECT_EQ(tag("exiffocallength"), "30.0mm");
  EXPECT_EQ(tag("exifexposuretime"), "(1/250)");
  EXPECT_EQ(tag("exifaperturefnumber"), "f/2.8");

  // A zero denominator is no value (exiftool shows inf or undef): nothing is printed, and the
  // APEX values do not stand in with 2^0.
  const std::string zero = Write("zero.jpg",
                                 "-ExifByteOrder=II -ExposureTime=0.004 -ShutterSpeedValue=0.01 "
                                 "-FNumber=2.8 -ApertureValue=4 -FocalLength=35 "
                                 "-SubjectDistance=3 -ExposureCompensation=1");
  // Both the direct tags and their APEX fallbacks are spoiled, so no usable source is left for
  // exposure or aperture. 0/0 is covered as well as n/0.
  PatchRational(zero, 0x829A, 1, 0);
  PatchRational(zero, 0x9201, 5, 0);
  PatchRational(zero, 0x829D, 0, 0);
  PatchRational(zero, 0x9202, 4, 0);
  PatchRational(zero, 0x920A, 35, 0);
  PatchRational(zero, 0x9206, 3, 0);
  PatchRational(zero, 0x9204, 1, 0);
  tool = testing::ExiftoolRead(zero);
  for (const char* name : {"ExposureTime", "FNumber", "ApertureValue", "FocalLength"}) {
    EXPECT_TRUE(tool.at(name) == "inf" || tool.at(name) == "Inf" || tool.at(name) == "undef")
        << name << " " << tool.at(name);
  }
  // Starts afresh, so that no value from large.jpg can pass for a result of this read.
  e = ExifInfo{};
  ASSERT_EQ(ReadPictureMetadata(zero, &e, &iptc), kMetadataFound);
  tags = FormatMetadataTags(e, iptc);
  for (const char* name : {"exifexposuretime", "exifaperturefnumber", "exiffocallength",
                           "exifdistance", "exifexposurebias"}) {
    EXPECT_EQ(tag(name), "") << name;
  }
}

// Ties exiftool's name for a dataset to our field. The value is only what gets written; the
// expected text is taken from what exiftool reads back.
struct IptcKind {
  const char* exiftool_name;
  IptcText IptcInfo::*field;
  std::string value;
};

TEST_F(ExiftoolFiles, IptcDatasetsOfAllSixteenKinds) {
  const IptcKind kinds[] = {
      {"By-line", &IptcInfo::byline, "Ann Example"},
      {"By-lineTitle", &IptcInfo::byline_title, "Staff Photographer"},
      {"Credit", &IptcInfo::credits, "Example Agency"},
      {"Source", &IptcInfo::source, "Own work"},
      {"Writer-Editor", &IptcInfo::caption_writer, "Bob Writer"},
      {"Caption-Abstract", &IptcInfo::caption, std::string(300, 'c')},
      {"Headline", &IptcInfo::headline, "Lake at dawn"},
      {"SpecialInstructions", &IptcInfo::special_instructions, "No cropping"},
      {"ObjectName", &IptcInfo::object_name, "lake-01"},
      {"DateCreated", &IptcInfo::date_created, "2003:07:04"},
      {"City", &IptcInfo::city, "Springfield"},
      {"Province-State", &IptcInfo::state, "Somestate"},
      {"Country-PrimaryLocationName", &IptcInfo::country, "Examplia"},
      {"OriginalTransmissionReference", &IptcInfo::original_transmission_reference, "REF-42"},
      {"Category", &IptcInfo::category, "NAT"},
      {"CopyrightNotice", &IptcInfo::copyright_notice, "(c) 2003 Ann & Bob <test>"},
  };
  std::string assignments = "-By-line='First Byline'";  // repeated: the second stays
  for (const IptcKind& k : kinds) {
    assignments += " " + Quote(std::string("-") + k.exiftool_name + "=" + k.value);
  }
  const std::string path = Write("iptc.jpg", assignments);
  const auto tool = testing::ExiftoolRead(path);
  IptcInfo iptc;
  ExifInfo exif;
  ASSERT_EQ(ReadPictureMetadata(path, &exif, &iptc), kMetadataFound);
  for (const IptcKind& k : kinds) {
    std::string expected = tool.at(k.exiftool_name);
    if (std::string_view(k.exiftool_name) == "DateCreated") {
      // exiftool shows the stored digits CCYYMMDD with colons; we keep the bytes as stored.
      std::erase(expected, ':');
    }
    if (expected.size() > 260) expected.resize(260);
    EXPECT_EQ(FieldText(iptc.*k.field), expected) << k.exiftool_name;
  }
  // States the cut caption outright, independent of the resize applied to exiftool's text.
  EXPECT_EQ(FieldText(iptc.caption), std::string(260, 'c'));
  EXPECT_EQ(exif.width, 16);  // no EXIF block: the frame size and fresh values
  EXPECT_EQ(exif.metering_mode, -1);
}

TEST_F(ExiftoolFiles, IptcTextInLatin1AndUtf8ReadsAsExiftoolReadsIt) {
  // Without a coded character set exiftool stores the Western code page; with UTF8 it writes
  // dataset 1:90 (ESC % G) into the envelope record before record 2.
  const std::string text = "Tom & Jerry\u2019s caf\u00E9 \u20AC5 Z\u00FCrich";
  // The second city has characters the Western code page lacks, so it can only come through as
  // UTF-8.
  struct {
    const char* name;
    const char* assignments;
    std::string city;
  } const cases[] = {
      {"latin1.jpg", "-charset iptc=Latin", "Z\u00FCrich"},
      {"utf8.jpg", "-CodedCharacterSet=UTF8", "\u6771\u4EAC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path =
        Write(c.name, std::string(c.assignments) + " " + Quote("-Caption-Abstract=" + text) + " " +
                          Quote("-City=" + c.city));
    const auto tool = testing::ExiftoolRead(path);
    ASSERT_EQ(tool.at("Caption-Abstract"), text);
    ASSERT_EQ(tool.at("City"), c.city);
    IptcInfo iptc;
    ASSERT_EQ(ReadPictureMetadata(path, nullptr, &iptc), kMetadataFound);
    EXPECT_EQ(FieldText(iptc.caption), text);
    EXPECT_EQ(FieldText(iptc.city), c.city);
  }
  // The Latin-1 file really holds single bytes: "caf\xE9" and the code page's apostrophe.
  const std::vector<uint8_t> bytes = ReadWholeFile(folder_ + "/latin1.jpg").value();
  const std::string stored(bytes.begin(), bytes.end());
  // The literal is split because a hex escape takes in every hex digit that follows, and the 5
  // would become part of \x80.
  EXPECT_NE(stored.find("Jerry\x92s caf\xE9 \x80"
                        "5"),
            std::string::npos);
}

TEST_F(ExiftoolFiles, PlainJpegHasNothing) {
  const std::string path = folder_ + "/plain.jpg";
  ASSERT_TRUE(testing::MakeTinyJpeg(path));
  // Both outputs may be null; the return value alone tells that nothing was found.
  EXPECT_EQ(ReadPictureMetadata(path, nullptr, nullptr), kMetadataNothingFound);
}

}  // namespace
}  // namespace tamo
