/*
 * Puts benchmark input on disk: a computed JPEG kept between runs, and numbered links or copies of
 * one picture.
 */
#include "bench/common/bench_pictures.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "imaging/encode/jpeg_encoder.h"

namespace tamo::bench {

std::string Generated12MpJpeg() {
  const std::string path =
      (std::filesystem::temp_directory_path() / "tamo_preview_bench_12mp.jpg").string();
  // A file already at this path is returned unread, so a changed pattern or quality shows only
  // after deleting it.
  if (std::filesystem::exists(path)) return path;
  ImageBuffer b;
  if (!b.Allocate(4000, 3000)) return {};
  for (int y = 0; y < b.height(); ++y) {
    uint32_t* row = b.Row(y);
    for (int x = 0; x < b.width(); ++x) {
      // Dividing by the last index lets the red and green gradients reach full value: x = 3999
      // gives 255.
      const uint32_t r = (x * 255 / 3999), g = (y * 255 / 2999), bl = ((x ^ y) & 0xFF);
      row[x] = 0xFF000000u | (r << 16) | (g << 8) | bl;
    }
  }
  std::string error;
  return EncodeJpegFile(path, b, 90, &error) > 0 ? path : std::string();
}

bool LinkPictures(const std::string& picture, const std::string& folder, int count,
                  std::vector<std::string>& paths) {
  for (int i = 0; i < count; ++i) {
    std::string path = folder + "/p" + std::to_string(i) + ".jpg";
    std::error_code ec;
    std::filesystem::create_hard_link(picture, path, ec);
    if (ec) std::filesystem::copy_file(picture, path, ec);
    // A successful copy clears ec, so an error here means that both the link and the copy failed.
    if (ec) {
      std::fprintf(stderr, "can't make %s: %s\n", path.c_str(), ec.message().c_str());
      // Pictures made before the failure stay on disk and in paths.
      return false;
    }
    paths.push_back(std::move(path));
  }
  return true;
}

}  // namespace tamo::bench
