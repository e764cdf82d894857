// The EXIF reader over hand-made TIFF blocks: values, precedence, and the damage it must skip.

#include "metadata/exif_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/metadata/jpeg_bytes.h"

namespace tamo {
namespace {

using testing::Bytes;
using testing::Cat;
using testing::TiffBlock;
using Entry = TiffBlock::Entry;

// Puts the six-byte Exif identifier in front of the TIFF block, as in a JPEG segment. Each call
// starts from a new record, so nothing carries over between cases.
ExifInfo Parse(const Bytes& tiff) {
  ExifInfo exif;
  ParseExifSegment(Cat({{'E', 'x', 'i', 'f', 0, 0}, tiff}), exif);
  return exif;
}

// A camera-like block: IFD0 -> Exif IFD, and IFD0's link to IFD1.
Bytes CameraBlock(bool big) {
  TiffBlock t(big);
  // The pointer entry 0x8769 holds 0 for now, because the Exif IFD's offset is known only once
  // that directory has been added.
  const uint32_t ifd0 = t.AddDirectory({t.Ascii(0x010F, "Example Camera Co."),
                                        t.Ascii(0x0110, "Model X100"), t.Short(0x0112, 6),
                                        t.Ascii(0x0132, "2003:07:04 10:00:00"), t.Long(0x8769, 0)});
  const uint32_t exif_ifd = t.AddDirectory({
      t.Rational(0x829A, 1, 250),
      t.Rational(0x829D, 28, 10),
      t.Short(0x8822, 3),
      t.Short(0x8827, 200),
      t.Ascii(0x9003, "2003:07:04 09:05:00"),
      t.Rational(0x9204, static_cast<uint32_t>(-2), 3, 10),
      t.Rational(0x9206, 35, 10),
      t.Short(0x9207, 5),
      t.Short(0x9209, 0x19),
      t.Rational(0x920A, 71, 10),
      t.Long(0xA002, 2000),
      t.Long(0xA003, 1500),
      t.Rational(0xA20E, 1000, 1),
      t.Short(0xA210, 2),
  });
  // Its orientation differs from the 6 in IFD0, which shows that the link was followed and which
  // value stays.
  const uint32_t ifd1 = t.AddDirectory({t.Short(0x0112, 1)});
  // Entry indices start at 0, so 4 is the pointer, the fifth entry.
  t.Patch32(TiffBlock::ValueField(ifd0, 4), exif_ifd);
  // The link field comes after the last entry, so its place depends on the entry count, 5.
  t.Patch32(TiffBlock::Link(ifd0, 5), ifd1);
  return t.bytes();
}

TEST(ExifReader, CameraBlockInBothByteOrders) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "MM" : "II");
    const ExifInfo e = Parse(CameraBlock(big));
    EXPECT_EQ(FieldText(e.camera_make), "Example Camera Co.");
    EXPECT_EQ(FieldText(e.camera_model), "Model X100");
    // The original date from the Exif IFD has replaced the plain date, 10:00:00, that IFD0 gave
    // first.
    EXPECT_EQ(FieldText(e.date_time), "2003:07:04 09:05:00");
    EXPECT_EQ(e.orientation, 1);  // IFD1 comes after IFD0 and the Exif IFD
    EXPECT_FLOAT_EQ(e.exposure_time, 0.004f);
    EXPECT_FLOAT_EQ(e.aperture_f_number, 2.8f);
    EXPECT_EQ(e.exposure_program, 3);
    EXPECT_EQ(e.iso_equivalent, 200);
    // The numerator was stored as the unsigned form of -2 and must be read back as signed.
    EXPECT_FLOAT_EQ(e.exposure_bias, -2.0f / 3);
    EXPECT_FLOAT_EQ(e.distance, 3.5f);
    EXPECT_EQ(e.metering_mode, 5);
    // 0x19 has bit 0 set; its other bits are dropped.
    EXPECT_EQ(e.flash_used, 1);
    EXPECT_FLOAT_EQ(e.focal_length, 7.1f);
    // 2000 pixels at 1000 per inch are 2 inches, and 2 x 25.4 mm = 50.8.
    EXPECT_FLOAT_EQ(e.ccd_width, 50.8f);
    EXPECT_EQ(e.width, 0);  // the frame size comes from the segment scan, not EXIF
  }
  const ExifInfo little = Parse(CameraBlock(false)), big = Parse(CameraBlock(true));
  // Comparing the whole records also covers fields that have no check of their own above.
  EXPECT_EQ(std::memcmp(&little, &big, sizeof(ExifInfo)), 0);
}

// One table row. entries receives the block so that it can encode values in that block's byte
// order, and check looks at the parsed result. Both are plain function pointers, so the lambdas in
// the table must not capture anything.
struct EntriesCase {
  const char* name;
  std::vector<Entry> (*entries)(const TiffBlock&);
  void (*check)(const ExifInfo&);
};

TEST(ExifReader, ValuesAndPrecedence) {
  // Shutter speed and aperture are stored as powers of two: a speed v means 2^-v seconds, so 5
  // gives 1/32, and an aperture value v means f/2^(v/2), so 4 gives f/4. The order of entries
  // within a row matters, as several tags compete for one field.
  const EntriesCase cases[] = {
      {"shutter speed 5 without exposure time",
       [](const TiffBlock& t) { return std::vector{t.Rational(0x9201, 5, 1, 10)}; },
       [](const ExifInfo& e) { EXPECT_FLOAT_EQ(e.exposure_time, 1.0f / 32); }},
      {"exposure time before shutter speed wins",
       [](const TiffBlock& t) {
         // The shutter speed would give 1/32, but it may only fill an empty field.
         return std::vector{t.Rational(0x829A, 1, 60), t.Rational(0x9201, 5, 1, 10)};
       },
       [](const ExifInfo& e) { EXPECT_FLOAT_EQ(e.exposure_time, 1.0f / 60); }},
      {"exposure time after shutter speed replaces it",
       [](const TiffBlock& t) {
         return std::vector{t.Rational(0x9201, 5, 1, 10), t.Rational(0x829A, 1, 60)};
       },
       [](const ExifInfo& e) { EXPECT_FLOAT_EQ(e.exposure_time, 1.0f / 60); }},
      {"aperture value 4 without f-number",
       [](const TiffBlock& t) { return std::vector{t.Rational(0x9202, 4, 1)}; },
       [](const ExifInfo& e) { EXPECT_FLOAT_EQ(e.aperture_f_number, 4); }},
      {"f-number over aperture value over max aperture",
       [](const TiffBlock& t) {
         // The three candidates are f/2, f/4 and f/5.6. The real f-number comes last and replaces
         // what is already there.
         return std::vector{t.Rational(0x9205, 2, 1), t.Rational(0x9202, 4, 1),
                            t.Rational(0x829D, 56, 10)};
       },
       [](const ExifInfo& e) { EXPECT_FLOAT_EQ(e.aperture_f_number, 5.6f); }},
      {"max aperture first, then aperture value only fills an empty field",
       [](const TiffBlock& t) {
         // The field already holds f/2, so the f/4 from the aperture value is ignored. Between
         // these two tags the first one read wins.
         return std::vector{t.Rational(0x9205, 2, 1), t.Rational(0x9202, 4, 1)};
       },
       [](const ExifInfo& e) { EXPECT_FLOAT_EQ(e.aperture_f_number, 2); }},
      {"date time original over an earlier date time",
       [](const TiffBlock& t) {
         return std::vector{t.Ascii(0x0132, "2001:01:01 00:00:00"),
                            t.Ascii(0x9003, "2002:02:02 00:00:00")};
       },
       [](const ExifInfo& e) { EXPECT_EQ(FieldText(e.date_time), "2002:02:02 00:00:00"); }},
      {"date time original over a later digitized",
       [](const TiffBlock& t) {
         // The digitized date may only fill an empty field, so coming later does not help it.
         return std::vector{t.Ascii(0x9003, "2002:02:02 00:00:00"),
                            t.Ascii(0x9004, "2003:03:03 00:00:00")};
       },
       [](const ExifInfo& e) { EXPECT_EQ(FieldText(e.date_time), "2002:02:02 00:00:00"); }},
      {"first date with a leading digit wins",
       [](const TiffBlock& t) {
         // The blank date has no leading digit and leaves the field open. The second date fills
         // it, and the third then finds it taken.
         return std::vector{t.Ascii(0x0132, "    :  :     :  :  "),
                            t.Ascii(0x9004, "2003:03:03 00:00:00"), t.Ascii(0x0132, "1999")};
       },
       [](const ExifInfo& e) { EXPECT_EQ(FieldText(e.date_time), "2003:03:03 00:00:00"); }},
      {"ISO below 50 is multiplied by 200",
       [](const TiffBlock& t) { return std::vector{t.Short(0x8827, 2)}; },
       [](const ExifInfo& e) { EXPECT_EQ(e.iso_equivalent, 400); }},
      {"ISO 64 stays", [](const TiffBlock& t) { return std::vector{t.Short(0x8827, 64)}; },
       [](const ExifInfo& e) { EXPECT_EQ(e.iso_equivalent, 64); }},
      {"orientation 9 gives 0", [](const TiffBlock& t) { return std::vector{t.Short(0x0112, 9)}; },
       [](const ExifInfo& e) { EXPECT_EQ(e.orientation, 0); }},
      {"zero denominator gives 0",
       [](const TiffBlock& t) { return std::vector{t.Rational(0x920A, 35, 0)}; },
       [](const ExifInfo& e) { EXPECT_EQ(e.focal_length, 0); }},
      {"zero-denominator APEX values do not stand in",
       [](const TiffBlock& t) {
         // A zero denominator reads as 0, and 2^0 would yield a believable one second and f/1.
         // Such values must leave the fields at 0 instead.
         return std::vector{t.Rational(0x9201, 5, 0, 10), t.Rational(0x9202, 4, 0)};
       },
       [](const ExifInfo& e) {
         EXPECT_EQ(e.exposure_time, 0);
         EXPECT_EQ(e.aperture_f_number, 0);
       }},
      {"a shutter speed beyond the float range leaves the time unknown",
       [](const TiffBlock& t) { return std::vector{t.Rational(0x9201, 0x80000000u, 1, 10)}; },
       [](const ExifInfo& e) { EXPECT_EQ(e.exposure_time, 0); }},
      {"unsigned rational halves above 2^31",
       [](const TiffBlock& t) {
         // 3000000000 does not fit a signed 32-bit integer: read as signed, the first value would
         // be about -12.9 instead of 30. The second has the large number below the line: 16000000
         // / 4000000000 = 0.004.
         return std::vector{t.Rational(0x920A, 3000000000u, 100000000u),
                            t.Rational(0x829A, 16000000u, 4000000000u)};
       },
       [](const ExifInfo& e) {
         EXPECT_FLOAT_EQ(e.focal_length, 30);
         EXPECT_FLOAT_EQ(e.exposure_time, 0.004f);
       }},
      {"signed rationals stay signed",
       [](const TiffBlock& t) { return std::vector{t.Rational(0x9204, 0xFFFFFFFEu, 3, 10)}; },
       [](const ExifInfo& e) { EXPECT_FLOAT_EQ(e.exposure_bias, -2.0f / 3); }},
      {"subject distance 0xFFFFFFFF is negative",
       [](const TiffBlock& t) { return std::vector{t.Rational(0x9206, 0xFFFFFFFF, 1)}; },
       [](const ExifInfo& e) { EXPECT_LT(e.distance, 0); }},
      {"flash keeps bit 0 only",
       [](const TiffBlock& t) { return std::vector{t.Short(0x9209, 0x10)}; },
       [](const ExifInfo& e) { EXPECT_EQ(e.flash_used, 0); }},
      {"no focal-plane resolution leaves the sensor width 0",
       [](const TiffBlock& t) {
         // The unit and pixel count are there, but without a resolution there is nothing to divide
         // by.
         return std::vector{t.Short(0xA210, 2), t.Long(0xA002, 2000)};
       },
       [](const ExifInfo& e) { EXPECT_EQ(e.ccd_width, 0); }},
      {"centimetre unit and the larger pixel dimension",
       [](const TiffBlock& t) {
         // Unit 3 is the centimetre: 1000 pixels at 500 per centimetre are 2 cm, or 20 mm. The
         // larger dimension is the second one here; using the first would give 2 mm. The two
         // dimensions also differ in format, Long and Short, and both must be accepted.
         return std::vector{t.Rational(0xA20E, 500, 1), t.Short(0xA210, 3), t.Long(0xA002, 100),
                            t.Short(0xA003, 1000)};
       },
       [](const ExifInfo& e) { EXPECT_FLOAT_EQ(e.ccd_width, 20); }},
      {"texts are cut to their limits",
       [](const TiffBlock& t) {
         // Each text is longer than its field: the limits are 31, 39 and 19 characters, the last
         // being exactly one full date and time.
         return std::vector{t.Ascii(0x010F, std::string(50, 'm')),
                            t.Ascii(0x0110, std::string(50, 'n')),
                            t.Ascii(0x9003, "2002:02:02 00:00:00 extra")};
       },
       [](const ExifInfo& e) {
         EXPECT_EQ(FieldText(e.camera_make), std::string(31, 'm'));
         EXPECT_EQ(FieldText(e.camera_model), std::string(39, 'n'));
         EXPECT_EQ(FieldText(e.date_time), "2002:02:02 00:00:00");
       }},
      {"text stops at its count and at a NUL; short texts sit in the value field",
       [](const TiffBlock&) {
         // Built by hand to control the counts. The first text has no NUL within its five bytes,
         // so the reader must stop at the count. The second takes four bytes and therefore sits in
         // the entry itself, not behind an offset.
         return std::vector{Entry{0x010F, 2, 5, testing::Text("Abcdefgh")},
                            Entry{0x0110, 2, 4, Bytes{'X', 0, 'Y', 'Z'}}};
       },
       [](const ExifInfo& e) {
         EXPECT_EQ(FieldText(e.camera_make), "Abcde");
         EXPECT_EQ(FieldText(e.camera_model), "X");
       }},
      {"bad format and value outside the block are skipped",
       [](const TiffBlock& t) {
         // Format 13 is one past the twelve TIFF formats. The third entry asks for 0x40000000
         // doubles of 8 bytes, 2^33 in all, which wraps to 0 in 32-bit arithmetic and would then
         // seem to fit. The last entry is good and shows that bad ones do not end the directory.
         return std::vector{Entry{0x0112, 13, 1, t.U32(6)},
                            Entry{0x010F, 2, 100, t.U32(0xFFFFFF00)},
                            Entry{0x920A, 12, 0x40000000, t.U32(8)},  // huge count
                            t.Short(0x8827, 100)};
       },
       [](const ExifInfo& e) {
         EXPECT_EQ(e.orientation, 0);
         EXPECT_EQ(FieldText(e.camera_make), "");
         EXPECT_EQ(e.focal_length, 0);
         EXPECT_EQ(e.iso_equivalent, 100);
       }},
      {"signed and floating formats",
       [](const TiffBlock& t) {
         float f = 1.5f;
         // Passing the float's bit pattern through U32 writes it in the block's byte order.
         uint32_t bits;
         std::memcpy(&bits, &f, 4);
         // A 16-bit value fills the first two bytes of the four-byte value field in either byte
         // order, so the padding follows it. 0xFFFE is -2 as a signed short.
         return std::vector{Entry{0x9204, 8, 1, Cat({t.U16(0xFFFE), {0, 0}})},
                            Entry{0x920A, 11, 1, t.U32(bits)}};
       },
       [](const ExifInfo& e) {
         EXPECT_EQ(e.exposure_bias, -2);
         EXPECT_EQ(e.focal_length, 1.5f);
       }},
  };
  for (const EntriesCase& c : cases) {
    for (bool big : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (big ? " MM" : " II"));
      // The block is created before its entries because their bytes depend on its byte order.
      TiffBlock t(big);
      t.AddDirectory(c.entries(t));
      c.check(Parse(t.bytes()));
    }
  }
}

TEST(ExifReader, DirectoryChainStopsAtDepthFour) {
  TiffBlock t(true);
  uint32_t prev = 0;
  // Seven directories, depths 0 to 6, each linked from the one before. A later camera make
  // replaces an earlier one, so the text left at the end names the deepest directory that was
  // read.
  for (int d = 0; d < 7; ++d) {
    uint32_t dir = t.AddDirectory({t.Ascii(0x010F, "depth " + std::to_string(d))});
    if (d > 0) t.Patch32(TiffBlock::Link(prev, 1), dir);
    prev = dir;
  }
  EXPECT_EQ(FieldText(Parse(t.bytes()).camera_make), "depth 4");
}

TEST(ExifReader, SelfReferringDirectoriesEnd) {
  // A link to itself, and many Exif pointers to itself: the walk must stay small.
  TiffBlock t(false);
  // A depth limit alone would not be enough: with 300 pointers at each level, four levels down
  // means 300^4, about 8 billion visits. The ISO entry stands after all the pointers, so turning
  // them down must not end the directory.
  std::vector<Entry> entries(300, t.Long(0x8769, 8));
  entries.push_back(t.Short(0x8827, 3));
  // The second argument is the link, here back to offset 8 where this directory itself starts.
  const uint32_t dir = t.AddDirectory(entries, 8);
  // The entries and the link use 8 as a literal, so the test means something only if the directory
  // really lies there.
  ASSERT_EQ(dir, 8u);
  EXPECT_EQ(Parse(t.bytes()).iso_equivalent, 600);
}

TEST(ExifReader, DirectoryCutOffAtTheBlockEnd) {
  // One entry at offset 8: its entries end at 22, the link would end at 26.
  struct {
    size_t block_size;
    int orientation;
  } const cases[] = {{26, 6}, {25, 0}, {24, 6}, {23, 0}, {22, 6}, {21, 0}};
  // The offsets are 8 + 2 for the count + 12 for the entry = 22, and 4 more for the link = 26. The
  // directory is accepted with a whole link, with the first two bytes of one, or with none. At 25
  // and 23 it is dropped although its entry is complete, and at 21 the entry itself is cut.
  for (const auto& c : cases) {
    TiffBlock t(false);
    t.AddDirectory({t.Short(0x0112, 6)});
    t.bytes().resize(c.block_size);
    EXPECT_EQ(Parse(t.bytes()).orientation, c.orientation) << c.block_size;
  }
}

TEST(ExifReader, BadHeadersAndOutsidePointersStoreNothing) {
  TiffBlock good(false);
  // The pointer leads far beyond this small block; it must be skipped without losing the
  // orientation.
  good.AddDirectory({good.Short(0x0112, 6), good.Long(0x8769, 0xFFFF)});
  // Shows that the undamaged block yields 6, so the zeros below come from the damage.
  ASSERT_EQ(Parse(good.bytes()).orientation, 6);

  Bytes wrong_order = good.bytes();
  wrong_order[0] = wrong_order[1] = 'X';
  Bytes wrong_magic = good.bytes();
  // In little-endian order byte 2 is the low byte of the TIFF magic number 42.
  wrong_magic[2] = 43;
  Bytes first_outside = good.bytes();
  // Changes the first directory's offset from 8 to 240, while the block is only 38 bytes long: 8 +
  // 2 + 2 x 12 + 4.
  first_outside[4] = 0xF0;
  for (const Bytes& b : {wrong_order, wrong_magic, first_outside}) {
    EXPECT_EQ(Parse(b).orientation, 0);
  }
  ExifInfo e;
  // The last identifier byte is 1 instead of 0, so the good block behind it must not be read.
  ParseExifSegment(Cat({{'E', 'x', 'i', 'f', 0, 1}, good.bytes()}), e);
  EXPECT_EQ(e.orientation, 0);
  ParseExifSegment(testing::Text("Exif"), e);  // shorter than the identifier
  EXPECT_EQ(e.orientation, 0);
}

}  // namespace
}  // namespace tamo
