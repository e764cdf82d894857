// The JPEG encoders, checked with independent tools (ImageMagick makes the camera-like sources,
// exiftool adds their metadata, djpeg decodes our output) and by parsing the output's markers.
#include "imaging/encode/jpeg_encoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/encode/jpeg_quality.h"
#include "platform/file_io.h"

namespace tamo {
namespace {

// One marker segment. The two length bytes are left out of data, so data[0] is the first payload
// byte.
struct Marker {
  int code;  // the byte after 0xFF
  std::vector<uint8_t> data;
};

// The marker segments between SOI and SOS.
std::vector<Marker> ParseMarkers(const std::vector<uint8_t>& jpeg) {
  // Walks from segment to segment by their lengths; a file without SOI gives an empty list, and a
  // broken or cut-off segment ends the list with what was read so far.
  std::vector<Marker> out;
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return out;
  size_t i = 2;
  while (i + 4 <= jpeg.size() && jpeg[i] == 0xFF) {
    const int code = jpeg[i + 1];
    // The length is big-endian and counts its own two bytes but not the marker: 00 10 is 16, so 14
    // payload bytes follow and the next marker is 18 bytes on.
    const size_t len = size_t{jpeg[i + 2]} << 8 | jpeg[i + 3];
    if (len < 2 || i + 2 + len > jpeg.size()) break;
    out.push_back({code, std::vector<uint8_t>(jpeg.begin() + i + 4, jpeg.begin() + i + 2 + len)});
    // SOS is stored as the last entry; what follows is entropy-coded data without segment lengths.
    if (code == 0xDA) break;
    i += 2 + len;
  }
  return out;
}

bool StartsWith(const std::vector<uint8_t>& data, const char* text) {
  const size_t n = std::strlen(text);
  return data.size() >= n && std::memcmp(data.data(), text, n) == 0;
}

// Gives each test a private folder and the helpers to run command-line tools on the files in it.
// Tests name their files through Path(), and TearDown removes the folder with everything in it.
class JpegEncoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Result<std::string> folder = MakePrivateTempFolder("jpeg-encoder-test-");
    ASSERT_TRUE(folder.ok());
    dir_ = folder.value();
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // An unreadable file comes back empty, and two empty results compare equal, so the tests assert
  // that encoding worked before they compare files.
  static std::vector<uint8_t> Read(const std::string& path) {
    Result<std::vector<uint8_t>> r = ReadWholeFile(path);
    return r.ok() ? r.value() : std::vector<uint8_t>{};
  }
  // Returns the shell's status, 0 for success. The redirection is appended to the end, so in a
  // pipeline it applies to the last command.
  static int Run(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }
  static std::string Capture(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r")) {
      char buf[256];
      while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
      pclose(p);
    }
    return out;
  }

  // Four 16 x 16 quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
  static ImageBuffer Quadrants() {
    // The quadrant edges fall on multiples of 16, the block size when chroma is halved both ways,
    // so colours do not bleed across them and flat areas stay near their values.
    ImageBuffer image;
    EXPECT_TRUE(image.Allocate(32, 32));
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const bool top = y < 16, left = x < 16;
        image.RowFromTop(y)[x] =
            top ? (left ? 0xFFFF0000u : 0xFF00FF00u) : (left ? 0xFF0000FFu : 0xFFFFFFFFu);
      }
    }
    return image;
  }

  std::string dir_;
};

TEST_F(JpegEncoderTest, WritesPixelsTopRowFirstInRedGreenBlue) {
  const std::string out = Path("q.jpg");
  const int size = EncodeJpegFile(out, Quadrants(), 95);
  ASSERT_GT(size, 0);
  EXPECT_EQ(static_cast<size_t>(size), Read(out).size());
  ASSERT_EQ(Run("djpeg -pnm -outfile '" + Path("q.ppm") + "' '" + out + "'"), 0);
  const std::vector<uint8_t> ppm = Read(Path("q.ppm"));
  ASSERT_GE(ppm.size(), size_t{32 * 32 * 3});
  // The header's length varies, so the 32 x 32 x 3 = 3072 pixel bytes are found by counting back
  // from the end.
  const uint8_t* rgb = ppm.data() + ppm.size() - 32 * 32 * 3;  // after the header
  auto at = [&](int x, int y, int c) { return static_cast<int>(rgb[(y * 32 + x) * 3 + c]); };
  struct Probe {
    int x, y, r, g, b;
  };
  for (Probe p : {Probe{4, 4, 255, 0, 0}, Probe{27, 4, 0, 255, 0}, Probe{4, 27, 0, 0, 255},
                  Probe{27, 27, 255, 255, 255}}) {
    EXPECT_NEAR(at(p.x, p.y, 0), p.r, 12) << p.x << "," << p.y;
    EXPECT_NEAR(at(p.x, p.y, 1), p.g, 12) << p.x << "," << p.y;
    EXPECT_NEAR(at(p.x, p.y, 2), p.b, 12) << p.x << "," << p.y;
  }
  // A baseline JFIF file: SOI, one JFIF APP0, SOF0.
  const std::vector<Marker> markers = ParseMarkers(Read(out));
  ASSERT_FALSE(markers.empty());
  EXPECT_EQ(markers[0].code, 0xE0);
  EXPECT_TRUE(StartsWith(markers[0].data, "JFIF"));
  int sof0 = 0;
  for (const Marker& m : markers) sof0 += m.code == 0xC0;
  EXPECT_EQ(sof0, 1);
}

TEST_F(JpegEncoderTest, OneByOnePictureIsAValidJpeg) {
  // Smaller than one 8 x 8 block, so the encoder has to fill up the rest of the block itself.
  ImageBuffer one;
  ASSERT_TRUE(one.Allocate(1, 1));
  one.At(0, 0) = 0xFF336699u;
  ASSERT_GT(EncodeJpegFile(Path("one.jpg"), one, 80), 0);
  EXPECT_EQ(Capture("/usr/bin/identify -format '%w %h %m' '" + Path("one.jpg") + "'"), "1 1 JPEG");
  // djpeg returns non-zero for warnings as well as errors, so 0 also rules out truncated data.
  EXPECT_EQ(Run("djpeg -outfile /dev/null '" + Path("one.jpg") + "'"), 0);
}

TEST_F(JpegEncoderTest, QualityZeroAndHundredGoToTheLibraryUnchanged) {
  const ImageBuffer image = Quadrants();
  ASSERT_GT(EncodeJpegFile(Path("q0.jpg"), image, 0), 0);
  ASSERT_GT(EncodeJpegFile(Path("q1.jpg"), image, 1), 0);
  ASSERT_GT(EncodeJpegFile(Path("q100.jpg"), image, 100), 0);
  // The library treats 0 as 1; baseline tables cap every entry at 255.
  EXPECT_EQ(Read(Path("q0.jpg")), Read(Path("q1.jpg")));
  for (const Marker& m : ParseMarkers(Read(Path("q1.jpg")))) {
    if (m.code != 0xDB) continue;
    EXPECT_EQ(m.data[0] >> 4, 0);  // 8-bit entries
    // The library scales its base table by 5000 percent at quality 1: a first entry of 16 would be
    // 800 and is capped at 255.
    EXPECT_EQ(m.data[1], 255);
  }
  int tables = 0;
  for (const Marker& m : ParseMarkers(Read(Path("q100.jpg")))) {
    if (m.code != 0xDB) continue;
    // A DQT segment may hold several tables, each one id byte and 64 entries, 65 in all; the loop
    // counts them whether they share a segment or not.
    for (size_t t = 0; t + 65 <= m.data.size(); t += 65, ++tables) {
      // At quality 100 the scale is 0 percent, and the library raises each entry to its minimum of
      // 1.
      for (int k = 1; k <= 64; ++k) EXPECT_EQ(m.data[t + k], 1);
    }
  }
  EXPECT_EQ(tables, 2);
}

TEST_F(JpegEncoderTest, KeepsTheCameraMarkersWithExactlyOneJfifHeader) {
  const std::string camera = Path("camera.JPG");
  ASSERT_EQ(
      Run("/usr/bin/convert -size 64x48 gradient:red-blue -comment 'a comment' '" + camera + "'"),
      0);
  ASSERT_EQ(Run("/usr/bin/exiftool -q -overwrite_original -Make=TestCam -Model='Model 1' "
                "-IPTC:Keywords=lake '" +
                camera + "'"),
            0);
  const std::vector<Marker> source = ParseMarkers(Read(camera));
  std::vector<Marker> app1, app13;
  for (const Marker& m : source) {
    if (m.code == 0xE1) app1.push_back(m);
    if (m.code == 0xED) app13.push_back(m);
  }
  // The comparisons below read app1[0] and app13[0], so each must exist; exactly one lets whole
  // segments be matched.
  ASSERT_EQ(app1.size(), 1u);
  ASSERT_TRUE(StartsWith(app1[0].data, "Exif"));
  ASSERT_EQ(app13.size(), 1u);

  const std::string out = Path("full.jpg");
  ASSERT_GT(EncodeJpegFileKeepMarkers(camera, out, Quadrants(), 80, true), 0);
  const std::vector<Marker> got = ParseMarkers(Read(out));
  int jfif = 0, exif = 0, iptc = 0, comments = 0;
  for (const Marker& m : got) {
    // An APP0 copied from the source would add a second JFIF header to the encoder's own.
    jfif += m.code == 0xE0 && StartsWith(m.data, "JFIF");
    exif += m.code == 0xE1 && m.data == app1[0].data;
    iptc += m.code == 0xED && m.data == app13[0].data;
    comments += m.code == 0xFE;
  }
  EXPECT_EQ(jfif, 1);
  EXPECT_EQ(exif, 1);
  EXPECT_EQ(iptc, 1);
  EXPECT_EQ(comments, 0);
  EXPECT_EQ(Run("/usr/bin/exiftool -q -q -Make '" + out + "' | grep -q TestCam"), 0);

  // Without the switch nothing is copied.
  ASSERT_GT(EncodeJpegFileKeepMarkers(camera, Path("plain.jpg"), Quadrants(), 80, false), 0);
  for (const Marker& m : ParseMarkers(Read(Path("plain.jpg")))) EXPECT_NE(m.code, 0xE1);
}

TEST_F(JpegEncoderTest, AnAdobeMarkerOfACmykSourceIsNotCopied) {
  // The source's APP14 describes its own colour transform; copied into our YCbCr file it would
  // make decoders read the picture as RGB.
  const std::string cmyk = Path("cmyk.jpg");
  ASSERT_EQ(Run("/usr/bin/convert -size 32x32 xc:red -colorspace CMYK '" + cmyk + "'"), 0);
  bool source_has_adobe = false;
  for (const Marker& m : ParseMarkers(Read(cmyk))) {
    source_has_adobe |= m.code == 0xEE && StartsWith(m.data, "Adobe");
  }
  // Without the marker in the source, the loop at the end would pass and prove nothing.
  ASSERT_TRUE(source_has_adobe);
  const std::string out = Path("from_cmyk.jpg");
  ASSERT_GT(EncodeJpegFileKeepMarkers(cmyk, out, Quadrants(), 90, true), 0);
  for (const Marker& m : ParseMarkers(Read(out))) EXPECT_NE(m.code, 0xEE);
}

TEST_F(JpegEncoderTest, FailuresReportTheirCodesAndMessages) {
  const ImageBuffer image = Quadrants();
  // Starts non-empty to show that a successful call clears it.
  std::string error = "stale";
  // A source named .png copies nothing, even when it does not exist.
  EXPECT_GT(EncodeJpegFileKeepMarkers(Path("nothing.png"), Path("a.jpg"), image, 80, true, &error),
            0);
  EXPECT_EQ(error, "");

  EXPECT_EQ(EncodeJpegFileKeepMarkers(Path("none.jpg"), Path("b.jpg"), image, 80, true, &error),
            -1);
  EXPECT_EQ(error, "can't open " + Path("none.jpg"));

  EXPECT_EQ(EncodeJpegFile(Path("no/such/folder.jpg"), image, 80, &error), -1);
  EXPECT_EQ(error, "can't open " + Path("no/such/folder.jpg") + ": No such file or directory");

  const std::string fake = Path("fake.jpeg");
  ASSERT_TRUE(WriteFileAtomic(fake, std::string_view("not a jpeg at all")).ok());
  // The file opens but cannot be parsed, which has its own code; -1 above stands for a file that
  // cannot be opened, source or output.
  EXPECT_EQ(EncodeJpegFileKeepMarkers(fake, Path("c.jpg"), image, 80, true, &error), -3);
  EXPECT_FALSE(error.empty());
}

TEST_F(JpegEncoderTest, MemoryEncoderGrowsATenByteBlockInTenByteSteps) {
  const ImageBuffer image = Quadrants();
  ASSERT_GT(EncodeJpegFile(Path("ref.jpg"), image, 80), 0);
  const std::vector<uint8_t> file = Read(Path("ref.jpg"));

  std::vector<uint8_t> block(10);
  const int n = EncodeJpegMemory(image, block, 80);
  ASSERT_GT(n, 0);
  EXPECT_EQ(block.size() % 10, 0u);
  // Growth stops at the first multiple of ten that holds the data: 1234 bytes would give a block
  // of 1240.
  EXPECT_LT(block.size() - static_cast<size_t>(n), 10u);
  EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + n), file);

  // A block with room enough is not enlarged.
  std::vector<uint8_t> roomy(32 * 32 + 10000);
  EXPECT_EQ(EncodeJpegMemory(image, roomy, 80), n);
  EXPECT_EQ(roomy.size(), size_t{32 * 32 + 10000});
  // An empty block works too.
  std::vector<uint8_t> empty;
  EXPECT_EQ(EncodeJpegMemory(image, empty, 80), n);
}

TEST_F(JpegEncoderTest, QualityPreviewShowsTheArtefactsAndTheSize) {
  const ImageBuffer image = Quadrants();
  std::vector<uint8_t> block(10);
  const int at_80 = EncodeJpegMemory(image, block, 80);
  const JpegQualityMeasure high = MeasureJpegQuality(image, 80);
  EXPECT_EQ(high.bytes, at_80);
  ASSERT_FALSE(high.decoded.empty());
  EXPECT_EQ(high.decoded.width(), 32);
  EXPECT_EQ(high.decoded.height(), 32);
  // Bottom-left stays blue, top-left red, within the compression's error.
  EXPECT_NEAR(static_cast<int>(high.decoded.At(4, 4) & 0xFF), 255, 12);
  EXPECT_NEAR(static_cast<int>(high.decoded.At(4, 27) >> 16 & 0xFF), 255, 12);

  // Lower quality: fewer bytes, larger errors.
  const JpegQualityMeasure low = MeasureJpegQuality(image, 5);
  ASSERT_FALSE(low.decoded.empty());
  EXPECT_LT(low.bytes, high.bytes);
  auto error = [&](const ImageBuffer& got) {
    long sum = 0;
    // Four bytes a pixel with the last, alpha, skipped. The bytes become ints before subtracting,
    // so a negative difference does not wrap.
    for (size_t i = 0; i < image.pixel_bytes(); i += 4) {
      for (int c = 0; c < 3; ++c) sum += std::abs(got.data()[i + c] - image.data()[i + c]);
    }
    return sum;
  };
  EXPECT_GT(error(low.decoded), error(high.decoded));
}

}  // namespace
}  // namespace tamo
