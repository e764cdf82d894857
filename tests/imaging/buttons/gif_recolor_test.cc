#include "imaging/buttons/gif_recolor.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "test_files.h"

namespace tamo {
namespace {

using testing::ReadBytes;
using testing::RunCommand;
using testing::TempFolder;
using testing::WriteBytes;

constexpr size_t kTable = 13;

// A 1 x 1 GIF whose only colour table is local to the image: no global table.
const std::vector<uint8_t> kLocalTableGif = {
    'G',  'I',  'F',  '8',  '9',  'a',  1, 0, 1, 0,    0x00, 0, 0,  // screen, no global table
    0x2C, 0,    0,    0,    0,    1,    0, 1, 0, 0x80,              // image with a 2-entry table
    0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,                             // red, blue
    0x02, 0x02, 0x44, 0x01, 0x00,                                   // LZW: clear, 0, end
    0x3B};

class GifRecolorTest : public ::testing::Test {
 protected:
  // A GIF written by ImageMagick: two colours in its global table.
  std::string WriteMagickGif(const std::string& name) {
    std::string path = (dir_.path() / name).string();
    std::string cmd =
        "/usr/bin/convert -size 4x2 xc:'rgb(255,0,0)' -fill 'rgb(100,50,25)' "
        "-draw 'point 0,0' '" +
        path + "' 2>&1";
    EXPECT_EQ(RunCommand(cmd), "");
    return path;
  }
  TempFolder dir_;
};

TEST_F(GifRecolorTest, NeutralCorrectionLeavesFileByteIdentical) {
  std::string path = WriteMagickGif("a.gif");
  std::vector<uint8_t> before = ReadBytes(path);
  ASSERT_GT(before.size(), kTable);
  EXPECT_TRUE(RecolorGifFile(path, -1, 1.0f, 0));
  EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(GifRecolorTest, TinyCorrectionSendsEveryEntryThroughRoundTrip) {
  std::string path = WriteMagickGif("a.gif");
  std::vector<uint8_t> before = ReadBytes(path);
  ASSERT_TRUE(before[10] & 0x80) << "ImageMagick wrote no global table";
  size_t table = (size_t{1} << ((before[10] & 7) + 1)) * 3;

  ASSERT_TRUE(RecolorGifFile(path, -1, 1.0f, 1));
  std::vector<uint8_t> after = ReadBytes(path);
  ASSERT_EQ(after.size(), before.size());
  std::vector<uint8_t> want = before;
  for (size_t i = kTable; i < kTable + table; i += 3) {
    CorrectColor(want[i], want[i + 1], want[i + 2], {-1, 1, 1.0f});
  }
  EXPECT_EQ(after, want);  // the table changed as computed, nothing else moved
  EXPECT_NE(after, before);
}

TEST_F(GifRecolorTest, HueChangeShowsInIndependentDecoder) {
  std::string path = WriteMagickGif("a.gif");
  ASSERT_TRUE(RecolorGifFile(path, {120, 0, 1.0f}));
  // Red turned to green; the brown pixel keeps its lightness and takes the hue too.
  std::string red_px =
      RunCommand("/usr/bin/convert '" + path + "' -format '%[pixel:p{3,1}]' info:");
  std::string brown_px =
      RunCommand("/usr/bin/convert '" + path + "' -format '%[pixel:p{0,0}]' info:");
  EXPECT_EQ(red_px, "srgb(1,255,1)");
  EXPECT_EQ(brown_px, "srgb(25,101,25)");
}

TEST_F(GifRecolorTest, FilesThatAreLeftAlone) {
  // No global table: untouched, and that is not a failure.
  std::filesystem::path local = dir_.path() / "local.gif";
  WriteBytes(local, kLocalTableGif);
  EXPECT_TRUE(RecolorGifFile(local.string(), {120, 0, 2.0f}));
  EXPECT_EQ(ReadBytes(local), kLocalTableGif);

  // Not a GIF (the PNG copy of a button set), a table cut short, a missing file: all fail
  // without writing.
  std::filesystem::path png = dir_.path() / "next.png";
  ASSERT_EQ(RunCommand("/usr/bin/convert -size 2x2 xc:red '" + png.string() + "' 2>&1"), "");
  std::vector<uint8_t> png_bytes = ReadBytes(png);
  EXPECT_FALSE(RecolorGifFile(png.string(), {120, 0, 1.0f}));
  EXPECT_EQ(ReadBytes(png), png_bytes);

  std::vector<uint8_t> cut = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x81, 0, 0, 1, 2, 3};
  std::filesystem::path short_gif = dir_.path() / "short.gif";
  WriteBytes(short_gif, cut);
  EXPECT_FALSE(RecolorGifFile(short_gif.string(), {120, 0, 1.0f}));
  EXPECT_EQ(ReadBytes(short_gif), cut);

  EXPECT_FALSE(RecolorGifFile((dir_.path() / "none.gif").string(), {120, 0, 1.0f}));
}

TEST(RecolorGifPaletteTest, MatchesFileRules) {
  std::vector<uint8_t> bytes = kLocalTableGif;
  EXPECT_TRUE(RecolorGifPalette(bytes, {120, 0, 1.0f}));
  EXPECT_EQ(bytes, kLocalTableGif);
  // A 2-entry global table at offset 13.
  std::vector<uint8_t> gif = {'G',  'I', 'F', '8', '7', 'a', 1,   0,   1,  0,
                              0x80, 0,   0,   255, 0,   0,   128, 128, 128};
  EXPECT_TRUE(RecolorGifPalette(gif, {120, 0, 1.0f}));
  EXPECT_EQ(std::vector<uint8_t>(gif.begin() + 13, gif.end()),
            (std::vector<uint8_t>{1, 255, 1, 128, 128, 128}));
  gif.pop_back();
  EXPECT_FALSE(RecolorGifPalette(gif, {120, 0, 1.0f}));
  std::vector<uint8_t> not_gif(20, 'x');
  EXPECT_FALSE(RecolorGifPalette(not_gif, {120, 0, 1.0f}));
}

}  // namespace
}  // namespace tamo
