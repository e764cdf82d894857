// The GIF decoder: the screen canvas, interlacing, the leading transparent index, animations
// and broken files.
#include <gtest/gtest.h>

#include <vector>

#include "decode_test_util.h"
#include "imaging/decode/image_loader.h"

namespace tamo::test {
namespace {

// Both files hold the same picture, once with its rows stored in interlaced order. Palette colours
// need no rounding, so the tolerance is 0, alpha included.
TEST(GifDecoder, PlainAndInterlacedMatchImageMagick) {
  TempFolder tmp;
  ASSERT_TRUE(Magick("-size 41x27 -seed 6 plasma:fractal '" + tmp.Path("plain.gif") + "'"));
  ASSERT_TRUE(Magick("-size 41x27 -seed 6 plasma:fractal -interlace GIF '" +
                     tmp.Path("interlaced.gif") + "'"));
  for (const char* name : {"plain.gif", "interlaced.gif"}) {
    Loaded loaded = LoadTwice(tmp.Path(name));
    ASSERT_EQ(loaded.code, 0) << name << ": " << loaded.error;
    EXPECT_EQ(MaxDifference(loaded.image, MagickPixels(tmp.Path(name)), /*alpha=*/true), 0) << name;
  }
}

// 6 x 4 red with two transparent pixels at (1,1) and (2,1) from the top: ImageMagick writes
// the graphic control extension straight after the two-colour global table.
std::vector<uint8_t> TransparentGif(const TempFolder& tmp) {
  const std::string path = tmp.Path("made.gif");
  EXPECT_TRUE(
      Magick("-size 6x4 xc:red -alpha set -fill none -draw 'color 1,1 point' "
             "-draw 'color 2,1 point' '" +
             path + "'"));
  std::vector<uint8_t> bytes = ReadBytes(path);
  // The function returns a value, so ASSERT cannot be used here. The length is checked because the
  // tests index and patch fixed offsets: 6 bytes of signature, 7 of screen descriptor and 6 for
  // two table colours put the first extension at 19.
  EXPECT_GT(bytes.size(), 20u);
  EXPECT_EQ(bytes[19], 0x21);  // the extension follows the screen and its table
  EXPECT_EQ(bytes[20], 0xF9);
  return bytes;
}

TEST(GifDecoder, LeadingTransparentIndexIsClearedOrFilled) {
  TempFolder tmp;
  WriteBytes(tmp.Path("t.gif"), TransparentGif(tmp));
  Loaded plain = LoadTwice(tmp.Path("t.gif"));
  // The fill colour has a zero alpha byte, and the expectation below is the same word, so the fill
  // must arrive unchanged rather than being made opaque.
  Loaded filled = LoadTwice(tmp.Path("t.gif"), LoadMode::kOverColor, 0x00123456);
  ASSERT_EQ(plain.code, 0) << plain.error;
  ASSERT_EQ(filled.code, 0) << filled.error;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      bool clear = y == 1 && (x == 1 || x == 2);
      EXPECT_EQ(plain.image.RowFromTop(y)[x], clear ? 0u : 0xFFFF0000u) << x << "," << y;
      EXPECT_EQ(filled.image.RowFromTop(y)[x], clear ? 0x00123456u : 0xFFFF0000u);
    }
  }
}

TEST(GifDecoder, TransparencyCountsOnlyRightAfterTheScreenDescriptor) {
  TempFolder tmp;
  std::vector<uint8_t> bytes = TransparentGif(tmp);
  // A complete comment extension: introducer, label, a sub-block of two bytes, and the zero that
  // ends the sub-blocks.
  const uint8_t comment[] = {0x21, 0xFE, 0x02, 'h', 'i', 0x00};
  // Offset 19 lies between the colour table and the graphic control extension. The extension
  // itself is unchanged and merely no longer comes first.
  bytes.insert(bytes.begin() + 19, std::begin(comment), std::end(comment));
  WriteBytes(tmp.Path("late.gif"), bytes);
  Loaded loaded = LoadTwice(tmp.Path("late.gif"));
  ASSERT_EQ(loaded.code, 0) << loaded.error;
  // The formerly transparent index shows its table colour, opaque.
  uint32_t table_colour = 0xFF000000u | (uint32_t{bytes[16]} << 16) | (bytes[17] << 8) | bytes[18];
  // Pixel (1,1) is one of the two transparent ones. Its colour is read from bytes 16 to 18, the
  // second table entry, as the table starts at byte 13.
  EXPECT_EQ(loaded.image.RowFromTop(1)[1], table_colour);
  EXPECT_EQ(loaded.image.RowFromTop(0)[0], 0xFFFF0000u);
}

TEST(GifDecoder, ScreenSizeIsReportedAndUncoveredAreaShowsTheBackgroundIndex) {
  TempFolder tmp;
  // The red square is 50 x 50, but the screen is 100 x 100 with the square at column 10, row 20,
  // so most of the canvas is covered by no image.
  ASSERT_TRUE(Magick("-size 50x50 xc:red -repage 100x100+10+20 '" + tmp.Path("made.gif") + "'"));
  std::vector<uint8_t> bytes = ReadBytes(tmp.Path("made.gif"));
  // These checks guard the patch below: the high bit of byte 10 announces a global table, and byte
  // 13 is the red value of its first colour.
  ASSERT_EQ(bytes[10] & 0x80, 0x80);  // a global table of two colours: red, black
  ASSERT_EQ(bytes[13], 0xFF);
  // The square uses the red entry, so pointing the background at the other one makes uncovered
  // pixels distinguishable from painted ones.
  bytes[11] = 1;  // background index: black
  WriteBytes(tmp.Path("screen.gif"), bytes);
  Loaded loaded = LoadTwice(tmp.Path("screen.gif"));
  ASSERT_EQ(loaded.code, 0) << loaded.error;
  ASSERT_EQ(loaded.image.width(), 100);
  ASSERT_EQ(loaded.image.height(), 100);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      bool inside = x >= 10 && x < 60 && y >= 20 && y < 70;
      // ASSERT stops at the first wrong pixel, where EXPECT could report up to 10000 of them.
      ASSERT_EQ(loaded.image.RowFromTop(y)[x], inside ? 0xFFFF0000u : 0xFF000000u) << x << "," << y;
    }
  }
}

TEST(GifDecoder, AllFramesArePaintedEachInItsOwnColours) {
  TempFolder tmp;
  // The second frame carries a local table whose index 0 is blue; the first frame's index 0
  // is red in the global table.
  ASSERT_TRUE(Magick("-size 20x20 xc:red \\( -size 8x8 xc:blue -repage +4+6 \\) -loop 0 '" +
                     tmp.Path("anim.gif") + "'"));
  Loaded loaded = LoadTwice(tmp.Path("anim.gif"));
  ASSERT_EQ(loaded.code, 0) << loaded.error;
  ASSERT_EQ(loaded.image.width(), 20);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      // The 8 x 8 frame at +4+6 covers columns 4 to 11 and rows 6 to 13. Painting it with the
      // global table would leave it red, and stopping after the first frame would do the same.
      bool second = x >= 4 && x < 12 && y >= 6 && y < 14;
      ASSERT_EQ(loaded.image.RowFromTop(y)[x], second ? 0xFF0000FFu : 0xFFFF0000u) << x << "," << y;
    }
  }
}

TEST(GifDecoder, BrokenFilesFailWithTheirMessages) {
  TempFolder tmp;
  ASSERT_TRUE(Magick("-size 64x64 -seed 8 plasma:fractal '" + tmp.Path("p.gif") + "'"));
  std::vector<uint8_t> bytes = ReadBytes(tmp.Path("p.gif"));
  WriteBytes(tmp.Path("cut.gif"),
             std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2));
  // These 13 bytes are as long as a GIF signature and screen descriptor together, so the wrong
  // signature is the cause of the failure, not a short file.
  WriteBytes(tmp.Path("not.gif"), {'P', 'N', 'G', '8', '9', 'a', 1, 2, 3, 4, 5, 6, 7});
  ASSERT_TRUE(Magick("-size 50x50 xc:red -repage 100x100+10+20 '" + tmp.Path("wide.gif") + "'"));
  std::vector<uint8_t> wide = ReadBytes(tmp.Path("wide.gif"));
  // The graphic control extension takes 8 bytes from offset 19, which puts the image descriptor at
  // 27. The check makes sure that the next line patches the intended field.
  ASSERT_EQ(wide[27], 0x2C);  // image descriptor
  // After the separator come two bytes each for left and top, so offset 5 is the low byte of the
  // width.
  wide[27 + 5] = 95;          // width 95 from column 10: past the screen's 100
  WriteBytes(tmp.Path("wide.gif"), wide);
  struct Case {
    const char* name;
    int code;
    // Only the start is compared. The first two cases leave the library's own wording open, while
    // the last also fixes the file's path.
    std::string message_start;
  } cases[] = {
      {"cut.gif", -3, "GIF-LIB error: "},
      {"not.gif", -1, "GIF-LIB error: "},
      {"wide.gif", -3, "Image is not confined to screen dimension. " + tmp.Path("wide.gif")},
  };
  for (const Case& c : cases) {
    Loaded loaded = LoadTwice(tmp.Path(c.name));
    EXPECT_EQ(loaded.code, c.code) << c.name;
    EXPECT_EQ(loaded.error.rfind(c.message_start, 0), 0u) << c.name << ": " << loaded.error;
  }
}

}  // namespace
}  // namespace tamo::test
