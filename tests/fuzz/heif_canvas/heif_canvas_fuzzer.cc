// Fuzzes the reader of a HEIF primary image's canvas (the grid and overlay descriptions) on
// its own: the decoder asks it only about files libheif has already read.

#include <cstddef>
#include <cstdint>
#include <span>

#include "imaging/decode/heif_canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamo::decode::PrimaryCanvas(std::span<const uint8_t>(data, size));
  return 0;
}
