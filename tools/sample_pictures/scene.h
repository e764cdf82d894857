// Procedural landscape photographs for the sample gallery: sky with sun and clouds, hazy
// mountain ridges, an optional lake with reflections, a foreground, grain and vignette.
#pragma once

#include <cstdint>
#include <vector>

namespace tamo::samples {

struct Rgb {
  float r, g, b;
};

struct SceneStyle {
  uint32_t seed;
  Rgb zenith, horizon;  // sky gradient
  Rgb sun;              // sun and glow colour
  float sun_x, sun_y;   // in picture fractions, y from the top
  float sun_size;       // radius as a fraction of the width (0: no visible disc)
  float clouds;         // 0 clear .. 1 overcast
  Rgb cloud_lit, cloud_dark;
  int ridges;       // mountain layers
  Rgb near_ridge;   // colour of the nearest ridge before haze
  float horizon_y;  // fraction of the height where the land or water begins
  bool lake;
  Rgb water;
  Rgb ground;  // foreground meadow or beach
  bool trees;  // conifer silhouettes in the foreground
  float mist;  // 0 .. 1
};

// Renders the scene into `width` x `height` RGB bytes, top row first.
std::vector<uint8_t> RenderScene(const SceneStyle& style, int width, int height);

}  // namespace tamo::samples
