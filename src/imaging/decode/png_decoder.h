// PNG decoding through libpng into bottom-up blue-green-red-alpha rows, optionally flattened
// onto a fill colour. Internal to the decoders; per-call state only, any thread.
#pragma once

#include <cstdint>
#include <string>

#include "imaging/decode/pixel_sink.h"

namespace tamo::decode {

// Returns 0, -1, -2 or -3 and sets `message` on failure. With `composite`, transparency is
// blended over `fill` (a pixel word) and every pixel gets alpha 255.
int DecodePngFileTo(const std::string& path, bool composite, uint32_t fill, PixelSink& sink,
                    std::string& message);

}  // namespace tamo::decode
