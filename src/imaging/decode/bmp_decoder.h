// Windows bitmap decoding, our own parser: core (OS/2) and info headers up to version 5,
// 1/4/8-bit palettes, RLE4 and RLE8, 16-bit 5-5-5, 5-6-5 and bit fields, 24 and 32 bits,
// bottom-up and top-down rows. Every pixel comes out with alpha 255. Internal to the decoders;
// per-call state only, any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "imaging/decode/pixel_sink.h"

namespace tamo::decode {

// Returns 0, -1 (cannot open, or not a bitmap this parser accepts), -2 or -3 (pixel data
// missing or broken) and sets `message` on failure. Only the headers are read until the sink
// asks for pixels.
int DecodeBmpFileTo(const std::string& path, PixelSink& sink, std::string& message);

// The same for a whole file held in memory.
int DecodeBmpBytesTo(std::span<const uint8_t> file, PixelSink& sink, std::string& message);

}  // namespace tamo::decode
