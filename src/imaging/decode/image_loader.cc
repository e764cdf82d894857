/*
 * Picks a decoder by the extension of a path and runs it into a PixelSink, which decides where the
 * pixels go. The two-call functions wrap the caller's memory in a SpanSink, while LoadImage and
 * DecodeJpeg use a BufferSink that allocates once the decoder has told it the size. File loads of
 * mixed formats pass through Dispatch and Decode; the JPEG-only entry points call their decoder
 * directly. A BufferSink gathers the demand, the reservation, the pixels and the text of a refusal
 * during one decode, and the entry point collects them afterwards.
 */
#include "imaging/decode/image_loader.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "imaging/decode/bmp_decoder.h"
#include "imaging/decode/gif_decoder.h"
#include "imaging/decode/heif_decoder.h"
#include "imaging/decode/jpeg_decoder.h"
#include "imaging/decode/memory_limit.h"
#include "imaging/decode/pixel_sink.h"
#include "imaging/decode/png_decoder.h"
#include "imaging/decode/tiff_decoder.h"
#include "imaging/decode/webp_decoder.h"
#include "platform/paths.h"

namespace tamo {
namespace {

using decode::PixelRequest;
using decode::PixelSink;
using decode::SpanSink;

constexpr char kUnsupported[] = "Unsupported format";

enum class Format { kBmp, kGif, kJpeg, kTiff, kPng, kHeif, kWebp, kUnknown };

// The extension is compared with its dot and in any letter case, so "a.JPG" gives kJpeg. The file
// itself is not opened here.
Format FormatOf(std::string_view path) {
  std::string_view ext = ExtensionOf(path);
  if (EqualsIgnoreCase(ext, ".bmp") || EqualsIgnoreCase(ext, ".dib")) return Format::kBmp;
  if (EqualsIgnoreCase(ext, ".gif")) return Format::kGif;
  if (EqualsIgnoreCase(ext, ".jpg") || EqualsIgnoreCase(ext, ".jpeg")) return Format::kJpeg;
  if (EqualsIgnoreCase(ext, ".tif") || EqualsIgnoreCase(ext, ".tiff")) return Format::kTiff;
  if (EqualsIgnoreCase(ext, ".png")) return Format::kPng;
  if (EqualsIgnoreCase(ext, ".heic") || EqualsIgnoreCase(ext, ".heif") ||
      EqualsIgnoreCase(ext, ".avif")) {
    return Format::kHeif;
  }
  if (EqualsIgnoreCase(ext, ".webp")) return Format::kWebp;
  return Format::kUnknown;
}

// scale_denom keeps its default of 1, so the picture is decoded at full size unless one of the
// minimums is positive and the decoder picks a scale itself.
JpegDecodeOptions JpegOptionsOf(const LoadOptions& options) {
  JpegDecodeOptions jpeg;
  jpeg.min_width = options.jpeg_min_width;
  jpeg.min_height = options.jpeg_min_height;
  jpeg.fast_dct = options.jpeg_fast_dct;
  jpeg.opaque = options.mode == LoadMode::kOpaque;
  return jpeg;
}

// One decode of a file into whatever the sink provides. BMP pixels are always opaque.
int Decode(const std::string& path, const LoadOptions& options, PixelSink& sink, LoadInfo* info,
           std::string& message) {
  // Only the GIF, PNG, HEIF and WebP cases pass this on. For BMP, TIFF and JPEG, kOverColor
  // decodes as kPlain does.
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
    case Format::kHeif:
      return decode::DecodeHeifFileTo(path, over_color, options.fill, sink, message);
    // WebP shares the minimum size fields and the facts record with JPEG, despite their names.
    case Format::kWebp: {
      decode::WebpDecodeOptions webp;
      webp.composite = over_color;
      webp.fill = options.fill;
      webp.min_width = options.jpeg_min_width;
      webp.min_height = options.jpeg_min_height;
      decode::JpegFacts facts;
      int code = decode::DecodeWebpFileTo(path, webp, sink, &facts, message);
      if (info != nullptr) {
        info->source_width = facts.source_width;
        info->source_height = facts.source_height;
        info->scale_denom = facts.scale_denom;
      }
      return code;
    }
    case Format::kJpeg: {
      decode::JpegFacts facts;
      int code = decode::DecodeJpegFileTo(path, JpegOptionsOf(options), sink, &facts, message);
      // Copied whatever the code is: the JPEG decoder sets its facts before it asks the sink for
      // memory, so a refused picture still reports its own size. The two-call route passes no
      // info.
      if (info != nullptr) {
        info->source_width = facts.source_width;
        info->source_height = facts.source_height;
        info->scale_denom = facts.scale_denom;
      }
      return code;
    }
    // Listed instead of a default label, so that a compiler checking switches over enums can point
    // out a format added without a case.
    case Format::kUnknown:
      break;
  }
  message = kUnsupported;
  return kLoadUnsupported;
}

// Decode, with a memory failure described: why the memory was refused (`refusal`, which the
// sink may fill during the decode) or that the system had none to give.
int Dispatch(const std::string& path, const LoadOptions& options, PixelSink& sink, LoadInfo* info,
             std::string& message, const std::string& refusal) {
  int code = Decode(path, options, sink, info, message);
  // Only the bare text is replaced. The JPEG decoder words libjpeg's own memory failures with the
  // path and a reason already, and those must not be described twice.
  if (code == kLoadNoMemory && message == decode::kNotEnoughMemory) {
    message = decode::Described(message, path, refusal.empty() ? "out of memory" : refusal);
  }
  return code;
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
  // Written on failure only; after a success the text stays empty from the clearing above.
  if (code != 0 && error != nullptr) *error = std::move(message);
  return code;
}

int TwoCallFile(const std::string& path, const LoadOptions& options, std::span<uint8_t> pixels,
                int* width, int* height, std::string* error) {
  return TwoCall(pixels, width, height, error, [&](PixelSink& sink, std::string& message) {
    const std::string too_small = "the memory given is too small for the picture";
    return Dispatch(path, options, sink, nullptr, message, too_small);
  });
}

// The test subtracts from the maximum because a + b could itself wrap. With b = 10 and a five
// below the maximum, a exceeds maximum - 10 and the result is the maximum, which Refuse words as
// uncountable.
uint64_t SaturatingAdd(uint64_t a, uint64_t b) {
  return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max()
                                                      : a + b;
}
// Compares by division for the same reason; b is tested first because it is the divisor.
uint64_t SaturatingMul(uint64_t a, uint64_t b) {
  return b != 0 && a > std::numeric_limits<uint64_t>::max() / b
             ? std::numeric_limits<uint64_t>::max()
             : a * b;
}

// The one-call form: allocates a buffer by the allocation formula once the size is known.
// What the decode needs is weighed before any memory is asked for: against the per-picture
// limit, and against the build's budget, from which it is then reserved.
class BufferSink : public PixelSink {
 public:
  // An explicit limit wins, also beside a budget. The options are kept by reference and must
  // outlive the sink.
  explicit BufferSink(const LoadOptions& options)
      : options_(options),
        max_bytes_(options.max_bytes != 0 ? options.max_bytes
                   : options.budget       ? std::numeric_limits<size_t>::max()
                                          : decode::DefaultDecodeLimit()) {}

  void Expect(const decode::DecodeDemand& demand) noexcept override { demand_ = demand; }
  // The budget counts with its total, not with what is free at the moment. The HEIF decoder caps
  // its file read with this, and the JPEG decoder caps libjpeg's memory.
  uint64_t MaxBytes() const noexcept override {
    return options_.budget ? std::min<uint64_t>(max_bytes_, options_.budget->total()) : max_bytes_;
  }

  PixelRequest Provide(int width, int height) noexcept override {
    if (demand_.source_width == 0) {  // a decoder that does not scale says only the size
      demand_.source_width = width;
      demand_.source_height = height;
    }
    // A size the formula cannot give becomes the largest number, and the saturating sums keep it
    // there instead of wrapping to a small need that would pass.
    const uint64_t pixels = ImageAllocationSize(width, height).value_or(UINT64_MAX);
    const uint64_t decode = SaturatingAdd(pixels, demand_.working_bytes);
    if (decode > max_bytes_)
      return Refuse(decode, "the memory limit for one picture (", max_bytes_, ")");
    if (options_.budget) {
      // Decoding, then the caller's work on the pixels: the larger of the two is held.
      const uint64_t copies = static_cast<uint64_t>(std::max(0, options_.pixel_copies));
      // The 1 is the decoded picture itself, and negative copies count as none. With 40 MB of
      // pixels, 100 MB of working memory, 2 copies and 10 MB later, decode is 140 and after is
      // 130, so 140 MB is reserved; with 3 copies after is 170 and decides.
      const uint64_t after = SaturatingAdd(SaturatingMul(pixels, 1 + copies), options_.later_bytes);
      const uint64_t need = std::max(decode, after);
      if (!options_.budget->Reserve(need, &reservation_)) {
        return Refuse(need, "this build's memory budget of ", options_.budget->total());
      }
    }
    // Reserved first, allocated second, so memory is not taken before the budget agrees. A failure
    // here leaves the refusal empty, and Dispatch then says "out of memory". The buffer is not
    // cleared; Finish hands it out only after a success.
    if (!buffer_.Allocate(width, height, /*zero=*/false)) return {nullptr, -2};
    return {buffer_.data(), 0};
  }

  ImageBuffer& buffer() { return buffer_; }
  const std::string& refusal() const { return refusal_; }
  DecodeBudget::Reservation& reservation() { return reservation_; }

 private:
  PixelRequest Refuse(uint64_t need, const char* what, uint64_t limit,
                      const char* after = "") noexcept {
    // Building the text may itself run out of memory, and an exception leaving a noexcept function
    // would end the program. The text is given up instead, and the code is still -2.
    try {
      refusal_ = std::to_string(demand_.source_width) + " x " +
                 std::to_string(demand_.source_height) + " pixels need " +
                 (need == UINT64_MAX ? "more memory than can be counted" : ByteSizeText(need)) +
                 " to decode, more than " + what + ByteSizeText(limit) + after;
    } catch (...) {
      refusal_.clear();
    }
    return {nullptr, -2};
  }

  const LoadOptions& options_;
  size_t max_bytes_;
  decode::DecodeDemand demand_;
  ImageBuffer buffer_;
  std::string refusal_;
  DecodeBudget::Reservation reservation_;
};

// Moves the message or the buffer out, so it has to be the last use of both.
Result<ImageBuffer> Finish(int code, BufferSink& sink, std::string& message) {
  if (code != 0) return Error{std::move(message), code};
  return std::move(sink.buffer());
}

}  // namespace

bool HasImageExtension(std::string_view path) { return FormatOf(path) != Format::kUnknown; }

// Has to agree with the cases in Decode that pass the minimum size on.
bool DecodesReduced(std::string_view path) {
  const Format format = FormatOf(path);
  return format == Format::kJpeg || format == Format::kWebp;
}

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
    // The extension is not looked at, and the caller's options go through whole, so scale_denom
    // counts here when both minimums are 0.
    return decode::DecodeJpegFileTo(path, options, sink, nullptr, message);
  });
}

Result<ImageBuffer> LoadImage(const std::string& path, const LoadOptions& options, LoadInfo* info) {
  BufferSink sink(options);
  std::string message;
  LoadInfo facts;
  // The refusal is still empty at this point. Dispatch takes it by reference and reads it after
  // the decode, so a copy made here would lose the reason.
  int code = Dispatch(path, options, sink, &facts, message, sink.refusal());
  // Formats other than JPEG and WebP leave the facts unset. They are not decoded at a reduced
  // scale, so the buffer's size is the picture's own; it must be read before Finish moves the
  // buffer away.
  if (code == 0 && facts.source_width == 0) {
    facts.source_width = sink.buffer().width();
    facts.source_height = sink.buffer().height();
    facts.scale_denom = 1;
  }
  if (info != nullptr) {
    *info = std::move(facts);
    // Comes after the assignment of the facts, which replaces the whole record and would overwrite
    // the reservation. After a failure the reservation stays with the sink.
    if (code == 0) info->reservation = std::move(sink.reservation());
  }
  return Finish(code, sink, message);
}

Result<ImageBuffer> DecodeJpeg(std::span<const uint8_t> encoded, const LoadOptions& options,
                               LoadInfo* info) {
  BufferSink sink(options);
  std::string message;
  decode::JpegFacts facts;
  int code = decode::DecodeJpegBytesTo(encoded, JpegOptionsOf(options), sink, &facts, message);
  // Dispatch is not involved, so the reason for a refusal is added here, with an empty name since
  // there is no path. Without a refusal the plain text stands.
  if (code == kLoadNoMemory && message == decode::kNotEnoughMemory && !sink.refusal().empty()) {
    message = decode::Described(message, "", sink.refusal());
  }
  if (info != nullptr) {
    info->source_width = facts.source_width;
    info->source_height = facts.source_height;
    info->scale_denom = facts.scale_denom;
    if (code == 0) info->reservation = std::move(sink.reservation());
  }
  return Finish(code, sink, message);
}

}  // namespace tamo
