// Shared by the decoders whose libraries give top-down red-green-blue-alpha or blue-green-red-
// alpha rows: the copy into the buffer's bottom-up blue-green-red-alpha form, and the blend of
// transparent pixels onto a fill colour. Internal to the decoders; stateless, any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tamo::decode {

// Copies `height` rows of `width` pixels, top row first, `stride` bytes apart, red first in
// each pixel, into bottom-up blue-green-red-alpha memory of exactly width * 4 bytes a row.
inline void CopyRgbaRowsFlipped(const uint8_t* rgba, int stride, int width, int height,
                                uint8_t* out) {
  const size_t row_bytes = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = rgba + static_cast<ptrdiff_t>(y) * stride;
    uint8_t* o = out + static_cast<size_t>(height - 1 - y) * row_bytes;
    for (int x = 0; x < width; ++x, in += 4, o += 4) {
      o[0] = in[2];
      o[1] = in[1];
      o[2] = in[0];
      o[3] = in[3];
    }
  }
}

// Blends every pixel of blue-green-red-alpha memory over `fill` (a pixel word 0xAARRGGBB) and
// makes it opaque.
inline void CompositeOver(uint8_t* pixels, size_t count, uint32_t fill) {
  const unsigned back[3] = {fill & 0xFF, (fill >> 8) & 0xFF, (fill >> 16) & 0xFF};
  for (size_t i = 0; i < count; ++i, pixels += 4) {
    const unsigned a = pixels[3];
    if (a != 255) {
      for (int c = 0; c < 3; ++c) {
        pixels[c] = static_cast<uint8_t>((pixels[c] * a + back[c] * (255 - a) + 127) / 255);
      }
    }
    pixels[3] = 255;
  }
}

}  // namespace tamo::decode
