// TIFF decoding through libtiff's RGBA raster reader. The library's error text and the failure
// flag are held per call (libtiff's per-handle handlers), so decodes may run on any number of
// threads at once.
#pragma once

#include <string>

#include "imaging/decode/pixel_sink.h"

namespace tamo::decode {

// Decodes the first image of the file. Returns 0, -1, -2 or -3 and sets `message` on failure.
int DecodeTiffFileTo(const std::string& path, PixelSink& sink, std::string& message);

}  // namespace tamo::decode
