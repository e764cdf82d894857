// Helpers for the decoder tests: pictures made by ImageMagick, its own reading of them as the
// reference, and the two-call protocol run into an ImageBuffer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/decode/image_loader.h"
#include "imaging/image_buffer.h"

namespace tamo::test {

// A private folder for one test, removed by the destructor.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string Path(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Runs ImageMagick's convert with `args`; true when it succeeded.
bool Magick(const std::string& args);

// ImageMagick's reading of a picture: pixel words 0xAARRGGBB, top row first.
struct Reference {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y_from_top) const { return pixels[y_from_top * width + x]; }
};
Reference MagickPixels(const std::string& path);

// The result of the two-call protocol: first call for the size, then into a fresh buffer.
struct Loaded {
  int code = 0;
  std::string error;
  ImageBuffer image;
};
Loaded LoadTwice(const std::string& path, LoadMode mode = LoadMode::kPlain, uint32_t fill = 0);

// Largest difference of a red, green or blue byte between `image` and `ref`; with `alpha`,
// alpha bytes count too. Sizes must match (a mismatch gives 1000).
int MaxDifference(const ImageBuffer& image, const Reference& ref, bool alpha = false);

// A picture ImageMagick writes from a source with `options` (which end with a format prefix
// such as "BMP3:" or with a space), expected to decode to ImageMagick's own reading of it
// within max(tolerance, least_tolerance) per byte (16-bit samples round either way).
struct MagickCase {
  const char* name;
  const char* options;
  int tolerance = 0;
};
void ExpectMatchesMagick(const TempFolder& tmp, const std::string& source,
                         std::span<const MagickCase> cases, bool alpha, int least_tolerance = 0);

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::string& path);

}  // namespace tamo::test
