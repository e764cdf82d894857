// The JPEG quality preview: encodes a picture in memory at a quality and decodes it back, so
// the editors can show the compression artefacts and the file size the setting gives. No shared
// state: any thread may call.
#pragma once

#include "imaging/image_buffer.h"

namespace tamo {

struct JpegQualityMeasure {
  int bytes = -3;       // the encoded size, or -3 when encoding failed
  ImageBuffer decoded;  // the picture after the round trip; empty on failure
};

// Encodes `image` at `quality` into a block of width x height + 10000 bytes and decodes the
// result into a buffer of the same size.
// Requires: image not empty.
JpegQualityMeasure MeasureJpegQuality(const ImageBuffer& image, int quality);

}  // namespace tamo
