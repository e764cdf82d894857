#include "imaging/decode/image_loader.h"

#include <string_view>

#include "imaging/decode/bmp_decoder.h"
#include "imaging/decode/gif_decoder.h"
#include "imaging/decode/jpeg_decoder.h"
#include "imaging/decode/memory_limit.h"
#include "imaging/decode/pixel_sink.h"
#include "imaging/decode/png_decoder.h"
#include "imaging/decode/tiff_decoder.h"
#include "platform/paths.h"

namespace tamo {
namespace {

using decode::PixelRequest;
using decode::PixelSink;
using decode::SpanSink;

constexpr char kUnsupported[] = "Unsupported format";

enum class Format { kBmp, kGif, kJpeg, kTiff, kPng, kUnknown };

Format FormatOf(std::string_view path) {
  std::string_view ext = ExtensionOf(path);
  if (EqualsIgnoreCase(ext, ".bmp") || EqualsIgnoreCase(ext, ".dib")) return Format::kBmp;
  if (EqualsIgnoreCase(ext, ".gif")) return Format::kGif;
  if (EqualsIgnoreCase(ext, ".jpg") || EqualsIgnoreCase(ext, ".jpeg")) return Format::kJpeg;
  if (EqualsIgnoreCase(ext, ".tif") || EqualsIgnoreCase(ext, ".tiff")) return Format::kTiff;
  if (EqualsIgnoreCase(ext, ".png")) return Format::kPng;
  return Format::kUnknown;
}

JpegDecodeOptions JpegOptionsOf(const LoadOptions& options) {
  JpegDecodeOptions jpeg;
  jpeg.min_width = options.jpeg_min_width;
  jpeg.min_height = options.jpeg_min_height;
  jpeg.fast_dct = options.jpeg_fast_dct;
  jpeg.opaque = options.mode == LoadMode::kOpaque;
  return jpeg;
}

// One decode of a file into whatever the sink provides. BMP pixels are always opaque.
int Dispatch(const std::string& path, const LoadOptions& options, PixelSink& sink, LoadInfo* info,
             std::string& message) {
  const bool over_color = options.mode == LoadMode::kOverColor;
  switch (FormatOf(path)) {
    case Format::kBmp:
      return decode::DecodeBmpFileTo(path, sink, message);
    case Format::kGif:
      return decode::DecodeGifFileTo(path, over_color, options.fill, sink, message);
    case Format::kTiff:
      return decode::DecodeTiffFileTo(path, sink, message);
    case Format::kPng:
      return decode::DecodePngFileTo(path, over_color, options.fill, sink, message);
    case Format::kJpeg: {
      decode::JpegFacts facts;
      int code = decode::DecodeJpegFileTo(path, JpegOptionsOf(options), sink, &facts, message);
      if (info != nullptr) *info = {facts.source_width, facts.source_height, facts.scale_denom};
      return code;
    }
    case Format::kUnknown:
      break;
  }
  message = kUnsupported;
  return kLoadUnsupported;
}

// One call of the two-call protocol; `decode` runs the decoder into the given sink.
template <typename Decode>
int TwoCall(std::span<uint8_t> pixels, int* width, int* height, std::string* error, Decode decode) {
  if (error != nullptr) error->clear();
  SpanSink sink(pixels);
  std::string message;
  int code = decode(sink, message);
  *width = sink.width();
  *height = sink.height();
  if (code != 0 && error != nullptr) *error = std::move(message);
  return code;
}

int TwoCallFile(const std::string& path, const LoadOptions& options, std::span<uint8_t> pixels,
                int* width, int* height, std::string* error) {
  return TwoCall(pixels, width, height, error, [&](PixelSink& sink, std::string& message) {
    return Dispatch(path, options, sink, nullptr, message);
  });
}

// The one-call form: allocates a buffer by the allocation formula once the size is known,
// refusing sizes above the limit before asking for any memory.
class BufferSink : public PixelSink {
 public:
  explicit BufferSink(size_t max_bytes)
      : max_bytes_(max_bytes != 0 ? max_bytes : decode::DefaultDecodeLimit()) {}
  PixelRequest Provide(int width, int height) noexcept override {
    std::optional<size_t> size = ImageAllocationSize(width, height);
    if (!size || *size > max_bytes_ || !buffer_.Allocate(width, height, /*zero=*/false))
      return {nullptr, -2};
    return {buffer_.data(), 0};
  }
  ImageBuffer& buffer() { return buffer_; }

 private:
  size_t max_bytes_;
  ImageBuffer buffer_;
};

Result<ImageBuffer> Finish(int code, BufferSink& sink, std::string& message) {
  if (code != 0) return Error{std::move(message), code};
  return std::move(sink.buffer());
}

}  // namespace

bool HasImageExtension(std::string_view path) { return FormatOf(path) != Format::kUnknown; }

int LoadImageFile(const std::string& path, std::span<uint8_t> pixels, int* width, int* height,
                  std::string* error) {
  return TwoCallFile(path, LoadOptions{}, pixels, width, height, error);
}

int LoadImageFileOverColor(const std::string& path, std::span<uint8_t> pixels, int* width,
                           int* height, uint32_t fill, std::string* error) {
  LoadOptions options;
  options.mode = LoadMode::kOverColor;
  options.fill = fill;
  return TwoCallFile(path, options, pixels, width, height, error);
}

int LoadImageFileOpaque(const std::string& path, std::span<uint8_t> pixels, int* width, int* height,
                        std::string* error) {
  LoadOptions options;
  options.mode = LoadMode::kOpaque;
  return TwoCallFile(path, options, pixels, width, height, error);
}

int DecodeJpegMemory(std::span<uint8_t> pixels, std::span<const uint8_t> encoded, int* width,
                     int* height, std::string* error) {
  return TwoCall(pixels, width, height, error, [&](PixelSink& sink, std::string& message) {
    return decode::DecodeJpegBytesTo(encoded, JpegDecodeOptions{}, sink, nullptr, message);
  });
}

int DecodeJpegFile(const std::string& path, std::span<uint8_t> pixels, int* width, int* height,
                   const JpegDecodeOptions& options, std::string* error) {
  return TwoCall(pixels, width, height, error, [&](PixelSink& sink, std::string& message) {
    return decode::DecodeJpegFileTo(path, options, sink, nullptr, message);
  });
}

Result<ImageBuffer> LoadImage(const std::string& path, const LoadOptions& options, LoadInfo* info) {
  BufferSink sink(options.max_bytes);
  std::string message;
  LoadInfo facts;
  int code = Dispatch(path, options, sink, &facts, message);
  if (code == 0 && facts.source_width == 0) {
    facts = {sink.buffer().width(), sink.buffer().height(), 1};
  }
  if (info != nullptr) *info = facts;
  return Finish(code, sink, message);
}

Result<ImageBuffer> DecodeJpeg(std::span<const uint8_t> encoded, const LoadOptions& options,
                               LoadInfo* info) {
  BufferSink sink(options.max_bytes);
  std::string message;
  decode::JpegFacts facts;
  int code = decode::DecodeJpegBytesTo(encoded, JpegOptionsOf(options), sink, &facts, message);
  if (info != nullptr) *info = {facts.source_width, facts.source_height, facts.scale_denom};
  return Finish(code, sink, message);
}

}  // namespace tamo
