// The canvas a HEIF or AVIF file's primary image is composed on when it is derived from other
// images (a grid of tiles or an overlay): its own width and height, written in the derivation's
// description and not in the container's size box. libheif allocates the canvas before it
// compares it with anything, so the decoder checks it first. Reads only the boxes it needs
// (meta, pitm, iinf, iloc, idat), each bounded by its parent. Stateless; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace tamo::decode {

struct HeifCanvas {
  bool derived = false;  // the primary image is a grid or an overlay
  uint32_t width = 0, height = 0;
};

// What the file says of its primary image's canvas: not derived when the primary image is
// coded (or the file has no item boxes to tell); nothing when it is derived but its description
// cannot be read whole.
std::optional<HeifCanvas> PrimaryCanvas(std::span<const uint8_t> file);

}  // namespace tamo::decode
