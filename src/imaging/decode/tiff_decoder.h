// TIFF decoding through libtiff's RGBA raster reader. The library's error text and the failure
// flag are held per call (libtiff's per-handle handlers), so decodes may run on any number of
// threads at once.
#pragma once

#include <string>

#include "imaging/decode/pixel_sink.h"

namespace tamo::decode {

// Whether a TIFF orientation (1-8, as EXIF numbers them) is left to the caller: the mirrored
// 1-4 come out upright, the transposed 5-8 as stored, top row of the file at the top.
inline bool TiffOrientationLeftToCaller(int orientation) {
  return orientation >= 5 && orientation <= 8;
}

// Decodes the first image of the file. Returns 0, -1, -2 or -3 and sets `message` on failure.
int DecodeTiffFileTo(const std::string& path, PixelSink& sink, std::string& message);

}  // namespace tamo::decode
