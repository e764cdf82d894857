// HEIF, AVIF and WebP pictures made by the formats' own encoders (heif-enc, cwebp): the pixels
// land bottom-up in blue-green-red-alpha order, alpha is kept or blended onto the fill colour,
// and WebP decodes at a reduced scale when asked to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "decode_test_util.h"
#include "imaging/decode/image_loader.h"

namespace tamo::test {
namespace {

bool RunTool(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A 64 x 48 picture whose corners differ, so that a flipped or mirrored decode shows.
std::string MakeSource(const TempFolder& tmp, bool alpha) {
  const std::string path = tmp.Path(alpha ? "alpha.png" : "source.png");
  std::string draw =
      "-size 64x48 -seed 7 plasma:fractal -fill red -draw 'rectangle 0,0 15,11' "
      "-fill blue -draw 'rectangle 48,36 63,47'";
  if (alpha) draw += " -alpha set -channel A -fx 'i/w' +channel";
  EXPECT_TRUE(Magick(draw + " '" + path + "'"));
  return path;
}

TEST(ContainerDecoders, PicturesOfTheEncodersMatchTheirReference) {
  TempFolder tmp;
  const std::string source = MakeSource(tmp, false);
  ASSERT_TRUE(Magick("'" + source + "' '" + tmp.Path("source.jpg") + "'"));
  struct Case {
    const char* file;
    std::string command;
    bool against_source;  // lossless: the source itself is the reference
    // ImageMagick converts libheif's colour planes itself, with its own rounding; a turned,
    // mirrored or channel-swapped decode is off by far more.
    int tolerance;
  } cases[] = {
      {"p.heic", "heif-enc -q 90 -o '" + tmp.Path("p.heic") + "' '" + source + "'", false, 6},
      // libheif's AV1 encoder is given a JPEG: it cannot take the PNG's alpha plane.
      {"p.avif",
       "heif-enc -A -q 90 -o '" + tmp.Path("p.avif") + "' '" + tmp.Path("source.jpg") + "'", false,
       10},
      {"p.webp", "cwebp -q 90 '" + source + "' -o '" + tmp.Path("p.webp") + "'", false, 2},
      {"l.webp", "cwebp -lossless '" + source + "' -o '" + tmp.Path("l.webp") + "'", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(RunTool(c.command));
    const std::string path = tmp.Path(c.file);
    Loaded loaded = LoadTwice(path);
    ASSERT_EQ(loaded.code, 0) << loaded.error;
    EXPECT_EQ(loaded.image.width(), 64);
    EXPECT_EQ(loaded.image.height(), 48);
    Reference ref = MagickPixels(c.against_source ? source : path);
    EXPECT_LE(MaxDifference(loaded.image, ref), c.tolerance);
    // Opaque pictures are opaque, and the one-call form gives the same pixels.
    Result<ImageBuffer> once = LoadImage(path);
    ASSERT_TRUE(once.ok()) << once.error().message;
    EXPECT_EQ(MaxDifference(*once, ref, /*alpha=*/true), MaxDifference(loaded.image, ref));
  }
}

TEST(ContainerDecoders, AlphaIsKeptOrBlendedOntoTheFill) {
  TempFolder tmp;
  const std::string source = MakeSource(tmp, true);
  const Reference ref = MagickPixels(source);
  ASSERT_EQ(ref.width, 64);
  for (const char* file : {"a.webp", "a.heic"}) {
    SCOPED_TRACE(file);
    const std::string path = tmp.Path(file);
    ASSERT_TRUE(RunTool(std::string(file) == "a.webp"
                            ? "cwebp -lossless -exact '" + source + "' -o '" + path + "'"
                            : "heif-enc -L -p chroma=444 -o '" + path + "' '" + source + "'"));
    Loaded plain = LoadTwice(path);
    ASSERT_EQ(plain.code, 0) << plain.error;
    // Column 0 is transparent, the last one nearly opaque.
    const uint8_t* bottom = plain.image.data();
    EXPECT_LE(bottom[3], 2);
    EXPECT_GE(bottom[4 * 63 + 3], 250);

    const uint32_t fill = 0x00FF8000;  // orange
    Loaded over = LoadTwice(path, LoadMode::kOverColor, fill);
    ASSERT_EQ(over.code, 0) << over.error;
    const uint8_t* p = over.image.data();
    EXPECT_EQ(p[3], 255);
    EXPECT_NEAR(p[2], 0xFF, 2);
    EXPECT_NEAR(p[1], 0x80, 2);
    EXPECT_NEAR(p[0], 0x00, 2);
  }
}

TEST(ContainerDecoders, WebpDecodesAtTheSmallestScaleThatKeepsTheSize) {
  TempFolder tmp;
  const std::string big = tmp.Path("big.png");
  ASSERT_TRUE(Magick("-size 801x600 -seed 3 plasma:fractal '" + big + "'"));
  const std::string path = tmp.Path("big.webp");
  ASSERT_TRUE(RunTool("cwebp -q 80 '" + big + "' -o '" + path + "'"));
  ASSERT_TRUE(DecodesReduced(path));
  struct Case {
    int min_width, min_height;
    int denom, width, height;
  } cases[] = {
      {0, 0, 1, 801, 600},
      {200, 100, 4, 201, 150},
      {90, 10, 8, 101, 75},
      {500, 10, 1, 801, 600},
  };
  for (const Case& c : cases) {
    LoadOptions options;
    options.jpeg_min_width = c.min_width;
    options.jpeg_min_height = c.min_height;
    LoadInfo info;
    Result<ImageBuffer> image = LoadImage(path, options, &info);
    ASSERT_TRUE(image.ok()) << image.error().message;
    EXPECT_EQ(info.scale_denom, c.denom) << c.min_width;
    EXPECT_EQ(info.source_width, 801);
    EXPECT_EQ(info.source_height, 600);
    EXPECT_EQ(image->width(), c.width);
    EXPECT_EQ(image->height(), c.height);
  }
  EXPECT_FALSE(DecodesReduced("p.heic"));
}

// A grid's canvas is its own size, not the container's; libheif allocates it before it checks
// anything. The two files differ only there (and in the container's size box): one canvas
// of its one 64 x 64 tile, one of 59910 x 30258 under a container of 65298 x 16.
TEST(ContainerDecoders, AGridCanvasIsHeldToTheContainersSize) {
  const std::string corpus = std::string(TAMO_SOURCE_DIR) + "/tests/fuzz/heif/corpus/";
  Loaded tile = LoadTwice(corpus + "grid-one-tile.heic");
  ASSERT_EQ(tile.code, 0) << tile.error;
  EXPECT_EQ(tile.image.width(), 64);
  EXPECT_EQ(tile.image.height(), 64);
  Loaded lying = LoadTwice(corpus + "grid-canvas-larger-than-container.heic");
  EXPECT_EQ(lying.code, -3);
  EXPECT_NE(lying.error.find("larger than its container"), std::string::npos) << lying.error;
}

}  // namespace
}  // namespace tamo::test
