// GIF decoding through giflib: every image of the file is painted, in order and in its own
// colours, onto one canvas of the logical screen's size; the transparent index is the one a
// graphic control extension right after the screen descriptor names. Internal to the
// decoders; per-call state only, any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "imaging/decode/pixel_sink.h"

namespace tamo::decode {

// Returns 0, -1, -2 or -3 and sets `message` on failure. Transparent pixels are 0, or `fill`
// (a pixel word) with `composite`.
int DecodeGifFileTo(const std::string& path, bool composite, uint32_t fill, PixelSink& sink,
                    std::string& message);

// The same for a GIF file held in memory.
int DecodeGifBytesTo(std::span<const uint8_t> data, bool composite, uint32_t fill, PixelSink& sink,
                     std::string& message);

}  // namespace tamo::decode
