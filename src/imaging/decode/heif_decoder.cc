#include "imaging/decode/heif_decoder.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imaging/decode/heif_canvas.h"
#include "imaging/decode/rgba_rows.h"
#include "metadata/heif_library.h"
#include "platform/file_io.h"

namespace tamo::decode {
namespace {

constexpr char kCantOpen[] = "Can't open file.";

// The largest side libheif is allowed to allocate for; the sink's budget decides below that.
constexpr int kMaxSide = 1 << 16;
// Coded pictures are padded to whole coding blocks (64 pixels in HEVC, 128 in AV1).
constexpr int kCodingAlignment = 128;

// libheif's text on one line, with "file truncated" where it ran out of data.
std::string Reason(const heif_error& error) {
  std::string reason;
  for (const char* p = error.message != nullptr ? error.message : ""; *p != 0; ++p) {
    const bool space = static_cast<unsigned char>(*p) < 0x20;
    if (space && (reason.empty() || reason.back() == ' ')) continue;
    reason.push_back(space ? ' ' : *p);
  }
  while (!reason.empty() && reason.back() == ' ') reason.pop_back();
  if (error.subcode == heif_suberror_End_of_data) {
    reason.append(reason.empty() ? "" : ": ").append("file truncated");
  }
  if (reason.empty()) reason = "libheif error " + std::to_string(error.code);
  return reason;
}

int Failed(const std::string& name, const std::string& reason, std::string& message) {
  message = Described("", name, reason);
  return -3;
}

// What the decode allocates besides the pixels: the coded file, the decoded planes (up to
// three of 16-bit samples and an alpha plane) and the 8-bit interleaved picture they become.
uint64_t WorkingBytes(size_t file_bytes, int width, int height) {
  const uint64_t pixels = uint64_t(width) * uint64_t(height);
  return file_bytes + pixels * (8 + 4) + (uint64_t{4} << 20);
}

}  // namespace

int DecodeHeifBytesTo(std::span<const uint8_t> data, const std::string& name, bool composite,
                      uint32_t fill, PixelSink& sink, std::string& message) {
  const Result<HeifApi>& loaded = Heif();
  if (!loaded) return Failed(name, loaded.error().message, message);
  const HeifApi& h = *loaded;
  std::unique_ptr<heif_context, decltype(h.context_free)> ctx(h.context_alloc(), h.context_free);
  if (!ctx) {
    message = kNotEnoughMemory;
    return -2;
  }
  h.set_maximum_image_size_limit(ctx.get(), kMaxSide);
  heif_error e = h.read_from_memory(ctx.get(), data.data(), data.size(), nullptr);
  if (e.code != heif_error_Ok) return Failed(name, Reason(e), message);
  heif_image_handle* raw_handle = nullptr;
  e = h.get_primary_image_handle(ctx.get(), &raw_handle);
  std::unique_ptr<heif_image_handle, decltype(h.handle_release)> handle(raw_handle,
                                                                        h.handle_release);
  if (e.code != heif_error_Ok || !handle) return Failed(name, Reason(e), message);

  const int width = h.handle_width(handle.get());
  const int height = h.handle_height(handle.get());
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    return Failed(name, "Invalid image size", message);
  }
  // The coded stream may claim a far larger picture than the container does; libheif would
  // allocate its planes before finding out. Hold it to the container's size (plus the coding
  // block alignment) from here on.
  h.set_maximum_image_size_limit(ctx.get(), std::max(width, height) + kCodingAlignment);
  // So may the canvas of a grid or an overlay: its limit is per side, which a wide and low
  // container leaves far from the area it says.
  const std::optional<HeifCanvas> canvas = PrimaryCanvas(data);
  if (!canvas) return Failed(name, "the picture's layout cannot be read", message);
  if (canvas->derived && (canvas->width > static_cast<uint32_t>(width) + kCodingAlignment ||
                          canvas->height > static_cast<uint32_t>(height) + kCodingAlignment)) {
    return Failed(name, "the picture is larger than its container says", message);
  }
  sink.Expect({width, height, WorkingBytes(data.size(), width, height)});
  PixelRequest request = sink.Provide(width, height);
  if (request.pixels == nullptr) {
    if (request.code == -2) message = kNotEnoughMemory;
    return request.code;
  }

  std::unique_ptr<heif_decoding_options, decltype(h.options_free)> options(h.options_alloc(),
                                                                           h.options_free);
  if (!options) {
    message = kNotEnoughMemory;
    return -2;
  }
  options->convert_hdr_to_8bit = 1;
  // A damaged picture fails instead of coming out partly grey.
  options->strict_decoding = 1;
  heif_image* raw_image = nullptr;
  e = h.decode_image(handle.get(), &raw_image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                     options.get());
  std::unique_ptr<heif_image, decltype(h.image_release)> image(raw_image, h.image_release);
  if (e.code != heif_error_Ok || !image) {
    if (e.code == heif_error_Memory_allocation_error) {
      message = kNotEnoughMemory;
      return -2;
    }
    return Failed(name, Reason(e), message);
  }
  int stride = 0;
  const uint8_t* rgba = h.plane(image.get(), heif_channel_interleaved, &stride);
  if (rgba == nullptr || h.image_width(image.get(), heif_channel_interleaved) != width ||
      h.image_height(image.get(), heif_channel_interleaved) != height || stride < width * 4) {
    return Failed(name, "the decoded picture differs from its description", message);
  }
  CopyRgbaRowsFlipped(rgba, stride, width, height, request.pixels);
  if (composite) CompositeOver(request.pixels, size_t(width) * size_t(height), fill);
  return 0;
}

int DecodeHeifFileTo(const std::string& path, bool composite, uint32_t fill, PixelSink& sink,
                     std::string& message) {
  // libheif reads the whole file in any case; held to what the decode may take.
  const uint64_t max_bytes = std::min<uint64_t>(sink.MaxBytes(), uint64_t{1} << 31);
  Result<std::vector<uint8_t>> data = ReadWholeFile(path, max_bytes);
  if (!data) {
    message = std::string(kCantOpen) + " " + data.error().message;
    return -1;
  }
  return DecodeHeifBytesTo(*data, path, composite, fill, sink, message);
}

}  // namespace tamo::decode
