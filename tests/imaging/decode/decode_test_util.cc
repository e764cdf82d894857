/*
 * Runs ImageMagick as an outside reference and compares its pixels with those of the loader under
 * test. A typical check converts a source picture into a file, loads that file through the
 * size-then-pixels protocol, has ImageMagick read the same file, and takes the largest difference
 * per byte. Both sides use 0xAARRGGBB words with the top row first. Failures of the tools come
 * back as false or empty results, which the comparison turns into a mismatch.
 */
#include "decode_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/file_io.h"

namespace tamo::test {

// ASSERT cannot be used in a constructor, so a failure is recorded with EXPECT and path_ stays
// empty, which the destructor takes to mean there is nothing to remove.
TempFolder::TempFolder() {
  Result<std::string> made = MakePrivateTempFolder("tamo-decode-");
  EXPECT_TRUE(made.ok());
  if (made.ok()) path_ = *made;
}

TempFolder::~TempFolder() {
  // The overload with an error code keeps remove_all from reporting filesystem errors by throwing
  // out of a destructor.
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

// The arguments reach the shell as they are, so callers must quote paths and escape parentheses
// themselves.
bool Magick(const std::string& args) {
  std::string command = "/usr/bin/convert " + args + " 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

namespace {
std::string Capture(const std::string& command) {
  // The pointer closes the pipe on every return. The exit status is not looked at, so callers have
  // to check the output itself.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  std::string out;
  if (!pipe) return out;
  char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0) out.append(chunk, n);
  return out;
}
}  // namespace

Reference MagickPixels(const std::string& path) {
  Reference ref;
  // [0] takes the first frame of a multi-image file.
  std::string size = Capture("/usr/bin/identify -format '%w %h' '" + path + "[0]'");
  if (std::sscanf(size.c_str(), "%d %d", &ref.width, &ref.height) != 2) return {};
  std::string raw = Capture("/usr/bin/convert '" + path + "[0]' -depth 8 rgba:-");
  size_t count = static_cast<size_t>(ref.width) * ref.height;
  // Raw RGBA output has no header, so its length is the one sign that the conversion was complete.
  if (raw.size() != count * 4) return {};
  ref.pixels.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const auto* p = reinterpret_cast<const uint8_t*>(raw.data() + 4 * i);
    // Reorders the bytes R, G, B, A into one word: 12 34 56 FF becomes 0xFF123456.
    ref.pixels[i] = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
  return ref;
}

Loaded LoadTwice(const std::string& path, LoadMode mode, uint32_t fill) {
  Loaded out;
  auto call = [&](std::span<uint8_t> pixels, int* w, int* h) {
    switch (mode) {
      case LoadMode::kPlain:
        return LoadImageFile(path, pixels, w, h, &out.error);
      case LoadMode::kOverColor:
        return LoadImageFileOverColor(path, pixels, w, h, fill, &out.error);
      case LoadMode::kOpaque:
        return LoadImageFileOpaque(path, pixels, w, h, &out.error);
    }
    // Reached only with a mode outside the enum; -100 marks failures of this helper.
    return -100;
  };
  int w = 0, h = 0;
  out.code = call({}, &w, &h);
  if (out.code != 0) return out;
  if (!out.image.Allocate(w, h)) {
    out.code = -100;
    return out;
  }
  // The second call reports into fresh variables, so the checks below can tell whether both calls
  // agree on the size.
  int w2 = 0, h2 = 0;
  out.code = call(PixelSpan(out.image), &w2, &h2);
  EXPECT_EQ(w, w2);
  EXPECT_EQ(h, h2);
  return out;
}

int MaxDifference(const ImageBuffer& image, const Reference& ref, bool alpha) {
  if (image.width() != ref.width || image.height() != ref.height || ref.pixels.empty()) return 1000;
  int worst = 0;
  for (int y = 0; y < ref.height; ++y) {
    for (int x = 0; x < ref.width; ++x) {
      uint32_t a = image.RowFromTop(y)[x], b = ref.At(x, y);
      // Shifts 0, 8 and 16 select blue, green and red; 24 adds alpha.
      for (int shift = 0; shift < (alpha ? 32 : 24); shift += 8) {
        int d =
            std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        worst = std::max(worst, d);
      }
    }
  }
  return worst;
}

void ExpectMatchesMagick(const TempFolder& tmp, const std::string& source,
                         std::span<const MagickCase> cases, bool alpha, int least_tolerance) {
  for (const MagickCase& c : cases) {
    const std::string path = tmp.Path(c.name);
    // The options end directly before the quoted path, so the shell joins a prefix such as BMP3:
    // and the path into one argument.
    ASSERT_TRUE(Magick("'" + source + "' " + c.options + "'" + path + "'")) << c.name;
    Loaded loaded = LoadTwice(path);
    ASSERT_EQ(loaded.code, 0) << c.name << ": " << loaded.error;
    // ImageMagick keeps the stored row order; decoders apply an orientation tag.
    const std::string reference = tmp.Path("reference.png");
    ASSERT_TRUE(Magick("'" + path + "' -auto-orient '" + reference + "'"));
    EXPECT_LE(MaxDifference(loaded.image, MagickPixels(reference), alpha),
              std::max(c.tolerance, least_tolerance))
        << c.name;
  }
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace tamo::test
