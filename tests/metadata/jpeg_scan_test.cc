// The segment scan over hand-made files: what ends a read, what counts towards the segment
// limit, and what reaches the caller.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "metadata/metadata_reader.h"
#include "metadata/metadata_tags.h"
#include "platform/file_io.h"
#include "tests/metadata/jpeg_bytes.h"
#include "tests/platform/special_files.h"

namespace tamo {
namespace {

using testing::Bytes;
using testing::Cat;

// One text entry, tag 0x010F, is enough for the scan to report a find; the text comes back as
// camera_make.
Bytes MakeExif() {
  testing::TiffBlock t(false);
  t.AddDirectory({t.Ascii(0x010F, "Maker")});
  return testing::ExifSegment(t.bytes());
}

Bytes Repeat(const Bytes& b, int n) {
  Bytes out;
  for (int i = 0; i < n; ++i) out.insert(out.end(), b.begin(), b.end());
  return out;
}

// The payload has the size of one 8-bit quantization table: an id byte and 64 entries. It is the
// filler that counts towards the segment limit.
const Bytes kQuantTable = testing::Segment(0xDB, Bytes(65, 0));
const Bytes kApp0 = testing::Segment(0xE0, testing::Text("JFIF"));
const Bytes kComment = testing::Segment(0xFE, testing::Text("hello"));
// Carries the same marker code as the Exif segment, 0xE1, but another signature, so what is
// retained has to depend on the text and not on the marker alone.
const Bytes kOtherApp1 = testing::Segment(0xE1, testing::Text("http://ns.adobe.com/xap/1.0/"));

struct ScanCase {
  const char* name;
  Bytes file;
  int result;
};

// The limit cases add up what is retained: the Exif segment, 17 tables and the frame header make
// 19 and pass, while 18 tables make 20 and fail. In the mixed case 1 + 16 + 1 is 18 and the first
// comment makes 19, so the 25 APP0, 25 other APP1 and 24 later comments must add nothing. The fill
// cases count the marker's own 0xFF: Bytes(5, 0xFF) plus that one makes six.
TEST(JpegScan, OutcomeOfEachFileShape) {
  const Bytes exif = MakeExif();
  const Bytes sof = testing::FrameHeader(640, 480);
  const Bytes end = testing::ScanAndEnd();
  // The cut case keeps whole up to six bytes into end, so the read fails inside that header and
  // not at a segment border.
  const Bytes whole = Cat({testing::Soi(), exif, sof, end});
  // Where end follows a bad length or an early 0xFF 0xD9, the failure comes from that spot and not
  // from running out of bytes.
  const ScanCase cases[] = {
      {"exif", whole, 0},
      {"frame header but no APP1 or APP13", Cat({testing::Soi(), kApp0, sof, end}), 1},
      {"not a JPEG", Cat({{0xFF, 0xD9}, exif, sof, end}), 1},
      {"empty file", {}, 1},
      {"six 0xFF before a marker", Cat({testing::Soi(), Bytes(5, 0xFF), exif, sof, end}), 0},
      {"seven 0xFF before a marker", Cat({testing::Soi(), Bytes(6, 0xFF), exif, sof, end}), 1},
      {"marker code without any 0xFF",
       Cat({testing::Soi(), Bytes(exif.begin() + 1, exif.end()), sof, end}), 0},
      {"19 retained segments", Cat({testing::Soi(), exif, Repeat(kQuantTable, 17), sof, end}), 0},
      {"20 retained segments", Cat({testing::Soi(), exif, Repeat(kQuantTable, 18), sof, end}), 1},
      {"APP0, other APP1 and second comments are not retained",
       Cat({testing::Soi(), exif, Repeat(kQuantTable, 16), sof, Repeat(kApp0, 25),
            Repeat(kOtherApp1, 25), Repeat(kComment, 25), end}),
       0},
      {"the first comment is retained",
       Cat({testing::Soi(), exif, Repeat(kQuantTable, 17), sof, kComment, end}), 1},
      {"end of image before start of scan", Cat({testing::Soi(), exif, sof, {0xFF, 0xD9}, end}), 1},
      {"cut before start of scan", Cat({testing::Soi(), exif, sof}), 1},
      {"cut inside the start-of-scan header",
       Bytes(whole.begin(), whole.end() - static_cast<long>(end.size()) + 6), 1},
      {"segment longer than the file", Cat({testing::Soi(), exif, {0xFF, 0xDB, 0x01, 0x00, 0, 0}}),
       1},
      {"segment length below 2", Cat({testing::Soi(), exif, {0xFF, 0xDB, 0x00, 0x01}, end}), 1},
      {"APP1 with Exif but a rejected TIFF block",
       Cat({testing::Soi(), testing::Segment(0xE1, testing::Text("Exif\0\0XX")), end}), 0},
  };
  for (const ScanCase& c : cases) {
    ExifInfo exif_out;
    IptcInfo iptc_out;
    EXPECT_EQ(ReadPictureMetadataFromBytes(c.file, &exif_out, &iptc_out), c.result) << c.name;
  }
}

TEST(JpegScan, FoundCopiesFrameSizeAndExifValues) {
  const Bytes file = Cat({testing::Soi(), MakeExif(), testing::FrameHeader(100, 50),
                          testing::FrameHeader(640, 480), testing::ScanAndEnd()});
  ExifInfo exif;
  IptcInfo iptc;
  // The file has no APP13 segment, so a reader that skipped the IPTC record would leave this text
  // standing.
  std::strcpy(iptc.city, "stale");
  ASSERT_EQ(ReadPictureMetadataFromBytes(file, &exif, &iptc), kMetadataFound);
  EXPECT_EQ(FieldText(exif.camera_make), "Maker");
  EXPECT_EQ(exif.width, 640);  // the later frame header wins
  EXPECT_EQ(exif.height, 480);
  EXPECT_EQ(FieldText(iptc.city), "");  // the empty IPTC record is copied out as well
  // Null outputs are allowed.
  EXPECT_EQ(ReadPictureMetadataFromBytes(file, nullptr, nullptr), kMetadataFound);
}

TEST(JpegScan, NothingFoundLeavesOutputsUntouched) {
  // A fatal end after a good EXIF block discards it.
  const Bytes file = Cat({testing::Soi(), MakeExif(), testing::FrameHeader(640, 480)});
  ExifInfo exif;
  // Differs from the 640 in the file, so copying the frame size before the scan has succeeded
  // would show.
  exif.width = 1234;
  std::strcpy(exif.camera_make, "kept");
  IptcInfo iptc;
  std::strcpy(iptc.byline, "kept");
  ASSERT_EQ(ReadPictureMetadataFromBytes(file, &exif, &iptc), kMetadataNothingFound);
  EXPECT_EQ(exif.width, 1234);
  EXPECT_EQ(FieldText(exif.camera_make), "kept");
  EXPECT_EQ(FieldText(iptc.byline), "kept");
}

TEST(JpegScan, IptcOnlyGivesFreshExifWithFrameSize) {
  // Resource 0x0404 is the IPTC block, and dataset 2:80 in it is the byline. With no APP1 segment
  // in the file, the EXIF record handed back holds its defaults and the frame size.
  const Bytes iptc_segment =
      testing::PhotoshopSegment(testing::Resource(0x0404, testing::Dataset(2, 80, "Ann Example")));
  const Bytes file =
      Cat({testing::Soi(), testing::FrameHeader(32, 24), iptc_segment, testing::ScanAndEnd()});
  ExifInfo exif;
  IptcInfo iptc;
  ASSERT_EQ(ReadPictureMetadataFromBytes(file, &exif, &iptc), kMetadataFound);
  EXPECT_EQ(FieldText(iptc.byline), "Ann Example");
  EXPECT_EQ(exif.width, 32);
  EXPECT_EQ(exif.height, 24);
  // The default of -1 means that no value was stored; 0 would read as a flash that did not fire.
  EXPECT_EQ(exif.flash_used, -1);
  EXPECT_EQ(exif.metering_mode, -1);
  EXPECT_EQ(FieldText(exif.camera_make), "");
}

// The later APP13 clears what the earlier one gave, but the find is not taken back. The file has
// neither an APP1 segment nor a frame header, so the result rests on the APP13 segments alone.
TEST(JpegScan, ForeignApp13AfterGoodOneEmptiesFieldsButStillCounts) {
  const Bytes good =
      testing::PhotoshopSegment(testing::Resource(0x0404, testing::Dataset(2, 120, "A caption")));
  const Bytes foreign = testing::Segment(0xED, testing::Text("Other program 1.0"));
  const Bytes file = Cat({testing::Soi(), good, foreign, testing::ScanAndEnd()});
  IptcInfo iptc;
  ASSERT_EQ(ReadPictureMetadataFromBytes(file, nullptr, &iptc), kMetadataFound);
  EXPECT_EQ(FieldText(iptc.caption), "");
}

TEST(JpegScan, FilesThatCannotBeOpened) {
  EXPECT_EQ(ScanPictureMetadata("/nonexistent/picture.jpg", nullptr, nullptr).outcome,
            MetadataScanOutcome::CannotOpen);
  const MetadataScanResult folder = ScanPictureMetadata("/tmp", nullptr, nullptr);
  EXPECT_EQ(folder.outcome, MetadataScanOutcome::CannotOpen);
  // The simple call gives a path it can't open the same answer as a picture without metadata; the
  // scan result is what tells the two apart.
  EXPECT_EQ(ReadPictureMetadata("/tmp", nullptr, nullptr), kMetadataNothingFound);
}

TEST(JpegScan, WhatIsNotARegularFileIsRefusedAtOnceWithItsReason) {
  Result<std::string> dir = MakePrivateTempFolder("tamo-scan-");
  ASSERT_TRUE(dir.ok());
  for (const testing::PathCase& c : testing::UnreadableKinds()) {
    const std::string path = *dir + "/" + c.name + ".jpg";
    SCOPED_TRACE(path);
    ASSERT_TRUE(testing::MakePath(path, c.kind));
    // Opening a FIFO for reading can block until a writer comes, so the scan runs under a
    // deadline. The .fifo name is where MakePath puts the target of a link to a FIFO.
    const MetadataScanResult r = testing::WithinDeadline(
        [&] { return ScanPictureMetadata(path, nullptr, nullptr); }, {path, path + ".fifo"});
    EXPECT_EQ(r.outcome, MetadataScanOutcome::CannotOpen);
    EXPECT_EQ(r.error, c.reason);
  }
  std::filesystem::remove_all(*dir);
}

}  // namespace
}  // namespace tamo
