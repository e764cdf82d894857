// The installation's button sets: each paints the eight navigation buttons (first, prev, up,
// next, last, play, pause, home) in one look.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "raster.h"

namespace painter {

struct ButtonSetDesign {
  std::string_view name;
  int width, height;
  // Paints button `slot` (0 first … 7 home) onto a fresh canvas of the set's size.
  void (*paint)(Canvas& canvas, int slot);
  // 0xRRGGBB of the page the set is made for, or 0: edges are then cut at half coverage.
  unsigned matte;
};

const std::vector<ButtonSetDesign>& Designs();

}  // namespace painter
