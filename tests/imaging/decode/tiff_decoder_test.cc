// The TIFF decoder: the layouts ImageMagick writes, alpha, and broken files.
#include <gtest/gtest.h>

#include <vector>

#include "decode_test_util.h"
#include "imaging/decode/image_loader.h"

namespace tamo::test {
namespace {

TEST(TiffDecoder, LayoutsMatchImageMagick) {
  TempFolder tmp;
  const std::string source = tmp.Path("source.png");
  ASSERT_TRUE(Magick("-size 45x31 -seed 12 plasma:fractal '" + source + "'"));
  // Covers the compressions, 16-bit, gray, palette and one-bit samples, and the ways rows are
  // stored. Tiles of 16 x 16 do not divide 45 x 31, so the right and bottom ones hang over the
  // edge; three rows a strip leave a last strip of one row.
  const MagickCase cases[] = {
      {"rgb.tif", "-alpha off -compress none "},
      {"lzw.tif", "-alpha off -compress lzw "},
      {"zip16.tif", "-alpha off -depth 16 -compress zip "},
      {"gray.tiff", "-colorspace Gray -compress none "},
      {"palette.tif", "-colors 40 -type palette "},
      {"bilevel.tif", "-type bilevel -compress group4 "},
      {"tiled.tif", "-alpha off -define tiff:tile-geometry=16x16 "},
      {"strips.tif", "-alpha off -define tiff:rows-per-strip=3 "},
      {"jpeg.tif", "-alpha off -compress jpeg -quality 95 "},
      {"bottom_up.tif", "-alpha off -orient bottom-left "},
  };
  ExpectMatchesMagick(tmp, source, cases, /*alpha=*/true, /*least_tolerance=*/1);
}

TEST(TiffDecoder, AlphaIsTheFilesAlpha) {
  TempFolder tmp;
  const std::string path = tmp.Path("alpha.tif");
  // Opaque, half and fully transparent pixels of one colour.
  ASSERT_TRUE(
      Magick("-size 3x1 xc:'rgb(200,100,50)' -alpha set -channel A -fx 'i/2' +channel "
             "-define tiff:alpha=unassociated '" +
             path + "'"));
  Loaded loaded = LoadTwice(path);
  ASSERT_EQ(loaded.code, 0) << loaded.error;
  EXPECT_EQ(loaded.image.At(0, 0) >> 24, 0u);
  EXPECT_NEAR(static_cast<int>(loaded.image.At(1, 0) >> 24), 128, 1);
  EXPECT_EQ(loaded.image.At(2, 0), 0xFFC86432u);
}

// An uncompressed 8-bit gray TIFF, directory first, one strip: the smallest file libtiff
// reads, so that cutting it leaves the directory whole and the pixels short.
std::vector<uint8_t> GrayTiff(int width, int height) {
  // "II" marks little-endian order, and the directory starts at offset 8, right after this header.
  std::vector<uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0};
  auto put16 = [&](uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto put32 = [&](uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  // The header, the entry count, nine entries of 12 bytes and the 4-byte link to the next
  // directory: 8 + 2 + 108 + 4 puts the pixels at 122.
  const uint32_t entries = 9, pixels_at = 8 + 2 + entries * 12 + 4;
  const uint32_t count = static_cast<uint32_t>(width * height);
  // Each row is tag, type and value, in ascending tag order as TIFF requires. Tag 278 equals the
  // height, which makes the whole picture one strip, and 279 is its length in bytes.
  const uint32_t fields[9][3] = {{256, 4, static_cast<uint32_t>(width)},
                                 {257, 4, static_cast<uint32_t>(height)},
                                 {258, 3, 8},
                                 {259, 3, 1},
                                 {262, 3, 1},
                                 {273, 4, pixels_at},
                                 {277, 3, 1},
                                 {278, 4, static_cast<uint32_t>(height)},
                                 {279, 4, count}};
  put16(entries);
  for (const auto& f : fields) {
    put16(f[0]);
    put16(f[1]);  // 3 SHORT, 4 LONG
    put32(1);
    put32(f[2]);  // a SHORT sits in the low half, little-endian
  }
  // A zero link: no further directory follows.
  put32(0);
  for (uint32_t i = 0; i < count; ++i) b.push_back(static_cast<uint8_t>(i * 7));
  return b;
}

TEST(TiffDecoder, BrokenFilesFailWithTheirMessages) {
  TempFolder tmp;
  std::vector<uint8_t> whole = GrayTiff(16, 8);
  WriteBytes(tmp.Path("whole.tif"), whole);
  Loaded good = LoadTwice(tmp.Path("whole.tif"));
  ASSERT_EQ(good.code, 0) << good.error;
  // The second pixel is 1 * 7, spread to all three channels; the file has no alpha, so the pixel
  // is opaque.
  EXPECT_EQ(good.image.RowFromTop(0)[1], 0xFF070707u);

  // The 16 x 8 file has 122 + 128 = 250 bytes. Without the last 60, 68 pixel bytes remain: four
  // full rows and a quarter of the fifth.
  std::vector<uint8_t> cut(whole.begin(), whole.end() - 60);
  WriteBytes(tmp.Path("cut.tif"), cut);
  Loaded truncated = LoadTwice(tmp.Path("cut.tif"));
  EXPECT_EQ(truncated.code, kLoadBadFormat);
  EXPECT_FALSE(truncated.error.empty());

  WriteBytes(tmp.Path("garbage.tif"), {'n', 'o', 't', ' ', 'a', ' ', 't', 'i', 'f', 'f'});
  Loaded garbage = LoadTwice(tmp.Path("garbage.tif"));
  // Unlike a cut file, one without a TIFF header already fails while being opened, hence this code
  // and not kLoadBadFormat.
  EXPECT_EQ(garbage.code, kLoadCantOpen);
  EXPECT_EQ(garbage.error.rfind("Can't open file " + tmp.Path("garbage.tif") + ": Not a TIFF", 0),
            0u)
      << garbage.error;
}

}  // namespace
}  // namespace tamo::test
