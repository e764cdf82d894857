// The IPTC reader over hand-made APP13 segments.

#include "metadata/iptc_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/metadata/jpeg_bytes.h"

namespace tamo {
namespace {

using testing::Bytes;
using testing::Cat;
using testing::Dataset;
using testing::PhotoshopSegment;
using testing::Resource;

// Feeds ReadIptcSegment with segments built in memory and checks its return value, 0 when the IPTC
// resource 0x0404 is found and -1 when not, and the text left in the fields. The builders nest:
// datasets go into a resource, the resource into a Photoshop segment, and Read passes that on
// without its marker. The cases cover which datasets count, the conversion of text to UTF-8,
// extended lengths, and sizes that do not fit the data. The numbers here must stay in the order of
// kIptcFields, since the first test pairs the two by index.
constexpr uint8_t kDatasetNumbers[kIptcFieldCount] = {80, 85, 110, 115, 122, 120, 105, 40,
                                                      5,  55, 90,  95,  101, 103, 15,  116};

// The builders write whole segments; the reader takes them from the length field on.
int Read(const Bytes& segment, IptcInfo& iptc) {
  return ReadIptcSegment(std::span(segment).subspan(2), iptc);
}

TEST(IptcReader, AllSixteenDatasetsInTheirFields) {
  // Datasets 2:0 and 2:25 have no field here; they come first to show that the reader steps over
  // them and carries on.
  Bytes datasets = Cat({Dataset(2, 0, std::string("\0\4", 2)), Dataset(2, 25, "keyword")});
  for (size_t i = 0; i < kIptcFieldCount; ++i) {
    // Each value carries its index, so two swapped fields would show.
    datasets = Cat({datasets, Dataset(2, kDatasetNumbers[i], "value " + std::to_string(i))});
  }
  IptcInfo iptc;
  ASSERT_EQ(Read(PhotoshopSegment(Resource(0x0404, datasets)), iptc), 0);
  for (size_t i = 0; i < kIptcFieldCount; ++i) {
    EXPECT_EQ(FieldText(iptc.*kIptcFields[i]), "value " + std::to_string(i)) << i;
  }
}

TEST(IptcReader, DatasetRules) {
  // An empty expected text means that the field must stay empty, as the caption does after the
  // dataset of record 3. The name cases test the padding: the length byte and "abc" make 4 bytes
  // and need none, while with "ab" they make 3 and one is added. The sixteen 0x04 bytes contain
  // the id 0x0404 but no 8BIM before it, so they must not match.
  struct {
    const char* name;
    Bytes resource;
    std::string byline;
    std::string caption;
  } const cases[] = {
      {"envelope-record datasets first are read past",
       Resource(0x0404, Cat({Dataset(1, 0, std::string("\0\4", 2)), Dataset(1, 90, "\x1b%G"),
                             Dataset(2, 80, "Ann")})),
       "Ann", ""},
      {"a later dataset of another record stops the loop",
       Resource(0x0404, Cat({Dataset(2, 80, "Ann"), Dataset(3, 0, ""), Dataset(2, 120, "x")})),
       "Ann", ""},
      {"a repeated By-line keeps the second",
       Resource(0x0404, Cat({Dataset(2, 80, "First"), Dataset(2, 80, "Second")})), "Second", ""},
      {"a 300-byte caption keeps 260 bytes",
       Resource(0x0404, Dataset(2, 120, std::string(300, 'c'))), "", std::string(260, 'c')},
      {"odd name length", Resource(0x0404, Dataset(2, 80, "Odd"), "abc"), "Odd", ""},
      {"even name length", Resource(0x0404, Dataset(2, 80, "Even"), "ab"), "Even", ""},
      {"another resource first is passed over",
       Cat({Resource(0x03ED, Bytes(16, 0x04)), Resource(0x0404, Dataset(2, 80, "Ann"))}), "Ann",
       ""},
      {"the search is byte by byte, not by resource",
       Resource(0x0409, Resource(0x0404, Dataset(2, 80, "Inner"))), "Inner", ""},
      {"without a character set the text is Latin-1",
       Resource(0x0404, Dataset(2, 120, "caf\xE9\xFF")), "", "caf\u00E9\u00FF"},
  };
  for (const auto& c : cases) {
    IptcInfo iptc;
    EXPECT_EQ(Read(PhotoshopSegment(c.resource), iptc), 0) << c.name;
    EXPECT_EQ(FieldText(iptc.byline), c.byline) << c.name;
    EXPECT_EQ(FieldText(iptc.caption), c.caption) << c.name;
  }
}

// A dataset in the extended form: the length field's high bit set, its low bits the byte count
// of the length that follows.
Bytes ExtendedDataset(uint8_t number, const Bytes& length, std::string_view value) {
  // The size byte and the value are not checked against each other, so a case can declare a length
  // that its value does not have.
  return Cat(
      {{0x1C, 2, number, 0x80, static_cast<uint8_t>(length.size())}, length, testing::Text(value)});
}

TEST(IptcReader, TextBecomesUtf8ByTheCodedCharacterSet) {
  const Bytes utf8 = Dataset(1, 90, "\x1b%G");
  // Each of these 150 bytes becomes two in UTF-8, 300 in all. The cut at 260 falls between
  // characters and keeps 130 of them. With an "a" in front, 129 fit in 259 bytes and the next
  // would end at 261, so the text stops at 259: the "a" and 258 bytes.
  const std::string e_acute_latin1(150, '\xE9');
  std::string e_acute_utf8;
  for (int i = 0; i < 150; ++i) e_acute_utf8 += "\u00E9";
  struct {
    const char* name;
    // Empty when the file declares no character set.
    Bytes envelope;
    bool utf8;
    std::string stored;
    std::string caption;
  } const cases[] = {
      {"Latin-1 letters and the code page's marks",
       {},
       false,
       "Caf\xE9 \x80 \x92s \x85",
       "Caf\u00E9 \u20AC \u2019s \u2026"},
      {"another character set is read as Latin-1", Dataset(1, 90, "\x1b(B"), false,
       "\xFC"
       "ber",
       "\u00FCber"},
      {"UTF-8 stays as it is", utf8, true, "\u6771\u4EAC caf\u00E9", "\u6771\u4EAC caf\u00E9"},
      {"converted Latin-1 is cut to 260 bytes",
       {},
       false,
       e_acute_latin1,
       e_acute_utf8.substr(0, 260)},
      {"UTF-8 is cut before a character that does not fit", utf8, true, "a" + e_acute_utf8,
       "a" + e_acute_utf8.substr(0, 258)},
  };
  for (const auto& c : cases) {
    IptcInfo iptc;
    // The city holds a Latin-1 byte in every case and follows the caption, so it shows that the
    // choice of character set lasts beyond one dataset.
    Bytes datasets = Cat({c.envelope, Dataset(2, 120, c.stored), Dataset(2, 90, "Z\xFCrich")});
    ASSERT_EQ(Read(PhotoshopSegment(Resource(0x0404, datasets)), iptc), 0) << c.name;
    EXPECT_EQ(FieldText(iptc.caption), c.caption) << c.name;
    // Every field follows the one character set; a Latin-1 byte is no UTF-8 and stays as it is.
    EXPECT_EQ(FieldText(iptc.city), c.utf8 ? "Z\xFCrich" : "Z\u00FCrich") << c.name;
  }
}

TEST(IptcReader, ExtendedLengthDatasets) {
  // 40000 is 0x9C40, more than the 32767 an ordinary length can express once its high bit marks
  // the extended form.
  const std::string long_caption(40000, 'x');
  // Where the length is unusable the loop ends, so the By-line after it stays empty. Eight 0xFF
  // bytes are clipped to what is left, and the caption swallows the next dataset: 0x1C, 2, then
  // 80, which is the letter P, and the zero high byte of its length, where the text ends.
  struct {
    const char* name;
    Bytes datasets;
    std::string caption;
    std::string byline;  // the dataset after the extended one
  } const cases[] = {
      {"a four-byte length",
       Cat({ExtendedDataset(120, {0, 0, 0x9C, 0x40}, long_caption), Dataset(2, 80, "Ann")}),
       std::string(260, 'x'), "Ann"},
      {"a one-byte length", Cat({ExtendedDataset(120, {3}, "Cap"), Dataset(2, 80, "Ann")}), "Cap",
       "Ann"},
      {"no length bytes end the loop", Cat({ExtendedDataset(120, {}, ""), Dataset(2, 80, "Ann")}),
       "", ""},
      {"a length of nine bytes ends the loop",
       Cat({ExtendedDataset(120, Bytes(9, 0), ""), Dataset(2, 80, "Ann")}), "", ""},
      {"a huge length takes the rest of the resource (up to the next NUL)",
       Cat({ExtendedDataset(120, Bytes(8, 0xFF), "Cap"), Dataset(2, 80, "Ann")}), "Cap\x1C\x02P",
       ""},
  };
  for (const auto& c : cases) {
    IptcInfo iptc;
    ASSERT_EQ(Read(PhotoshopSegment(Resource(0x0404, c.datasets)), iptc), 0) << c.name;
    EXPECT_EQ(FieldText(iptc.caption), c.caption) << c.name;
    EXPECT_EQ(FieldText(iptc.byline), c.byline) << c.name;
  }
  // The length bytes themselves cut off by the end of the resource.
  IptcInfo iptc;
  // Four length bytes are announced but only one is there. The dataset read before must survive.
  Bytes cut = Resource(0x0404, Cat({Dataset(2, 80, "Ann"), Bytes{0x1C, 2, 120, 0x80, 4, 0}}));
  ASSERT_EQ(Read(PhotoshopSegment(cut), iptc), 0);
  EXPECT_EQ(FieldText(iptc.byline), "Ann");
  EXPECT_EQ(FieldText(iptc.caption), "");
}

TEST(IptcReader, SizesAreClippedToTheSegment) {
  // The declared resource size: only its low 16 bits count, and never past the segment.
  Bytes r = Resource(0x0404, Cat({Dataset(2, 80, "Ann"), Dataset(2, 120, "Cap")}));
  // The size follows 8BIM (4 bytes), the id (2) and the empty name with its padding (2). It is
  // big-endian, so the low 16 bits are at size_at + 2 and + 3.
  const size_t size_at = 4 + 2 + 2;
  IptcInfo iptc;

  Bytes small = r;
  // Ann takes 5 + 3 = 8 bytes. Read as 32 bits the size would be 65544, clipping would let in the
  // whole resource, and the caption would appear.
  small[size_at + 1] = 1;  // 0x00010008: the low 16 bits hold only the first dataset
  small[size_at + 3] = 8;
  ASSERT_EQ(Read(PhotoshopSegment(small), iptc), 0);
  EXPECT_EQ(FieldText(iptc.byline), "Ann");
  EXPECT_EQ(FieldText(iptc.caption), "");

  Bytes big = r;
  big[size_at + 2] = 0xFF;  // far larger than the segment
  ASSERT_EQ(Read(PhotoshopSegment(big), iptc), 0);
  EXPECT_EQ(FieldText(iptc.caption), "Cap");

  // A value length past the end copies what is there.
  Bytes cut = PhotoshopSegment(Resource(0x0404, Dataset(2, 120, "Caption")));
  // Drops "tion" while the dataset, resource and segment lengths still claim it, so the reader has
  // to go by the bytes it was given.
  cut.resize(cut.size() - 4);
  ASSERT_EQ(Read(cut, iptc), 0);
  EXPECT_EQ(FieldText(iptc.caption), "Cap");

  // A match whose name and size would lie past the end still counts as found.
  ASSERT_EQ(Read(PhotoshopSegment(testing::Text("8BIM\x04\x04")), iptc), 0);
}

TEST(IptcReader, NoIptcResourceEmptiesTheFields) {
  // The third segment stops halfway through the id and is no match, unlike the complete id at the
  // end of the test above. The last has a length of 2, which covers only the length field itself.
  const Bytes segments[] = {
      testing::Segment(0xED, testing::Text("Photoshop 3.1")),
      PhotoshopSegment(Resource(0x0409, Dataset(2, 80, "Ann"))),
      PhotoshopSegment(testing::Text("8BIM\x04")),
      Bytes{0xFF, 0xED, 0x00, 0x02},
  };
  for (const Bytes& s : segments) {
    IptcInfo iptc;
    // Old text shows that the reader clears the fields even when it returns -1.
    std::strcpy(iptc.byline, "old");
    EXPECT_EQ(Read(s, iptc), -1);
    EXPECT_EQ(FieldText(iptc.byline), "");
  }
}

}  // namespace
}  // namespace tamo
