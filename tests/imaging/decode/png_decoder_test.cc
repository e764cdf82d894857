// The PNG decoder: every colour type and depth ImageMagick writes, transparency kept or
// composited over the fill colour, and broken files.
#include <gtest/gtest.h>

#include <vector>

#include "decode_test_util.h"
#include "imaging/decode/image_loader.h"

namespace tamo::test {
namespace {

// A picture with colour and a left-to-right alpha ramp.
std::string MakeSource(const TempFolder& tmp) {
  // The gradient is made 17 x 29 and turned by 90 degrees to fit the 29 x 17 picture, which makes
  // it run from left to right; copy_opacity then takes its brightness as alpha. EXPECT is used
  // because ASSERT cannot return from a function that yields a value.
  std::string path = tmp.Path("source.png");
  EXPECT_TRUE(
      Magick("-size 29x17 -seed 4 plasma:fractal \\( -size 17x29 gradient:white-black "
             "-rotate -90 \\) -alpha off -compose copy_opacity -composite 'PNG32:" +
             path + "'"));
  return path;
}

TEST(PngDecoder, ColourTypesAndDepthsMatchImageMagick) {
  TempFolder tmp;
  const std::string source = MakeSource(tmp);
  // The arguments force gray, palette and true colour, with and without alpha, at 1, 8 and 16
  // bits, and one interlaced file. Without the forced types ImageMagick could choose a smaller
  // layout by itself and a case would test something else.
  const MagickCase cases[] = {
      {"rgb8.png", "-alpha off PNG24:"},
      {"rgba8.png", "PNG32:"},
      {"rgb16.png", "-alpha off -depth 16 PNG48:"},
      {"rgba16.png", "-depth 16 PNG64:"},
      {"gray8.png", "-alpha off -colorspace Gray -define png:color-type=0 -depth 8 "},
      {"gray16.png", "-alpha off -colorspace Gray -define png:color-type=0 -depth 16 "},
      {"gray_alpha.png", "-colorspace Gray -define png:color-type=4 "},
      {"gray1.png", "-alpha off -threshold 50% -define png:color-type=0 -define png:bit-depth=1 "},
      {"palette.png", "-alpha off -colors 50 PNG8:"},
      {"palette_trns.png", "-channel A -threshold 50% +channel -colors 30 PNG8:"},
      {"interlaced.png", "-interlace PNG PNG32:"},
  };
  ExpectMatchesMagick(tmp, source, cases, /*alpha=*/true, /*least_tolerance=*/1);
}

// Keeps gamma and colour space chunks out of the files, so that no reader has a reason to adjust
// the samples before they are blended.
constexpr char kNoGamma[] = "-define png:exclude-chunks=gAMA,cHRM,sRGB";

TEST(PngDecoder, TransparencyIsKeptOrFlattenedOntoTheFillColour) {
  TempFolder tmp;
  const std::string source = MakeSource(tmp);
  const std::string trns = tmp.Path("trns.png");
  const std::string ramp = tmp.Path("ramp.png");
  const std::string ramp16 = tmp.Path("ramp16.png");
  const std::string gray_ramp = tmp.Path("gray_ramp.png");
  ASSERT_TRUE(
      Magick("'" + source + "' -channel A -threshold 50% +channel -colors 30 'PNG8:" + trns + "'"));
  ASSERT_TRUE(Magick("'" + source + "' " + kNoGamma + " 'PNG32:" + ramp + "'"));
  ASSERT_TRUE(Magick("'" + source + "' -depth 16 " + kNoGamma + " 'PNG64:" + ramp16 + "'"));
  ASSERT_TRUE(Magick("'" + source + "' -colorspace Gray -define png:color-type=4 " + kNoGamma +
                     " '" + gray_ramp + "'"));
  const uint32_t fill = 0x00C08040;  // pixel word: red C0, green 80, blue 40
  for (const std::string& path : {trns, ramp, ramp16, gray_ramp}) {
    Reference ref = MagickPixels(path);
    Loaded plain = LoadTwice(path);
    // Each file is loaded twice: the plain load must keep the file's alpha exactly, and the
    // flattened one must be opaque everywhere, with the fill colour showing through.
    Loaded flat = LoadTwice(path, LoadMode::kOverColor, fill);
    ASSERT_EQ(plain.code, 0) << plain.error;
    ASSERT_EQ(flat.code, 0) << flat.error;
    int transparent = 0;
    for (int y = 0; y < ref.height; ++y) {
      for (int x = 0; x < ref.width; ++x) {
        uint32_t r = ref.At(x, y);
        uint32_t alpha = r >> 24;
        EXPECT_EQ(plain.image.RowFromTop(y)[x] >> 24, alpha);
        uint32_t f = flat.image.RowFromTop(y)[x];
        EXPECT_EQ(f >> 24, 255u);
        for (int shift : {0, 8, 16}) {
          // Blends one channel, with 127 added so that the division rounds to nearest. A sample of
          // 200 with alpha 128 over a fill of 64 gives (25600 + 8128 + 127) / 255 = 132.
          int over = static_cast<int>(((r >> shift) & 0xFF) * alpha +
                                      ((fill >> shift) & 0xFF) * (255 - alpha) + 127) /
                     255;
          EXPECT_NEAR(static_cast<int>((f >> shift) & 0xFF), over, 1) << x << "," << y;
        }
        transparent += alpha == 0;
      }
    }
    // Guards the test itself: without fully transparent pixels the pure fill colour would never be
    // checked.
    EXPECT_GT(transparent, 0) << path;
  }
}

TEST(PngDecoder, BrokenFilesFailWithTheirMessages) {
  TempFolder tmp;
  ASSERT_TRUE(Magick("-size 64x64 -seed 2 plasma:fractal '" + tmp.Path("p.png") + "'"));
  std::vector<uint8_t> bytes = ReadBytes(tmp.Path("p.png"));
  std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + bytes.size() / 2);
  WriteBytes(tmp.Path("cut.png"), cut);
  // Twenty bytes hold the 8-byte signature, the length and type of the first chunk, and the width
  // alone. The signature passes, so the failure comes later and has the same message as the half
  // file.
  std::vector<uint8_t> header_only(bytes.begin(), bytes.begin() + 20);
  WriteBytes(tmp.Path("header_only.png"), header_only);
  // Shorter than the signature, so it is turned down as not being PNG at all.
  WriteBytes(tmp.Path("short.png"), {0x89, 'P', 'N'});
  struct Case {
    const char* name;
    std::string message;
  } cases[] = {
      {"cut.png", "Unexpectable error occured."},
      {"header_only.png", "Unexpectable error occured."},
      {"short.png", "Not PNG format."},
  };
  for (const Case& c : cases) {
    Loaded loaded = LoadTwice(tmp.Path(c.name));
    EXPECT_EQ(loaded.code, kLoadBadFormat) << c.name;
    // The fixed text, then the file and why.
    EXPECT_EQ(loaded.error.rfind(c.message + " " + tmp.Path(c.name) + ": ", 0), 0u) << loaded.error;
  }
}

}  // namespace
}  // namespace tamo::test
