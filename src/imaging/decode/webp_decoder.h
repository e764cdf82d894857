// WebP pictures (".webp") through libwebp: lossy and lossless stills, with their alpha. libwebp
// can scale while it decodes, so a picture needed smaller is decoded at 1/2, 1/4 or 1/8 of its
// size, as JPEG pictures are. Internal to the decoders; per-call state only, any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "imaging/decode/jpeg_decoder.h"
#include "imaging/decode/pixel_sink.h"

namespace tamo::decode {

struct WebpDecodeOptions {
  bool composite = false;  // transparent parts blended over `fill` (a pixel word)
  uint32_t fill = 0;
  // When either is positive, the smallest of the scales 1/8, 1/4, 1/2 that keeps this size.
  int min_width = 0;
  int min_height = 0;
};

// Returns 0, -1, -2 or -3 and sets `message` on failure. `facts` (may be null) receives the
// picture's own size and the scale used.
int DecodeWebpFileTo(const std::string& path, const WebpDecodeOptions& options, PixelSink& sink,
                     JpegFacts* facts, std::string& message);

// The same for a file held in memory; `name` (may be empty) names it in messages.
int DecodeWebpBytesTo(std::span<const uint8_t> data, const std::string& name,
                      const WebpDecodeOptions& options, PixelSink& sink, JpegFacts* facts,
                      std::string& message);

}  // namespace tamo::decode
