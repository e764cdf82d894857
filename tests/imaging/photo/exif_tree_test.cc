// The EXIF parser and its two writers on blocks written by exiftool, and the blocks they must
// refuse.
#include "imaging/photo/exif_tree.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>

#include "imaging/photo/kept_markers.h"
#include "platform/file_io.h"
#include "tests/metadata/tool_run.h"

namespace tamo {
namespace {

using testing::Quote;
using testing::RunShell;

// The TIFF structure of the first EXIF APP1 of a JPEG file.
std::vector<uint8_t> ExifOf(const std::vector<uint8_t>& jpeg) {
  // Scans byte by byte for the APP1 marker and then checks the signature, because other data such
  // as XMP uses the same marker. Without a match the result is empty.
  const std::string_view sig = exif::kApp1Signature;
  for (size_t i = 0; i + 4 + sig.size() < jpeg.size(); ++i) {
    if (jpeg[i] != 0xFF || jpeg[i + 1] != 0xE1) continue;
    if (std::memcmp(&jpeg[i + 4], sig.data(), sig.size()) != 0) continue;
    // The big-endian length counts its own two bytes but not the marker, so the segment ends at i
    // + 2 + length. With i = 2, length 100 and a six-byte signature, the block is bytes 12 to 103.
    const size_t length = size_t{jpeg[i + 2]} << 8 | jpeg[i + 3];
    return std::vector<uint8_t>(jpeg.begin() + static_cast<ptrdiff_t>(i + 4 + sig.size()),
                                jpeg.begin() + static_cast<ptrdiff_t>(i + 2 + length));
  }
  return {};
}

// A camera-like JPEG by ImageMagick and exiftool in the given byte order.
std::vector<uint8_t> CameraExif(const std::string& order) {
  auto dir = MakePrivateTempFolder("tamo-exif-test");
  EXPECT_TRUE(dir.ok());
  const std::string path = *dir + "/c.jpg", thumb = *dir + "/t.jpg";
  RunShell("/usr/bin/convert -size 64x48 gradient:red-blue " + Quote(path) +
           " && /usr/bin/convert -size 16x12 xc:gray " + Quote(thumb));
  // The tags are chosen to fill every directory the test asks for: main, Exif, GPS,
  // interoperability and thumbnail. With -n exiftool takes the orientation as the number 6, and
  // `-ThumbnailImage<=` reads the thumbnail from a file.
  testing::RunResult r =
      RunShell("/usr/bin/exiftool -q -overwrite_original -ExifByteOrder=" + order +
               " -n -Orientation=6 -Make=Tamo -Model=T1 -FNumber=5.6 -Copyright='(c) A' "
               "-SerialNumber=S1 -GPSLatitude=1.5 -GPSLatitudeRef=N -InteropIndex=R98 "
               "'-ThumbnailImage<=" +
               thumb + "' " + Quote(path) + " 2>&1");
  EXPECT_EQ(r.exit_code, 0) << r.out;
  auto bytes = ReadWholeFile(path);
  std::filesystem::remove_all(*dir);
  return bytes.ok() ? ExifOf(*bytes) : std::vector<uint8_t>();
}

// Entries are matched by tag, so their order may differ. The equal counts, checked first, catch
// entries that only `b` has.
void ExpectSameDirectory(const exif::Directory& a, const exif::Directory& b) {
  ASSERT_EQ(a.entries.size(), b.entries.size());
  for (size_t i = 0; i < a.entries.size(); ++i) {
    const exif::Entry& x = a.entries[i];
    const exif::Entry* y = b.Find(x.tag);
    ASSERT_NE(y, nullptr) << x.tag;
    EXPECT_EQ(x.type, y->type) << x.tag;
    EXPECT_EQ(x.count, y->count) << x.tag;
    // Pointer values are offsets, which move.
    if (x.tag != exif::kExifPointer && x.tag != exif::kGpsPointer &&
        x.tag != exif::kInteropPointer && x.tag != exif::kThumbnailOffset) {
      EXPECT_EQ(x.value, y->value) << x.tag;
    }
  }
}

TEST(ExifTreeTest, CameraBlocksOfBothByteOrdersParseAndWriteBackWhole) {
  for (const char* order : {"II", "MM"}) {
    SCOPED_TRACE(order);
    const std::vector<uint8_t> block = CameraExif(order);
    ASSERT_FALSE(block.empty());
    auto tree = exif::Parse(block);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->big_endian, std::string(order) == "MM");
    EXPECT_EQ(tree->Number(tree->main, exif::kOrientation), 6u);
    // Asserted and not merely expected, because the directories are dereferenced below.
    ASSERT_TRUE(tree->exif && tree->gps && tree->interop && tree->thumbnail_directory);
    EXPECT_GT(tree->thumbnail.size(), 100u);
    // A patch with nothing changed in the tree must reproduce the block byte for byte.
    EXPECT_EQ(exif::Patch(block, *tree, false), block);

    // The second argument limits the size of the result. The later call with one byte less than
    // this result needs must give nothing, not a shortened block.
    auto written = exif::Write(*tree, 65527);
    ASSERT_TRUE(written);
    auto again = exif::Parse(*written);
    ASSERT_TRUE(again);
    ExpectSameDirectory(tree->main, again->main);
    ExpectSameDirectory(*tree->exif, *again->exif);
    ExpectSameDirectory(*tree->gps, *again->gps);
    ExpectSameDirectory(*tree->interop, *again->interop);
    EXPECT_EQ(again->thumbnail, tree->thumbnail);
    EXPECT_FALSE(exif::Write(*tree, written->size() - 1));

    // Turned upright in place: orientation 1 and the thumbnail unlinked, nothing moved.
    KeptMarkerPolicy turned;
    turned.turned_upright = true;
    auto patched = RewriteExif(block, turned);
    ASSERT_TRUE(patched);
    EXPECT_EQ(patched->size(), block.size());
    auto upright = exif::Parse(*patched);
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->Number(upright->main, exif::kOrientation), 1u);
    EXPECT_FALSE(upright->thumbnail_directory);

    // This adds the private choice to the turned one and starts again from the original block, so
    // both changes are made in one rewrite.
    KeptMarkerPolicy all = turned;
    all.remove_private = true;
    auto stripped = RewriteExif(block, all);
    ASSERT_TRUE(stripped);
    auto clean = exif::Parse(*stripped);
    ASSERT_TRUE(clean);
    EXPECT_FALSE(clean->gps);
    EXPECT_FALSE(clean->main.Find(exif::kGpsPointer));
    EXPECT_FALSE(clean->exif->Find(0xA431));
    EXPECT_TRUE(clean->main.Find(0x8298));   // copyright
    EXPECT_TRUE(clean->exif->Find(0x829D));  // f-number
    EXPECT_FALSE(clean->thumbnail_directory);
  }
}

// A little-endian block: header, then one directory at 8 with the given entries (tag, type,
// count, value or offset) and next pointer, then `tail`.
std::vector<uint8_t> Block(std::initializer_list<std::array<uint32_t, 4>> entries,
                           uint32_t next = 0, std::vector<uint8_t> tail = {}) {
  // The header's last four bytes hold 8, the offset of the directory that follows at once. With
  // one entry, the count is at 8, the entry at 10 to 21, the next pointer at 22 to 25, and `tail`
  // starts at 26.
  std::vector<uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0};
  auto u16 = [&](uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  u16(static_cast<uint32_t>(entries.size()));
  for (const auto& e : entries) {
    u16(e[0]);
    u16(e[1]);
    u32(e[2]);
    u32(e[3]);
  }
  u32(next);
  b.insert(b.end(), tail.begin(), tail.end());
  return b;
}

TEST(ExifTreeTest, BlocksNotUnderstoodWholeAreRefusedAndNeverRewritten) {
  // A plain block from the same helper parses, so the refusals below come from what each case
  // changes and not from the helper's layout.
  ASSERT_TRUE(exif::Parse(Block({{0x010F, 2, 4, 0x00414141}})));
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
  };
  // The overflow case has 0x40000000 values of eight bytes, which is 2^33 and becomes 0 in 32
  // bits, so a narrow product would seem to fit. In the chain and Exif cases the offset 8 is the
  // main directory itself, which a parser that does not track visited directories would follow
  // again.
  const Case cases[] = {
      {"an unknown type", Block({{0x010F, 99, 1, 0}})},
      {"a value past the end", Block({{0x010F, 2, 40, 200}})},
      {"a count that overflows", Block({{0x010F, 5, 0x40000000, 26}})},
      {"a chain back to itself", Block({{0x010F, 2, 4, 0}}, 8)},
      {"an Exif directory that is the main one", Block({{exif::kExifPointer, 4, 1, 8}})},
      {"strip offsets it would not move", Block({{0x0111, 4, 1, 0}})},
      {"a pointer in the wrong directory", Block({{exif::kInteropPointer, 4, 1, 8}})},
      {"a directory cut short", std::vector<uint8_t>{'I', 'I', 42, 0, 8, 0, 0, 0, 5, 0}},
      {"no TIFF header", std::vector<uint8_t>{'X', 'X', 42, 0, 8, 0, 0, 0}},
  };
  // One policy asks only for the upright change, the other only for private data to go, so the two
  // outcomes for a block that cannot be parsed are seen apart.
  KeptMarkerPolicy keep, strip;
  keep.turned_upright = true;
  strip.remove_private = true;
  for (const Case& c : cases) {
    EXPECT_FALSE(exif::Parse(c.block)) << c.what;
    // Kept untouched where nothing had to change, dropped where something had.
    EXPECT_EQ(RewriteExif(c.block, keep), c.block) << c.what;
    EXPECT_FALSE(RewriteExif(c.block, strip)) << c.what;
  }
}

TEST(ExifTreeTest, PrivateChoiceDropsTheXmpAndIptcCopiesKeptInsideTheExif) {
  // Make, an XMP packet's copy and IPTC datasets' copy, each four bytes inline.
  const std::vector<uint8_t> block =
      Block({{0x010F, 2, 4, 0x00414141}, {0x02BC, 1, 4, 0x3E2F783C}, {0x83BB, 7, 4, 0x00015A1C}});
  // The block must parse, or the rewrite below would drop it whole and the removal of single tags
  // would go untested.
  ASSERT_TRUE(exif::Parse(block));
  KeptMarkerPolicy strip;
  strip.remove_private = true;
  auto out = RewriteExif(block, strip);
  ASSERT_TRUE(out);
  auto tree = exif::Parse(*out);
  ASSERT_TRUE(tree);
  // The first entry has to survive, which shows that the two copies were taken out one by one and
  // the directory was not simply emptied.
  EXPECT_TRUE(tree->main.Find(0x010F));
  EXPECT_FALSE(tree->main.Find(0x02BC));
  EXPECT_FALSE(tree->main.Find(0x83BB));
}

}  // namespace
}  // namespace tamo
