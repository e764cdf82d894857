#include "imaging/decode/png_decoder.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/regular_file.h"

namespace tamo::decode {
namespace {

constexpr char kCantOpen[] = "Can't open file.";
constexpr char kNotPng[] = "Not PNG format.";
constexpr char kNoReadStruct[] = "Can't create read_struct.";
constexpr char kNoInfoStruct[] = "Can't create info_struct.";
constexpr char kLibraryError[] = "Unexpectable error occured.";

// libpng's own sides limit, and its default for the memory of one ancillary chunk: the
// pixels are held to the sink's limit, but text and profile chunks are not pixels.
constexpr png_uint_32 kMaxSide = 1000000;
constexpr png_alloc_size_t kMaxChunkBytes = 8000000;

// libpng's text of the error that stopped the decode.
struct LibraryText {
  char text[200] = "";
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* error = static_cast<LibraryText*>(png_get_error_ptr(png));
  std::snprintf(error->text, sizeof error->text, "%s", message != nullptr ? message : "");
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

class ReadStruct {
 public:
  ReadStruct() {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error_, OnError, OnWarning);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
  }
  ~ReadStruct() {
    if (png_ != nullptr)
      png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr);
  }
  ReadStruct(const ReadStruct&) = delete;
  ReadStruct& operator=(const ReadStruct&) = delete;
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }
  const char* error() const { return error_.text; }

 private:
  LibraryText error_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// Each function below is one setjmp site over a run of libpng calls; the C++ objects live in
// the caller. They return false when libpng raised an error.
bool ReadInfo(png_structp png, png_infop info, FILE* file, png_uint_32* width,
              png_uint_32* height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_sig_bytes(png, 8);
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_read_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  return true;
}

bool ReadPixels(png_structp png, png_infop info, bool composite, uint32_t fill, png_bytepp rows,
                png_uint_32 width) {
  if (setjmp(png_jmpbuf(png))) return false;
  int bit_depth = png_get_bit_depth(png, info);
  int color_type = png_get_color_type(png, info);
  if (bit_depth == 16) png_set_strip_16(png);
  if (color_type == PNG_COLOR_TYPE_PALETTE) png_set_expand(png);
  if (bit_depth < 8) png_set_expand(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_expand(png);
  if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  if (composite) {
    png_color_16 background{};
    background.red = static_cast<png_uint_16>((fill >> 16) & 0xFF);
    background.green = static_cast<png_uint_16>((fill >> 8) & 0xFF);
    background.blue = static_cast<png_uint_16>(fill & 0xFF);
    png_set_background(png, &background, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
    png_error(png, "unexpected row size");
  }
  png_read_image(png, rows);
  return true;
}

// Why libpng stopped: its own text, and for a read error whether the file ended early.
std::string Reason(const ReadStruct& read, FILE* file) {
  std::string reason = read.error();
  if (std::feof(file)) {
    reason.append(reason.empty() ? "" : ": ").append("file truncated");
  } else if (std::ferror(file)) {
    reason.append(reason.empty() ? "" : ": ").append(std::strerror(errno));
  }
  return reason;
}

// The most the decode allocates besides the pixels: the row-pointer table, libpng's two rows
// (at most 8 bytes a pixel before the transformations), one chunk and the inflate state.
uint64_t WorkingBytes(png_uint_32 width, png_uint_32 height) {
  return uint64_t{height} * sizeof(png_bytep) + 2 * (uint64_t{width} * 8 + 64) + kMaxChunkBytes +
         (uint64_t{256} << 10);
}

}  // namespace

int DecodePngFileTo(const std::string& path, bool composite, uint32_t fill, PixelSink& sink,
                    std::string& message) {
  Result<UniqueFile> opened = OpenRegularFileStream(path);
  if (!opened) {
    message = std::string(kCantOpen) + " " + opened.error().message;
    return -1;
  }
  UniqueFile& file = *opened;
  png_byte signature[8];
  const size_t got = std::fread(signature, 1, 8, file.get());
  if (got != 8 || png_sig_cmp(signature, 0, 8) != 0) {
    message = Described(kNotPng, path, got != 8 ? "file too short" : "");
    return -3;
  }
  ReadStruct read;
  if (read.png() == nullptr) {
    message = kNoReadStruct;
    return -3;
  }
  if (read.info() == nullptr) {
    message = kNoInfoStruct;
    return -3;
  }
  png_uint_32 width = 0, height = 0;
  if (!ReadInfo(read.png(), read.info(), file.get(), &width, &height)) {
    message = Described(kLibraryError, path, Reason(read, file.get()));
    return -3;
  }
  // libpng refuses zero sizes and sides above kMaxSide.
  sink.Expect({static_cast<int>(width), static_cast<int>(height), WorkingBytes(width, height)});
  PixelRequest request = sink.Provide(static_cast<int>(width), static_cast<int>(height));
  if (request.pixels == nullptr) {
    if (request.code == -2) message = kNotEnoughMemory;
    return request.code;
  }
  std::vector<png_bytep> rows;
  try {
    rows.resize(height);
  } catch (const std::bad_alloc&) {
    message = kNotEnoughMemory;
    return -2;
  }
  // File row r goes to buffer row height - 1 - r.
  const size_t stride = static_cast<size_t>(width) * 4;
  for (png_uint_32 r = 0; r < height; ++r) rows[r] = request.pixels + (height - 1 - r) * stride;
  if (!ReadPixels(read.png(), read.info(), composite, fill, rows.data(), width)) {
    message = Described(kLibraryError, path, Reason(read, file.get()));
    return -3;
  }
  return 0;
}

}  // namespace tamo::decode
