// HEIF pictures (".heic", ".heif") and AVIF pictures (".avif") through libheif: the primary
// image, turned and cropped as the file says, at full size and 8 bits a sample. Internal to the
// decoders; per-call state only, any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "imaging/decode/pixel_sink.h"

namespace tamo::decode {

// Returns 0, -1, -2 or -3 and sets `message` on failure. Transparent parts keep their alpha,
// or are blended over `fill` (a pixel word) with `composite`.
int DecodeHeifFileTo(const std::string& path, bool composite, uint32_t fill, PixelSink& sink,
                     std::string& message);

// The same for a file held in memory; `name` (may be empty) names it in messages.
int DecodeHeifBytesTo(std::span<const uint8_t> data, const std::string& name, bool composite,
                      uint32_t fill, PixelSink& sink, std::string& message);

}  // namespace tamo::decode
