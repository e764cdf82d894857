// JPEG decoding through libjpeg-turbo, straight into bottom-up 4-byte rows. CMYK and YCCK
// files are decoded as CMYK and converted afterwards (Adobe files store inverted values).
// Internal to the decoders; each call owns all its state, so any thread may call.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "imaging/decode/image_loader.h"
#include "imaging/decode/pixel_sink.h"

namespace tamo::decode {

// The picture's size before scaling and the scale used.
struct JpegFacts {
  int source_width = 0;
  int source_height = 0;
  int scale_denom = 1;
};

// Decodes the file at `path`; the sink sees the scaled size. Returns 0, -1, -2 or -3 and sets
// `message` on failure.
int DecodeJpegFileTo(const std::string& path, const JpegDecodeOptions& options, PixelSink& sink,
                     JpegFacts* facts, std::string& message);

// Decodes a complete stream held in memory as RGB, without CMYK handling. Returns 0, -2 or -3.
int DecodeJpegBytesTo(std::span<const uint8_t> encoded, const JpegDecodeOptions& options,
                      PixelSink& sink, JpegFacts* facts, std::string& message);

}  // namespace tamo::decode
