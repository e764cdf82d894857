// The BMP parser: the variants ImageMagick writes, hand-built headers and RLE streams for the
// variants it does not write, and broken files.
#include <gtest/gtest.h>

#include <vector>

#include "decode_test_util.h"
#include "imaging/decode/image_loader.h"

namespace tamo::test {
namespace {

// One source picture is converted into each variant, and the loader's pixels are compared with
// ImageMagick's reading. The 16-bit variants may differ by 4 or 9 per colour byte; the others must
// match exactly.
TEST(BmpDecoder, ImageMagickVariantsMatchItsOwnReading) {
  TempFolder tmp;
  const std::string source = tmp.Path("source.png");
  ASSERT_TRUE(Magick("-size 37x23 -seed 11 plasma:fractal '" + source + "'"));
  const MagickCase cases[] = {
      {"info24.bmp", "-type truecolor BMP3:", 0},
      {"palette8.bmp", "-colors 200 -type palette BMP3:", 0},
      {"palette4.bmp", "-colors 16 -type palette BMP3:", 0},
      {"rle8.bmp", "-colors 60 -type palette -compress RLE BMP3:", 0},
      {"gray8.bmp", "-colorspace Gray -type grayscale BMP3:", 0},
      {"bilevel.bmp", "-type bilevel BMP3:", 0},
      {"core.bmp", "-type truecolor BMP2:", 0},
      {"core8.bmp", "-colors 100 -type palette BMP2:", 0},
      {"v5alpha.bmp", "-alpha set -channel A -evaluate set 50% +channel BMP:", 0},
      {"rgb565.bmp", "-define bmp:subtype=RGB565 BMP:", 4},
      {"rgb555.bmp", "-define bmp:subtype=RGB555 BMP:", 4},
      {"argb4444.bmp", "-define bmp:subtype=ARGB4444 BMP:", 9},
      {"picture.dib", "BMP3:", 0},
  };
  // Alpha is left out of the comparison because v5alpha.bmp is written with half alpha, while the
  // loop below expects 255 from the loader. This call also writes the files which that loop loads,
  // so it has to come first.
  ExpectMatchesMagick(tmp, source, cases, /*alpha=*/false);
  for (const MagickCase& c : cases) {
    Loaded loaded = LoadTwice(tmp.Path(c.name));
    EXPECT_EQ(loaded.image.At(3, 4) >> 24, 255u) << c.name;  // BMP pixels are opaque
  }
}

// A bitmap file put together field by field.
struct BmpFields {
  // The tables below fill this struct by position, so the order of the members must stay as it is.
  // The header size also selects the layout in BuildBmp: 12 means the core header with 16-bit
  // sizes and three-byte palette entries.
  uint32_t header_size = 40;
  int width = 0;
  int height = 0;  // negative: top-down
  int bits = 24;
  uint32_t compression = 0;
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  std::vector<uint32_t> masks;    // red, green, blue[, alpha]
  std::vector<uint8_t> data;      // the pixel data as stored
};

// Stores the low 16 bits of v, low byte first, over bytes that must already exist in b; the vector
// is not grown here.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Put16(b, at, v);
  Put16(b, at + 2, v >> 16);
}

// Builds the file front to back: file header, info header, masks, palette, pixel data. Header
// fields that are not set here stay zero. Nothing is validated, so the tests can also describe
// files that a decoder must refuse.
std::vector<uint8_t> BuildBmp(const BmpFields& s) {
  const bool core = s.header_size == 12;
  std::vector<uint8_t> b(14 + s.header_size, 0);
  b[0] = 'B', b[1] = 'M';
  Put32(b, 14, s.header_size);
  if (core) {
    Put16(b, 18, static_cast<uint32_t>(s.width));
    Put16(b, 20, static_cast<uint32_t>(s.height));
    Put16(b, 22, 1);
    Put16(b, 24, static_cast<uint32_t>(s.bits));
  } else {
    Put32(b, 18, static_cast<uint32_t>(s.width));
    // A negative height is stored in two's complement: -2 becomes FE FF FF FF, which marks the
    // rows as top-down.
    Put32(b, 22, static_cast<uint32_t>(s.height));
    Put16(b, 26, 1);
    Put16(b, 28, static_cast<uint32_t>(s.bits));
    // These guards keep a field from being written past a shorter header. Compression ends 20
    // bytes into the header, since 30 + 4 - 14 = 20, and the colour count ends at 36.
    if (s.header_size >= 20) Put32(b, 30, s.compression);
    if (s.header_size >= 36) Put32(b, 46, static_cast<uint32_t>(s.palette.size()));
    // Mask i ends 44 + 4 * i bytes into the header, so a 56-byte header holds four masks. With a
    // 40-byte header the loop stops at once, and the masks are appended below instead.
    for (size_t i = 0; i < s.masks.size() && s.header_size >= 44 + 4 * i; ++i) {
      Put32(b, 54 + 4 * i, s.masks[i]);
    }
  }
  if (s.header_size == 40 && !s.masks.empty()) {  // masks after the header
    for (uint32_t m : s.masks) {
      b.resize(b.size() + 4);
      Put32(b, b.size() - 4, m);
    }
  }
  // Palette entries are stored blue, green, red, followed by a zero byte except with the core
  // header.
  for (uint32_t c : s.palette) {
    b.push_back(static_cast<uint8_t>(c));
    b.push_back(static_cast<uint8_t>(c >> 8));
    b.push_back(static_cast<uint8_t>(c >> 16));
    if (!core) b.push_back(0);
  }
  // The offset of the pixel data is the size reached so far, so this must come after the masks and
  // palette and before the data. A 40-byte header with two colours gives 14 + 40 + 8 = 62.
  Put32(b, 10, static_cast<uint32_t>(b.size()));
  b.insert(b.end(), s.data.begin(), s.data.end());
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  return b;
}

// Writes the file of `fields` and checks every pixel against `top_down` (0x00RRGGBB, top row
// first; BMP pixels come out opaque).
void ExpectDecodes(const TempFolder& tmp, const char* name, const BmpFields& fields,
                   const std::vector<uint32_t>& top_down) {
  const std::string path = tmp.Path("case.bmp");
  WriteBytes(path, BuildBmp(fields));
  Loaded loaded = LoadTwice(path);
  // A failed ASSERT leaves only this helper, so the caller's loop still goes on to its next case.
  ASSERT_EQ(loaded.code, 0) << name << ": " << loaded.error;
  const int w = loaded.image.width(), h = loaded.image.height();
  ASSERT_EQ(static_cast<size_t>(w * h), top_down.size()) << name;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      EXPECT_EQ(loaded.image.RowFromTop(y)[x], 0xFF000000u | top_down[y * w + x])
          << name << " at " << x << "," << y;
    }
  }
}

// The three bytes of kA differ from each other, so swapped channels show up in a comparison.
constexpr uint32_t kA = 0x102030, kB = 0xFF0000, kC = 0x00FF00, kD = 0x0000FF;

TEST(BmpDecoder, HandBuiltVariantsDecodeToTheirPixels) {
  std::vector<uint32_t> pal16 = {kA, kB, kC, kD};
  pal16.resize(16, 0x777777);
  BmpFields core4;  // the core header's palette has 2^bits three-byte entries
  core4.header_size = 12, core4.width = 3, core4.height = 2, core4.bits = 4;
  core4.palette = pal16;
  // Each row of three 4-bit pixels takes two bytes and is padded to four. The first row stored is
  // the bottom one: 0x12 0x30 gives indices 1, 2, 3, and 0x32 0x10 gives 3, 2, 1 for the top.
  core4.data = {0x12, 0x30, 0, 0, 0x32, 0x10, 0, 0};

  // In the 1-bit case the highest bit is the leftmost pixel: 0xA0 starts with 101, so the bottom
  // row is white, black, white, and 0x60 starts with 011, so the top row is black, white, white.
  struct Case {
    const char* name;
    BmpFields fields;
    // Narrow channels are widened so that full scale becomes 255. The 5-6-5 word 0x8410 holds 16,
    // 32, 16: five-bit 16 becomes 0x84 and six-bit 32 becomes 0x82, giving 0x848284. In the
    // 10-10-10 case 0x200 becomes 0x80.
    std::vector<uint32_t> top_down;  // expected 0x00RRGGBB, top row first
  } cases[] = {
      {"1-bit",
       {40, 3, 2, 1, 0, {0x000000, 0xFFFFFF}, {}, {0xA0, 0, 0, 0, 0x60, 0, 0, 0}},
       {0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0xFFFFFF}},
      {"4-bit core header", core4, {kD, kC, kB, kB, kC, kD}},
      {"8-bit short palette, index past it is black",
       {40, 2, 2, 8, 0, {kA, kB, kC}, {}, {0, 7, 0, 0, 2, 1, 0, 0}},
       {kC, kB, kA, 0}},
      {"8-bit top-down",
       {40, 2, -2, 8, 0, {kA, kB, kC}, {}, {0, 1, 0, 0, 2, 2, 0, 0}},
       {kA, kB, kC, kC}},
      {"8-bit OS/2 2.x header", {64, 2, 1, 8, 0, {kA, kB}, {}, {1, 0, 0, 0}}, {kB, kA}},
      {"16-bit 5-5-5",
       {40,
        3,
        2,
        16,
        0,
        {},
        {},
        {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 0, 0x10, 0x42, 0xFF, 0x7F, 0x00, 0x00, 0, 0}},
       {0x848484, 0xFFFFFF, 0, 0xFF0000, 0x00FF00, 0x0000FF}},
      {"16-bit 5-6-5 bit fields after an info header",
       {40, 2, 1, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, {0x10, 0x84, 0xE0, 0x07}},
       {0x848284, 0x00FF00}},
      {"16-bit 5-6-5 in a version 5 header",
       {124, 2, 1, 16, 3, {}, {0xF800, 0x07E0, 0x001F, 0}, {0x00, 0xF8, 0x1F, 0x00}},
       {0xFF0000, 0x0000FF}},
      {"24-bit top-down",
       {40, 2, -2, 24, 0, {}, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12}},
       {0x030201, 0x060504, 0x090807, 0x0C0B0A}},  // last row without its padding
      {"32-bit, alpha byte ignored",
       {40, 2, 1, 32, 0, {}, {}, {1, 2, 3, 0, 4, 5, 6, 77}},
       {0x030201, 0x060504}},
      {"32-bit 10-10-10 in a version 4 header",
       {108,
        2,
        1,
        32,
        3,
        {},
        {0x3FF00000, 0x000FFC00, 0x000003FF, 0},
        {0xFF, 0xFF, 0xFF, 0x3F, 0x00, 0x02, 0x08, 0x20}},
       {0xFFFFFF, 0x808080}},
      {"32-bit bit fields with an alpha mask (56-byte header)",
       {56, 1, 1, 32, 3, {}, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, {9, 8, 7, 0}},
       {0x070809}},
  };
  TempFolder tmp;
  for (const Case& c : cases) ExpectDecodes(tmp, c.name, c.fields, c.top_down);
}

TEST(BmpDecoder, RunLengthStreamsWithDeltasAndLineEnds) {
  const std::vector<uint32_t> pal = {kA, kB, kC, kD, 0x444444, 0x555555, 0x666666};
  // A stream is made of byte pairs. A nonzero first byte is a run length, followed by the index,
  // or by two alternating 4-bit indices in RLE4. After a zero, 0 ends the line, 1 ends the bitmap,
  // 2 is followed by a step right and up, and 3 or more announces that many literal pixels, padded
  // to an even number of bytes.
  struct Case {
    const char* name;
    BmpFields fields;
    // In the delta across rows, two pixels of index 1 leave the position at column 2 of the bottom
    // row. The step 0, 2 moves to the same column of the top row, where one pixel of index 2 is
    // drawn. Everything passed over stays kA, the colour of index 0.
    std::vector<uint32_t> top_down;
  } cases[] = {
      {"RLE8 runs, padded absolute run, line ends, delta, skipped pixels keep colour 0",
       {40, 4, 3, 8, 1, pal, {}, {4, 1, 0, 0,  // bottom row: four of 1, end of line
                                  0, 3, 2, 3, 1, 0, 1, 2,
                                  0, 0,  // absolute 2 3 1 (padded), one 2, end of line
                                  0, 2, 2, 0, 2, 3, 0, 1}},  // right by 2, two of 3, end of bitmap
       {kA, kA, kD, kD, kC, kD, kB, kC, kB, kB, kB, kB}},
      {"RLE8 delta across rows",
       {40, 3, 3, 8, 1, pal, {}, {2, 1, 0, 2, 0, 2, 1, 2, 0, 1}},
       {kA, kA, kC, kA, kA, kA, kB, kB, kA}},
      {"RLE8 run past the right edge is clipped",
       {40, 2, 1, 8, 1, pal, {}, {9, 2, 0, 1}},
       {kC, kC}},
      {"RLE4 alternating runs and an absolute run",
       {40, 5, 2, 4, 2, pal, {}, {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 2, 0x66, 0, 1}},
       {kD, 0x444444, 0x555555, 0x666666, 0x666666, kB, kC, kB, kC, kB}},
      {"RLE4 odd absolute run is padded to 16 bits",
       {40, 6, 1, 4, 2, pal, {}, {0, 5, 0x12, 0x34, 0x50, 0, 1, 0x66, 0, 1}},
       {kB, kC, kD, 0x444444, 0x555555, 0x666666}},
      {"RLE8 top-down", {40, 2, -2, 8, 1, pal, {}, {2, 1, 0, 0, 2, 2, 0, 1}}, {kB, kB, kC, kC}},
      {"RLE8 missing end of bitmap after the last line",
       {40, 1, 1, 8, 1, pal, {}, {1, 3, 0, 0}},
       {kD}},
  };
  TempFolder tmp;
  for (const Case& c : cases) ExpectDecodes(tmp, c.name, c.fields, c.top_down);
}

TEST(BmpDecoder, BrokenFilesFailWithTheirMessages) {
  const std::string cant_load = "BMP Error: Can't open the file or wrong format";
  const std::string wrong = "BMP Error: wrong format";
  // Two 24-bit pixels take 6 bytes, padded to 8, so two rows need exactly these 16 bytes.
  BmpFields good{40, 2, 2, 24, 0, {}, {}, std::vector<uint8_t>(16, 0x55)};
  std::vector<uint8_t> not_bm = BuildBmp(good);
  not_bm[1] = 'A';
  std::vector<uint8_t> odd_header = BuildBmp(good);
  // Changes the low byte of the header size from 40 to 20 and leaves the rest of the file as it
  // was.
  odd_header[14] = 20;
  std::vector<uint8_t> truncated = BuildBmp(good);
  // Four bytes reach past the two padding bytes of the last row into its pixels. Losing the
  // padding alone would not do, as the 24-bit top-down case above decodes without it.
  truncated.resize(truncated.size() - 4);
  BmpFields jpeg = good;
  jpeg.compression = 4;
  BmpFields fields8{40, 2, 1, 8, 3, {kA}, {1, 2, 4}, {0, 0, 0, 0}};
  BmpFields zero_width = good;
  zero_width.width = 0;
  // The stream fills two of three rows and then stops. A missing end-of-bitmap mark is accepted
  // once the last line has ended, so the row that was never reached is what makes this fail.
  BmpFields rle_cut{40, 2, 3, 8, 1, {kA, kB}, {}, {2, 1, 0, 0, 2, 1}};
  // The absolute run announces four pixels, but two bytes follow.
  BmpFields rle_cut_absolute{40, 4, 1, 8, 1, {kA, kB}, {}, {0, 4, 1, 1}};
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    // The cases expect -1 when the headers are refused and -3 when the headers are accepted but
    // the pixel data runs out.
    int code;
    std::string message;
  } cases[] = {
      {"not BM", not_bm, -1, cant_load},
      {"unknown header size", odd_header, -1, cant_load},
      {"embedded JPEG", BuildBmp(jpeg), -1, cant_load},
      {"bit fields at 8 bits", BuildBmp(fields8), -1, cant_load},
      {"zero width", BuildBmp(zero_width), -1, cant_load},
      {"header cut short", std::vector<uint8_t>(not_bm.begin(), not_bm.begin() + 30), -1,
       cant_load},
      {"pixel data cut short", truncated, -3, wrong},
      {"RLE ends before the last row", BuildBmp(rle_cut), -3, wrong},
      {"RLE absolute run cut short", BuildBmp(rle_cut_absolute), -3, wrong},
  };
  TempFolder tmp;
  for (const Case& c : cases) {
    const std::string path = tmp.Path("bad.bmp");
    WriteBytes(path, c.bytes);
    Loaded loaded = LoadTwice(path);
    EXPECT_EQ(loaded.code, c.code) << c.name;
    // The fixed text, then the file and why.
    EXPECT_EQ(loaded.error.rfind(c.message + " " + path + ": ", 0), 0u) << loaded.error;
  }
}

}  // namespace
}  // namespace tamo::test
