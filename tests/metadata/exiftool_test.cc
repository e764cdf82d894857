// Files written by exiftool: what we read must match what exiftool reads back, within our own
// rules (ISO below 50 times 200, the precedence of the time, aperture and date tags, the sensor
// width computed from the focal-plane tags, IPTC fields cut at 260 bytes).

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "metadata/metadata_reader.h"
#include "platform/file_io.h"
#include "tests/metadata/tool_run.h"

namespace tamo {
namespace {

using testing::Quote;
using testing::RunShell;

class ExiftoolFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    Result<std::string> folder = MakePrivateTempFolder("tamo-metadata-test");
    ASSERT_TRUE(folder.ok());
    folder_ = *folder;
  }
  void TearDown() override { RunShell("rm -rf " + Quote(folder_)); }

  // A tiny JPEG with the given exiftool assignments written into it.
  std::string Write(const std::string& name, const std::string& assignments) {
    const std::string path = folder_ + "/" + name;
    EXPECT_TRUE(testing::MakeTinyJpeg(path));
    EXPECT_EQ(
        RunShell("/usr/bin/exiftool -q -m -overwrite_original " + assignments + " " + Quote(path))
            .exit_code,
        0);
    return path;
  }

  std::string folder_;
};

double Number(const std::map<std::string, std::string>& tags, const std::string& name) {
  auto it = tags.find(name);
  return it == tags.end() ? 0 : std::strtod(it->second.c_str(), nullptr);
}

constexpr char kCameraTags[] =
    "-Make='Example Camera Co.' -Model='Model X100' -Orientation#=6 "
    "-ModifyDate='2003:07:04 10:00:00' -ExposureTime=0.004 -FNumber=2.8 -ExposureProgram#=3 "
    "-ISO=400 -DateTimeOriginal='2003:07:04 09:05:00' -CreateDate='2003:07:04 09:06:00' "
    "-ShutterSpeedValue=0.008 -ApertureValue=4 -MaxApertureValue=2 -ExposureCompensation=-0.67 "
    "-SubjectDistance=3.5 -MeteringMode#=5 -EXIF:Flash#=25 -FocalLength=7.1 -ExifImageWidth=2000 "
    "-ExifImageHeight=1500 -FocalPlaneXResolution=1000 -FocalPlaneResolutionUnit#=2";

TEST_F(ExiftoolFiles, CameraTagsInBothByteOrders) {
  ExifInfo first;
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
    EXPECT_EQ(e.width, Number(tool, "ImageWidth"));
    EXPECT_EQ(e.height, Number(tool, "ImageHeight"));
    EXPECT_EQ(e.orientation, Number(tool, "Orientation"));
    EXPECT_EQ(e.flash_used, static_cast<int>(Number(tool, "Flash")) & 1);
    EXPECT_FLOAT_EQ(e.focal_length, Number(tool, "FocalLength"));
    EXPECT_FLOAT_EQ(e.exposure_time, Number(tool, "ExposureTime"));  // over ShutterSpeedValue
    EXPECT_FLOAT_EQ(e.aperture_f_number, Number(tool, "FNumber"));   // over ApertureValue
    EXPECT_FLOAT_EQ(e.distance, Number(tool, "SubjectDistance"));
    EXPECT_NEAR(e.exposure_bias, Number(tool, "ExposureCompensation"), 0.01);
    EXPECT_EQ(e.metering_mode, Number(tool, "MeteringMode"));
    EXPECT_EQ(e.exposure_program, Number(tool, "ExposureProgram"));
    EXPECT_EQ(e.iso_equivalent, Number(tool, "ISO"));
    ASSERT_EQ(Number(tool, "FocalPlaneResolutionUnit"), 2);  // inches
    EXPECT_FLOAT_EQ(e.ccd_width,
                    25.4 / Number(tool, "FocalPlaneXResolution") * Number(tool, "ExifImageWidth"));
    if (order[0] == 'M') {
      first = e;
    } else {
      EXPECT_EQ(std::memcmp(&first, &e, sizeof e), 0);
    }
  }
}

TEST_F(ExiftoolFiles, FallbackTagsFollowOurRules) {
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
  EXPECT_LT(e.distance, 0);
  EXPECT_EQ(FieldText(e.date_time), tool.at("ModifyDate"));  // the first with a leading digit
  EXPECT_EQ(e.ccd_width, 0);
  EXPECT_EQ(e.flash_used, -1);
}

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
  EXPECT_EQ(FieldText(iptc.caption), std::string(260, 'c'));
  EXPECT_EQ(exif.width, 16);  // no EXIF block: the frame size and fresh values
  EXPECT_EQ(exif.metering_mode, -1);
}

TEST_F(ExiftoolFiles, CharacterSetDatasetFirstHidesTheIptcFields) {
  // exiftool writes the coded character set as record-1 dataset 1:90 before record 2; our
  // reader stops at the first dataset that is not of record 2.
  const std::string path = Write("charset.jpg", "-CodedCharacterSet=UTF8 -City=Paris");
  ASSERT_EQ(testing::ExiftoolRead(path).at("City"), "Paris");
  IptcInfo iptc;
  ASSERT_EQ(ReadPictureMetadata(path, nullptr, &iptc), kMetadataFound);
  EXPECT_EQ(FieldText(iptc.city), "");
}

TEST_F(ExiftoolFiles, PlainJpegHasNothing) {
  const std::string path = folder_ + "/plain.jpg";
  ASSERT_TRUE(testing::MakeTinyJpeg(path));
  EXPECT_EQ(ReadPictureMetadata(path, nullptr, nullptr), kMetadataNothingFound);
}

}  // namespace
}  // namespace tamo
