/*
 * Decodes a still WebP picture, from memory or from a file read whole first, straight into memory
 * that the caller's sink provides. The header is parsed before any pixels, so animations and bad
 * sizes are refused, the scale is chosen and the sink hears the memory estimate before it is asked
 * for a buffer. The picture is blended over the fill colour last, in that same buffer. A file that
 * can't be read gives -1, exhausted memory -2 and a picture that can't be decoded -3.
 */
#include "imaging/decode/webp_decoder.h"

#include <webp/decode.h>

#include <algorithm>
#include <string>
#include <vector>

#include "imaging/decode/image_loader.h"
#include "imaging/decode/rgba_rows.h"
#include "platform/file_io.h"

namespace tamo::decode {
namespace {

constexpr char kCantOpen[] = "Can't open file.";

// The largest side the format can describe.
constexpr int kMaxSide = 1 << 14;

std::string Reason(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
      return "out of memory";
    case VP8_STATUS_INVALID_PARAM:
      return "invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR:
      return "not a WebP picture, or a damaged one";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      return "a WebP feature that can't be read";
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return "file truncated";
    default:
      return "libwebp error " + std::to_string(static_cast<int>(status));
  }
}

// Hands back -3 along with the text, so a caller sets the message and leaves in one return
// statement.
int Failed(const std::string& name, const std::string& reason, std::string& message) {
  message = Described("", name, reason);
  return -3;
}

// What libwebp allocates besides the pixels: a lossless picture is decoded whole into its own
// buffer, a lossy one row by row, with the scaler's rows.
uint64_t WorkingBytes(size_t file_bytes, int width, int height) {
  // The source size counts here even when the output is scaled down: 1000 x 800 adds 3,200,000
  // bytes for pixels, 64,000 for rows and a fixed 2,097,152 to the file's own size.
  return file_bytes + uint64_t(width) * uint64_t(height) * 4 + uint64_t(width) * 64 +
         (uint64_t{2} << 20);
}

// Frees libwebp's own output (none is made with external memory, but the call is cheap).
struct OutputFree {
  WebPDecBuffer* buffer;
  ~OutputFree() { WebPFreeDecBuffer(buffer); }
};

}  // namespace

int DecodeWebpBytesTo(std::span<const uint8_t> data, const std::string& name,
                      const WebpDecodeOptions& options, PixelSink& sink, JpegFacts* facts,
                      std::string& message) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return Failed(name, "libwebp version mismatch", message);
  VP8StatusCode status = WebPGetFeatures(data.data(), data.size(), &config.input);
  if (status != VP8_STATUS_OK) return Failed(name, Reason(status), message);
  if (config.input.has_animation) return Failed(name, "an animation, not a still picture", message);
  const int width = config.input.width, height = config.input.height;
  // With sides capped at 16384 a row takes at most 65536 bytes, so the stride below fits libwebp's
  // int.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    return Failed(name, "Invalid image size", message);
  }
  int denom = 1;
  if (options.min_width > 0 || options.min_height > 0) {
    // A 4000 x 3000 picture with minimums 900 x 600 gets 4: 1000 x 750 still covers them, 500 x
    // 375 would not.
    denom = PickJpegScaleDenom(width, height, options.min_width, options.min_height);
  }
  const ImageSize out = JpegScaledSize(width, height, denom);
  if (facts != nullptr) *facts = {width, height, denom};
  sink.Expect({width, height, WorkingBytes(data.size(), width, height)});
  PixelRequest request = sink.Provide(out.width, out.height);
  // Without a buffer the sink's own code goes back to the caller unchanged, before anything is
  // decoded.
  if (request.pixels == nullptr) {
    if (request.code == -2) message = kNotEnoughMemory;
    return request.code;
  }

  // Straight into the buffer, bottom row first.
  const size_t stride = static_cast<size_t>(out.width) * 4;
  config.output.colorspace = MODE_BGRA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = request.pixels;
  config.output.u.RGBA.stride = static_cast<int>(stride);
  config.output.u.RGBA.size = stride * static_cast<size_t>(out.height);
  config.options.flip = 1;
  if (denom != 1) {
    config.options.use_scaling = 1;
    config.options.scaled_width = out.width;
    config.options.scaled_height = out.height;
  }
  OutputFree output{&config.output};
  status = WebPDecode(data.data(), data.size(), &config);
  // Memory running out during the decode returns -2; other decoder errors go through Failed as -3.
  if (status == VP8_STATUS_OUT_OF_MEMORY) {
    message = kNotEnoughMemory;
    return -2;
  }
  if (status != VP8_STATUS_OK) return Failed(name, Reason(status), message);
  if (options.composite && config.input.has_alpha) {
    CompositeOver(request.pixels, size_t(out.width) * size_t(out.height), options.fill);
  }
  return 0;
}

int DecodeWebpFileTo(const std::string& path, const WebpDecodeOptions& options, PixelSink& sink,
                     JpegFacts* facts, std::string& message) {
  // The sink's limit applies up to a ceiling of 2 GiB for the compressed file.
  const uint64_t max_bytes = std::min<uint64_t>(sink.MaxBytes(), uint64_t{1} << 31);
  Result<std::vector<uint8_t>> data = ReadWholeFile(path, max_bytes);
  if (!data) {
    message = std::string(kCantOpen) + " " + data.error().message;
    return -1;
  }
  return DecodeWebpBytesTo(*data, path, options, sink, facts, message);
}

}  // namespace tamo::decode
