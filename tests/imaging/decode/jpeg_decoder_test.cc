// The JPEG decoder: row order, grayscale, CMYK with and without the Adobe marker, DCT scales,
// the in-memory form and broken streams.
#include <gtest/gtest.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <fstream>
#include <vector>

#include "decode_test_util.h"
#include "imaging/decode/image_loader.h"

namespace tamo::test {
namespace {

// The buffer holds the bottom row first, so its first bytes are the white, black and gray pixels,
// while RowFromTop(0) must still give the red one.
TEST(JpegDecoder, ThreeByTwoStartsWithTheBottomRow) {
  TempFolder tmp;
  // Top row red, green, blue; bottom row white, black, gray. No chroma subsampling, so the
  // colours survive the compression closely.
  std::ofstream(tmp.Path("p.ppm")) << "P3 3 2 255\n255 0 0  0 255 0  0 0 255\n"
                                      "255 255 255  0 0 0  128 128 128\n";
  ASSERT_TRUE(Magick("'" + tmp.Path("p.ppm") + "' -quality 100 -sampling-factor 1x1 '" +
                     tmp.Path("p.jpg") + "'"));
  Loaded loaded = LoadTwice(tmp.Path("p.jpg"));
  ASSERT_EQ(loaded.code, 0) << loaded.error;
  const uint8_t* b = loaded.image.data();
  // Bytes run blue, green, red, alpha. The -1 entries stand for alpha, which is skipped because
  // this load does not define it.
  const int expected[12] = {255, 255, 255, -1, 0, 0, 0, -1, 128, 128, 128, -1};
  for (int i = 0; i < 12; ++i) {
    if (expected[i] >= 0) {
      EXPECT_NEAR(b[i], expected[i], 8) << "byte " << i;
    }
  }
  // The shift binds tighter than the mask, so this takes bits 16 to 23, the red byte.
  EXPECT_NEAR(loaded.image.RowFromTop(0)[0] >> 16 & 0xFF, 255, 8);  // red, top left
  // Both sides decode the same JPEG, so the compression loss cancels out and the tolerance can be
  // 1 instead of the 8 used against the source colours.
  EXPECT_LE(MaxDifference(loaded.image, MagickPixels(tmp.Path("p.jpg"))), 1);
}

TEST(JpegDecoder, MatchesImageMagickForColourAndGrayscale) {
  TempFolder tmp;
  ASSERT_TRUE(Magick("-size 97x61 -seed 3 plasma:fractal '" + tmp.Path("rgb.jpg") + "'"));
  ASSERT_TRUE(
      Magick("-size 97x61 -seed 3 plasma:fractal -colorspace Gray '" + tmp.Path("gray.jpg") + "'"));
  ASSERT_TRUE(Magick("-size 97x61 -seed 3 plasma:fractal -interlace JPEG '" +
                     tmp.Path("progressive.jpg") + "'"));
  // Three stream types go through the same comparison: baseline colour, one-component gray and
  // progressive. ImageMagick reads the very file that was decoded, so the 2 allows for differences
  // between decoders and not for compression loss.
  for (const char* name : {"rgb.jpg", "gray.jpg", "progressive.jpg"}) {
    Loaded loaded = LoadTwice(tmp.Path(name));
    ASSERT_EQ(loaded.code, 0) << name << ": " << loaded.error;
    EXPECT_LE(MaxDifference(loaded.image, MagickPixels(tmp.Path(name))), 2) << name;
  }
  Loaded gray = LoadTwice(tmp.Path("gray.jpg"));
  for (int y = 0; y < gray.image.height(); ++y) {
    for (int x = 0; x < gray.image.width(); ++x) {
      // A gray source must be spread to three equal channels exactly, with no tolerance.
      uint32_t p = gray.image.At(x, y);
      ASSERT_EQ(p & 0xFF, (p >> 8) & 0xFF);
      ASSERT_EQ(p & 0xFF, (p >> 16) & 0xFF);
    }
  }
}

TEST(JpegDecoder, OpaqueSetsAlphaEverywhere) {
  TempFolder tmp;
  ASSERT_TRUE(Magick("-size 13x7 xc:navy '" + tmp.Path("p.jpg") + "'"));
  // Alpha can be checked here because kOpaque defines it; the other RGB tests mask it out or leave
  // it alone.
  Loaded loaded = LoadTwice(tmp.Path("p.jpg"), LoadMode::kOpaque);
  ASSERT_EQ(loaded.code, 0);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 13; ++x) ASSERT_EQ(loaded.image.At(x, y) >> 24, 255u);
  }
}

// Writes a CMYK JPEG with libjpeg: with the Adobe marker the stored values are inverted, as
// the applications that write that marker do.
void WriteCmykJpeg(const std::string& path, int width, int height, const uint8_t cmyk[4],
                   bool adobe) {
  // A failed ASSERT leaves this helper but not the test that called it; the test would then stop
  // at its own check of the load code.
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  // The error manager has to be in place before jpeg_create_compress, which can already report
  // errors through it. The standard one prints the message and ends the process.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_CMYK;
  // Reads in_color_space, so the input fields above must be set first.
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, JCS_CMYK);
  jpeg_set_quality(&cinfo, 100, TRUE);
  // Must follow jpeg_set_colorspace, which turns the Adobe marker on for CMYK. Set any earlier,
  // the flag would be overwritten and both files would carry the marker.
  cinfo.write_Adobe_marker = adobe ? TRUE : FALSE;
  cinfo.write_JFIF_header = FALSE;
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
  for (int x = 0; x < width; ++x) {
    // With the marker a cyan of 40 is stored as 215, without it as 40. Both files therefore mean
    // the same ink amounts.
    for (int i = 0; i < 4; ++i) row[x * 4 + i] = adobe ? 255 - cmyk[i] : cmyk[i];
  }
  // jpeg_write_scanlines advances next_scanline, which ends the loop. The same row is written each
  // time, so the picture is one flat colour.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  // Writes out what is still buffered and the end marker, so it has to come before the file is
  // closed.
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::fclose(file);
}

TEST(JpegDecoder, CmykWithAndWithoutAdobeMarkerGiveTheSameColours) {
  TempFolder tmp;
  const uint8_t cmyk[4] = {40, 100, 200, 30};
  WriteCmykJpeg(tmp.Path("adobe.jpg"), 16, 8, cmyk, true);
  WriteCmykJpeg(tmp.Path("plain.jpg"), 16, 8, cmyk, false);
  // red = 255 - min(255, k + c * (255 - k) / 255) and so on, integer division.
  const int k = cmyk[3];
  // With k = 30 the inks act on the remaining 225: red is 255 - (30 + 40 * 225 / 255) = 255 - 65 =
  // 190, green 255 - 118 = 137, blue 255 - 206 = 49. The min from the formula is left out because
  // k + c * (255 - k) / 255 cannot exceed 255.
  const int red = 255 - (k + cmyk[0] * (255 - k) / 255);
  const int green = 255 - (k + cmyk[1] * (255 - k) / 255);
  const int blue = 255 - (k + cmyk[2] * (255 - k) / 255);
  for (const char* name : {"adobe.jpg", "plain.jpg"}) {
    Loaded loaded = LoadTwice(tmp.Path(name));
    ASSERT_EQ(loaded.code, 0) << loaded.error;
    uint32_t p = loaded.image.At(5, 3);
    EXPECT_NEAR(static_cast<int>(p >> 16 & 0xFF), red, 2) << name;
    EXPECT_NEAR(static_cast<int>(p >> 8 & 0xFF), green, 2) << name;
    EXPECT_NEAR(static_cast<int>(p & 0xFF), blue, 2) << name;
    // The CMYK path must set alpha itself: no mode is passed, yet 255 is expected.
    EXPECT_EQ(p >> 24, 255u) << name;
  }
}

TEST(JpegDecoder, ImageMagickCmykFileDecodesToItsOwnRgbReading) {
  TempFolder tmp;
  ASSERT_TRUE(Magick("-size 24x16 gradient:'#c04020-#2080e0' -colorspace CMYK '" +
                     tmp.Path("cmyk.jpg") + "'"));
  Loaded loaded = LoadTwice(tmp.Path("cmyk.jpg"));
  ASSERT_EQ(loaded.code, 0) << loaded.error;
  // ImageMagick converts the same CMYK file back to RGB, so both readings start from equally
  // compressed data. A decoder that ignored the inversion would be far outside the tolerance of 3.
  ASSERT_TRUE(
      Magick("'" + tmp.Path("cmyk.jpg") + "' -colorspace sRGB '" + tmp.Path("rgb.png") + "'"));
  EXPECT_LE(MaxDifference(loaded.image, MagickPixels(tmp.Path("rgb.png"))), 3);
}

TEST(JpegDecoder, ScaledDecodeReportsTheScaledSize) {
  TempFolder tmp;
  const std::string path = tmp.Path("p.jpg");
  ASSERT_TRUE(Magick("-size 100x75 xc:'#4080c0' '" + path + "'"));
  struct Case {
    // Scaled sizes round up: 75 / 2 = 37.5 gives 38, 100 / 8 = 12.5 gives 13 and 75 / 8 = 9.375
    // gives 10.
    int denom, width, height;
  } cases[] = {{1, 100, 75}, {2, 50, 38}, {4, 25, 19}, {8, 13, 10}};
  for (const Case& c : cases) {
    JpegDecodeOptions options;
    options.scale_denom = c.denom;
    int w = 0, h = 0;
    // The size call already reports the scaled size. The second call needs the same options, since
    // the buffer is allocated for exactly that size.
    ASSERT_EQ(DecodeJpegFile(path, {}, &w, &h, options), 0);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    ImageBuffer image;
    ASSERT_TRUE(image.Allocate(w, h));
    ASSERT_EQ(DecodeJpegFile(path, PixelSpan(image), &w, &h, options), 0);
    // The helper has to agree with the decoder, because callers may plan with it before decoding.
    EXPECT_EQ(JpegScaledSize(100, 75, c.denom).width, c.width);
    // A flat colour stays flat at every scale.
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint32_t p = image.At(x, y);
        ASSERT_NEAR(static_cast<int>(p >> 16 & 0xFF), 0x40, 2);
        ASSERT_NEAR(static_cast<int>(p & 0xFF), 0xC0, 2);
      }
    }
  }
}

// The result is the largest denominator of 1, 2, 4 and 8 whose scaled size, rounded up, still
// reaches both minimums. One side falling short is enough to step back: at 501 x 100 an eighth
// gives a width of 500, so the answer is 4. With no minimum it is 8.
TEST(JpegDecoder, PicksTheSmallestScaleThatKeepsTheMinimum) {
  struct Case {
    int width, height, min_width, min_height, denom;
  } cases[] = {
      {4000, 3000, 960, 720, 4},                              // 1000 x 750
      {4000, 3000, 1001, 720, 2}, {4000, 3000, 240, 180, 8},  // 500 x 375
      {4000, 3000, 500, 375, 8},                              // exactly enough
      {4000, 3000, 501, 100, 4},  {800, 600, 1600, 1200, 1},  // upscaling target: full size
      {3001, 2001, 376, 251, 8},                              // rounding up: 376 x 251
      {3001, 2001, 376, 252, 4},  {100, 75, 0, 0, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PickJpegScaleDenom(c.width, c.height, c.min_width, c.min_height), c.denom)
        << c.width << "x" << c.height << " >= " << c.min_width << "x" << c.min_height;
  }
}

TEST(JpegDecoder, OneCallPicksTheScaleAndReportsTheSourceSize) {
  TempFolder tmp;
  ASSERT_TRUE(Magick("-size 400x300 xc:olive '" + tmp.Path("p.jpg") + "'"));
  LoadOptions options;
  // An eighth of 400 x 300 is 50 x 38, too small for 90 x 60; a quarter is 100 x 75 and fits.
  // LoadInfo keeps the full size while the image has the scaled one.
  options.jpeg_min_width = 90;
  options.jpeg_min_height = 60;
  LoadInfo info;
  Result<ImageBuffer> image = LoadImage(tmp.Path("p.jpg"), options, &info);
  ASSERT_TRUE(image.ok()) << image.error().message;
  EXPECT_EQ(info.source_width, 400);
  EXPECT_EQ(info.source_height, 300);
  EXPECT_EQ(info.scale_denom, 4);
  EXPECT_EQ(image->width(), 100);
  EXPECT_EQ(image->height(), 75);
}

TEST(JpegDecoder, MemoryStreamDecodesLikeTheFile) {
  TempFolder tmp;
  ASSERT_TRUE(Magick("-size 33x21 -seed 5 plasma:fractal '" + tmp.Path("p.jpg") + "'"));
  std::vector<uint8_t> bytes = ReadBytes(tmp.Path("p.jpg"));
  Loaded file = LoadTwice(tmp.Path("p.jpg"));
  ASSERT_EQ(file.code, 0);
  int w = 0, h = 0;
  std::string error = "stale";
  // The in-memory form follows the same protocol as the file form: an empty pixel span gives the
  // size and clears the old error text, and the second call fills the buffer.
  ASSERT_EQ(DecodeJpegMemory({}, bytes, &w, &h, &error), 0);
  EXPECT_EQ(error, "");
  ImageBuffer image;
  ASSERT_TRUE(image.Allocate(w, h));
  ASSERT_EQ(DecodeJpegMemory(PixelSpan(image), bytes, &w, &h, &error), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      ASSERT_EQ(image.At(x, y) & 0xFFFFFF, file.image.At(x, y) & 0xFFFFFF);
  }
  Result<ImageBuffer> one = DecodeJpeg(bytes);
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(one->width(), 33);
}

TEST(JpegDecoder, BrokenStreamsFailWithTheLibraryMessage) {
  TempFolder tmp;
  ASSERT_TRUE(Magick("-size 64x64 -seed 9 plasma:fractal '" + tmp.Path("p.jpg") + "'"));
  std::vector<uint8_t> bytes = ReadBytes(tmp.Path("p.jpg"));
  // Two thirds of the stream keep the header whole and lose part of the picture data. The stock
  // libjpeg data sources treat such an early end as a mere warning; here it has to be an error.
  std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + bytes.size() * 2 / 3);
  WriteBytes(tmp.Path("cut.jpg"), cut);
  WriteBytes(tmp.Path("garbage.jpg"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});

  Loaded truncated = LoadTwice(tmp.Path("cut.jpg"));
  EXPECT_EQ(truncated.code, kLoadBadFormat);
  EXPECT_FALSE(truncated.error.empty());
  Loaded garbage = LoadTwice(tmp.Path("garbage.jpg"));
  EXPECT_EQ(garbage.code, kLoadBadFormat);
  EXPECT_FALSE(garbage.error.empty());

  int w = 0, h = 0;
  std::string error;
  // Reading the size cannot notice the cut, so callers have to check the second call as well.
  ASSERT_EQ(DecodeJpegMemory({}, cut, &w, &h, &error), 0);  // the header is complete
  ImageBuffer image;
  ASSERT_TRUE(image.Allocate(w, h));
  EXPECT_EQ(DecodeJpegMemory(PixelSpan(image), cut, &w, &h, &error), kLoadBadFormat);
  EXPECT_FALSE(error.empty());
  // A start marker and an APP0 segment that announces 16 bytes but stops after "JFIF", so even the
  // size call must fail. The empty stream after it must give the same code.
  const uint8_t ten[10] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'};
  EXPECT_EQ(DecodeJpegMemory({}, ten, &w, &h, &error), kLoadBadFormat);
  EXPECT_EQ(DecodeJpegMemory({}, {}, &w, &h, &error), kLoadBadFormat);
}

}  // namespace
}  // namespace tamo::test
