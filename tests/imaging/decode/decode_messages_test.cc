// What a failed decode says: the fixed text, the file, and why; and pictures whose decode would
// take more memory than allowed, refused before it is allocated.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "decode_test_util.h"
#include "imaging/decode/decode_budget.h"
#include "imaging/decode/image_loader.h"

namespace tamo::test {
namespace {

std::vector<uint8_t> Junk(size_t n) {
  std::vector<uint8_t> bytes(n);
  uint32_t x = 12345;
  for (uint8_t& b : bytes) b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 16);
  return bytes;
}

TEST(DecodeMessages, TruncatedAndJunkFilesNameTheFileAndTheReason) {
  TempFolder tmp;
  const std::string plasma = tmp.Path("plasma.jpg");
  ASSERT_TRUE(Magick("-size 64x64 -seed 5 plasma:fractal '" + plasma + "'"));
  for (const char* ext : {"bmp", "gif", "jpg", "png", "tif", "heic", "avif", "webp"}) {
    const std::string whole = tmp.Path(std::string("p.") + ext);
    // The newer formats are written by their own encoders.
    const std::string e(ext);
    const std::string make = e == "heic"   ? "heif-enc -q 80 -o '" + whole + "' '" + plasma + "'"
                             : e == "avif" ? "heif-enc -A -q 80 -o '" + whole + "' '" + plasma + "'"
                             : e == "webp"
                                 ? "cwebp -quiet -q 80 '" + plasma + "' -o '" + whole + "'"
                                 : "";
    if (make.empty()) {
      ASSERT_TRUE(Magick("-size 64x64 -seed 5 plasma:fractal '" + whole + "'"));
    } else {
      ASSERT_EQ(std::system((make + " >/dev/null 2>&1").c_str()), 0) << make;
    }
    std::vector<uint8_t> bytes = ReadBytes(whole);
    bytes.resize(bytes.size() / 2);
    WriteBytes(tmp.Path(std::string("cut.") + ext), bytes);
    WriteBytes(tmp.Path(std::string("junk.") + ext), Junk(300));
  }
  struct Case {
    const char* file;
    int code;
    std::string text;    // the fixed text before the path ("" where the library's text is it)
    std::string reason;  // what follows "path: "; empty when nothing does
  } cases[] = {
      {"cut.bmp", kLoadBadFormat, "BMP Error: wrong format", "file truncated"},
      {"cut.gif", kLoadBadFormat, "GIF-LIB error: Failed to read from given file.",
       "file truncated"},
      {"cut.jpg", kLoadBadFormat, "", "Premature end of JPEG file"},
      {"cut.png", kLoadBadFormat, "Unexpectable error occured.", "Read Error: file truncated"},
      // ImageMagick writes the directory after the pixels: the cut file has none.
      {"cut.tif", kLoadCantOpen, "Can't open file", "Can not read TIFF directory count"},
      // The picture's data lies after the boxes that describe it: the cut file points past its
      // end.
      {"cut.heic", kLoadBadFormat, "", "Invalid input: Unexpected end of file"},
      {"cut.avif", kLoadBadFormat, "", "Invalid input: Unexpected end of file"},
      {"cut.webp", kLoadBadFormat, "", "file truncated"},
      {"junk.bmp", kLoadCantOpen, "BMP Error: Can't open the file or wrong format",
       "not a bitmap of a kind that can be read"},
      {"junk.gif", kLoadCantOpen, "GIF-LIB error: Data is not in GIF format.", ""},
      {"junk.jpg", kLoadBadFormat, "", "Not a JPEG file: starts with 0x"},
      {"junk.png", kLoadBadFormat, "Not PNG format.", ""},
      {"junk.tif", kLoadCantOpen, "Can't open file", "Not a TIFF"},
      {"junk.heic", kLoadBadFormat, "", "Invalid input: No 'ftyp' box"},
      {"junk.avif", kLoadBadFormat, "", "Invalid input: No 'ftyp' box"},
      {"junk.webp", kLoadBadFormat, "", "not a WebP picture, or a damaged one"},
  };
  for (const Case& c : cases) {
    const std::string path = tmp.Path(c.file);
    Result<ImageBuffer> image = LoadImage(path);
    ASSERT_FALSE(image.ok()) << c.file;
    EXPECT_EQ(image.error().code, c.code) << c.file;
    const std::string& message = image.error().message;
    const std::string start = (c.text.empty() ? "" : c.text + " ") + path;
    if (c.reason.empty()) {
      EXPECT_EQ(message, start);
    } else {
      EXPECT_EQ(message.rfind(start + ": " + c.reason, 0), 0u) << message;
    }
    // The two-call form says the same.
    Loaded twice = LoadTwice(path);
    EXPECT_EQ(twice.error, message);
  }
}

// A file made by ImageMagick whose JPEG frame header is made to claim width x height.
std::vector<uint8_t> JpegClaiming(const TempFolder& tmp, const std::string& options, int width,
                                  int height) {
  const std::string path = tmp.Path("source.jpg");
  EXPECT_TRUE(Magick("-size 64x64 -seed 3 plasma:fractal " + options + " '" + path + "'"));
  std::vector<uint8_t> jpeg = ReadBytes(path);
  for (size_t i = 0; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = static_cast<uint8_t>(height >> 8), jpeg[i + 6] = static_cast<uint8_t>(height);
      jpeg[i + 7] = static_cast<uint8_t>(width >> 8), jpeg[i + 8] = static_cast<uint8_t>(width);
      return jpeg;
    }
  }
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void PutBigEndian(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

TEST(DecodeMessages, PicturesAboveTheBuildsBudgetAreRefusedBeforeAllocating) {
  TempFolder tmp;
  WriteBytes(tmp.Path("progressive.jpg"), JpegClaiming(tmp, "-interlace JPEG", 65500, 65500));
  // A PNG header claiming 30000 x 30000 (its chunk CRC fixed up), pixels never reached.
  ASSERT_TRUE(Magick("-size 16x16 xc:gray '" + tmp.Path("small.png") + "'"));
  std::vector<uint8_t> png = ReadBytes(tmp.Path("small.png"));
  PutBigEndian(png, 16, 30000);
  PutBigEndian(png, 20, 30000);
  PutBigEndian(png, 29, Crc32(png.data() + 12, 17));
  WriteBytes(tmp.Path("large.png"), png);
  // A GIF whose logical screen is 65535 x 65535 and that holds no image at all.
  WriteBytes(tmp.Path("screen.gif"),
             {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, ';'});

  DecodeBudget budget(uint64_t{64} << 20);
  LoadOptions options;
  options.budget = &budget;
  options.jpeg_min_width = options.jpeg_min_height = 100;  // a reduced scale is no way out
  struct Case {
    const char* file;
    const char* size;
  } cases[] = {
      {"progressive.jpg", "65500 x 65500"},
      {"large.png", "30000 x 30000"},
      {"screen.gif", "65535 x 65535"},
  };
  for (const Case& c : cases) {
    const std::string path = tmp.Path(c.file);
    Result<ImageBuffer> image = LoadImage(path, options);
    ASSERT_FALSE(image.ok()) << c.file;
    EXPECT_EQ(image.error().code, kLoadNoMemory);
    const std::string& message = image.error().message;
    EXPECT_EQ(message.rfind("Not enough memory. " + path + ": " + c.size + " pixels need ", 0), 0u)
        << message;
    EXPECT_TRUE(message.ends_with(" to decode, more than this build's memory budget of 64 MiB"))
        << message;
  }
  // Nothing is left held.
  DecodeBudget::Reservation all;
  EXPECT_TRUE(budget.Reserve(budget.total(), &all));
}

TEST(DecodeMessages, ProgressiveJpegsCountTheirFullSizeCoefficients) {
  // 8000 x 8000 decoded at 1/8 is 1000 x 1000, 4 MB of pixels either way; a progressive file
  // also holds every coefficient at full size (384 MB for three full-size components).
  TempFolder tmp;
  WriteBytes(tmp.Path("baseline.jpg"),
             JpegClaiming(tmp, "-sampling-factor 1x1 -quality 95", 8000, 8000));
  WriteBytes(tmp.Path("progressive.jpg"),
             JpegClaiming(tmp, "-sampling-factor 1x1 -quality 95 -interlace JPEG", 8000, 8000));
  LoadOptions options;
  options.max_bytes = size_t{64} << 20;
  options.jpeg_min_width = options.jpeg_min_height = 1000;
  LoadInfo info;
  Result<ImageBuffer> baseline = LoadImage(tmp.Path("baseline.jpg"), options, &info);
  // Decoded, or failed on the data that is missing, but not refused for its memory.
  if (!baseline.ok()) {
    EXPECT_NE(baseline.error().code, kLoadNoMemory) << baseline.error().message;
  }
  Result<ImageBuffer> progressive = LoadImage(tmp.Path("progressive.jpg"), options);
  ASSERT_FALSE(progressive.ok());
  EXPECT_EQ(progressive.error().code, kLoadNoMemory);
  EXPECT_NE(progressive.error().message.find("8000 x 8000 pixels need 371 MiB"), std::string::npos)
      << progressive.error().message;
}

}  // namespace
}  // namespace tamo::test
