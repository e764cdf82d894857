/*
 * Computes a landscape picture from a style and a size, without any input image. Layered value
 * noise, driven by the style's seed, shapes ridges, clouds, water, ground and trees, so the same
 * style and size give the same picture on each run. RenderScene first works out the ridge outlines
 * for each column, then asks the renderer for the colour of each pixel and adds vignette and
 * grain. A pixel above the horizon shows land or sky; a lake pixel looks up the same scene at a
 * mirrored position.
 */
#include "scene.h"

#include <algorithm>
#include <cmath>

namespace tamo::samples {
namespace {

// Unsigned arithmetic wraps by definition, so large products and negative coordinates still give a
// repeatable result.
uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// Uses 24 bits because a float holds these exactly; the result runs from 0 to 1, both included.
float Lattice(int x, int y, uint32_t seed) { return (Hash(x, y, seed) & 0xFFFFFF) / 16777215.0f; }

float Smooth(float t) { return t * t * (3 - 2 * t); }

// Blends the random values at the four corners of the surrounding lattice cell. Using floor
// instead of a plain cast keeps the cells even for negative coordinates, and the smoothed weights
// hide the cell borders.
float ValueNoise(float x, float y, uint32_t seed) {
  int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  float fx = Smooth(x - xi), fy = Smooth(y - yi);
  float a = Lattice(xi, yi, seed), b = Lattice(xi + 1, yi, seed);
  float c = Lattice(xi, yi + 1, seed), d = Lattice(xi + 1, yi + 1, seed);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Adds octaves of finer and weaker noise. Dividing by the summed weights keeps the result within 0
// to 1 for any number of octaves, so thresholds needn't change with it; `octaves` must be at least
// 1.
float Fbm(float x, float y, uint32_t seed, int octaves) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * ValueNoise(x, y, seed + i * 101u);
    norm += amp;
    x = x * 2.03f + 17.1f;
    y = y * 2.01f + 3.7f;
    amp *= 0.5f;
  }
  return sum / norm;
}

Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scale(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
Rgb Add(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

// Refers to the caller's style without copying it, and reads ridge_top for pixels above the
// horizon and for reflections, so the outlines must be filled in before Pixel is called.
struct Renderer {
  const SceneStyle& s;
  int w, h;
  std::vector<float> ridge_top;  // per ridge and column: the ridge's top in picture fractions

  Rgb Sky(float u, float v) const {
    float t = std::clamp(v / s.horizon_y, 0.0f, 1.0f);
    Rgb c = Mix(s.zenith, s.horizon, std::pow(t, 0.8f));
    float aspect = static_cast<float>(w) / h;
    // Scaling by the aspect ratio measures both directions in picture heights, which keeps the sun
    // round. A sun_size of 0.02 at 1600 x 1200 gives a radius of 32 pixels.
    float dx = (u - s.sun_x) * aspect, dy = v - s.sun_y;
    float d = std::sqrt(dx * dx + dy * dy);
    c = Add(c, Scale(s.sun, 0.55f * std::exp(-d * 4.0f)));
    if (s.sun_size > 0) {
      float r = s.sun_size * aspect;
      // The disc is solid up to 92 % of its radius and fades out over the rest, which avoids a
      // jagged rim.
      float disc = std::clamp((r - d) / (r * 0.08f), 0.0f, 1.0f);
      c = Mix(c, Add(s.sun, {0.25f, 0.25f, 0.2f}), disc);
    }
    if (s.clouds > 0) {
      // Clouds are flattened towards the horizon like real cloud decks.
      float stretch = 1.0f + 3.0f * t;
      float n = Fbm(u * 3.0f, v * 7.0f * stretch, s.seed + 7, 6);
      // More clouds lower the noise threshold. At 0.35 it is 0.515, and cover is complete from a
      // noise value of about 0.8.
      float cover = std::clamp((n - (0.62f - 0.3f * s.clouds)) * 3.5f, 0.0f, 1.0f);
      float shade = Fbm(u * 6.0f + 5, v * 12.0f * stretch, s.seed + 11, 4);
      Rgb cloud = Mix(s.cloud_lit, s.cloud_dark, std::clamp(shade * 1.4f - 0.3f, 0.0f, 1.0f));
      float glow = std::exp(-d * 3.0f);
      cloud = Add(cloud, Scale(s.sun, 0.35f * glow));
      c = Mix(c, cloud, cover * 0.9f);
    }
    return c;
  }

  // The land above the water line at (u, v), or false when the sky shows.
  bool Land(float u, float v, Rgb* out) const {
    int col = std::clamp(static_cast<int>(u * w), 0, w - 1);
    for (int k = s.ridges - 1; k >= 0; --k) {  // nearest first
      const float* tops = &ridge_top[static_cast<size_t>(k) * w];
      float top = tops[col];
      if (v < top) continue;
      // With four ridges the nearest gets 0.25 and the farthest 1; without mist that means haze of
      // about 0.09 and 0.75.
      float dist = static_cast<float>(s.ridges - k) / s.ridges;  // 1 far .. 1/n near
      float haze = std::clamp(0.05f + 0.7f * dist * dist + 0.35f * s.mist, 0.0f, 0.95f);
      // Light the flanks of a noise relief that face the sun: gullies and spurs.
      float dir = s.sun_x > u ? 1.0f : -1.0f;
      uint32_t relief = s.seed + 61 + k;
      float e = 0.003f;
      // The sideways slope of the relief, taken from two samples around u. Multiplied by `dir`, it
      // brightens slopes turned to the sun and darkens the others.
      float gx =
          Fbm((u + e) * 14.0f, v * 9.0f, relief, 5) - Fbm((u - e) * 14.0f, v * 9.0f, relief, 5);
      float light = std::clamp(0.9f + 9.0f * gx * dir, 0.5f, 1.3f);
      float strata = Fbm(u * 30.0f, v * 120.0f, s.seed + 31 + k, 5);
      float depth = std::clamp((v - top) * 6.0f, 0.0f, 1.0f);
      Rgb rock = Scale(s.near_ridge, (0.7f + 0.5f * strata) * light * (1.0f - 0.25f * depth));
      *out = Mix(rock, s.horizon, haze);
      return true;
    }
    return false;
  }

  Rgb Above(float u, float v) const {
    Rgb c;
    if (Land(u, v, &c)) return c;
    return Sky(u, v);
  }

  Rgb Pixel(int x, int y) const {
    float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
    Rgb c;
    float hz = s.horizon_y;
    if (v < hz) {
      c = Above(u, v);
    } else if (s.lake && v < hz + (1 - hz) * 0.72f) {
      // Mirror the scene with ripples that grow towards the viewer.
      float depth = (v - hz) / (1 - hz);
      float ripple = (Fbm(u * 8.0f, v * 180.0f, s.seed + 3, 3) - 0.5f) * 0.03f * (0.2f + depth);
      // Without ripples this is a plain mirror: with the horizon at 0.58, v = 0.68 looks up 0.48.
      float mv = hz - (v - hz) * (1.0f + ripple * 4);
      // The clamps keep the lookup inside the picture and just above the water line.
      Rgb refl = Above(std::clamp(u + ripple, 0.0f, 0.999f), std::clamp(mv, 0.0f, hz - 1e-4f));
      float fresnel = 0.55f + 0.35f * (1 - depth);
      c = Mix(s.water, refl, fresnel);
      float sparkle = Fbm(u * 60.0f, v * 400.0f, s.seed + 5, 2);
      float near_sun = std::exp(-std::fabs(u - s.sun_x) * 9.0f);
      c = Add(c, Scale(s.sun, std::max(0.0f, sparkle - 0.62f) * 1.6f * near_sun));
    } else {
      float g = (v - hz) / (1 - hz);
      // Texture stretched sideways and coarser towards the viewer, for perspective.
      float scale = 1.0f / (0.15f + g);
      float tex = Fbm(u * 25.0f * scale, v * 220.0f * scale, s.seed + 41, 5);
      float patches = Fbm(u * 4.0f, v * 18.0f, s.seed + 43, 3);
      c = Scale(s.ground, (0.7f + 0.45f * tex) * (0.8f + 0.4f * patches));
      c = Scale(c, 1.05f - 0.45f * g);
      c = Mix(c, s.horizon, std::max(0.0f, (0.25f + 0.4f * s.mist) * (1 - g) * (1 - g)));
    }
    if (s.trees) {
      // A row of conifers standing on the near shore.
      float base = s.lake ? hz + (1 - hz) * 0.72f : hz + (1 - hz) * 0.35f;
      float cell = 0.035f;
      int i = static_cast<int>(u / cell);
      // The neighbouring cells are checked too, because a shifted trunk and its branches can reach
      // across the cell border.
      for (int j = i - 1; j <= i + 1; ++j) {
        float jitter = Lattice(j, 7, s.seed + 51);
        // Leaves about a quarter of the cells empty, so the row has gaps.
        if (jitter < 0.25f) continue;
        float cx = (j + 0.5f) * cell + (jitter - 0.5f) * cell * 0.6f;
        float tall = (0.12f + 0.25f * Lattice(j, 9, s.seed + 53)) * (1 - hz) * 2.2f;
        float top = base - tall;
        if (v < top || v > base + 0.02f) continue;
        float half = (v - top) / tall * cell * 0.55f;
        float edge = (Fbm(u * 300.0f, v * 300.0f, s.seed + 57, 2) - 0.5f) * cell * 0.25f;
        // The second test keeps a thin trunk where the crown tapers to nothing.
        if (std::fabs(u - cx) < half + edge || std::fabs(u - cx) < cell * 0.05f) {
          float tone = 0.06f + 0.05f * Fbm(u * 200, v * 200, s.seed + 59, 2);
          c = Mix(Rgb{tone, tone * 1.4f, tone * 1.1f}, s.horizon, 0.12f + 0.3f * s.mist);
          break;
        }
      }
    }
    return c;
  }
};

uint8_t ToByte(float v) {
  return static_cast<uint8_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f));
}

}  // namespace

std::vector<uint8_t> RenderScene(const SceneStyle& style, int width, int height) {
  Renderer r{style, width, height, {}};
  r.ridge_top.resize(static_cast<size_t>(style.ridges) * width);
  for (int k = 0; k < style.ridges; ++k) {
    // With four ridges and the horizon at 0.58, base heights run from 0.34 for the farthest to
    // 0.505 for the nearest.
    float base = style.horizon_y - 0.22f * (style.ridges - k) / style.ridges - 0.02f;
    float amp = 0.10f + 0.06f * k;
    for (int x = 0; x < width; ++x) {
      float u = static_cast<float>(x) / width;
      float n = Fbm(u * (2.5f + k * 1.5f), k * 10.0f, style.seed + 13 + k, 7);
      // Noise above 0.35 lifts the outline, since smaller values are higher up in the picture.
      float top = base - amp * (n - 0.35f) * 1.6f;
      r.ridge_top[static_cast<size_t>(k) * width + x] = std::min(top, style.horizon_y);
    }
  }
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Rgb c = r.Pixel(x, y);
      float u = (x + 0.5f) / width - 0.5f, v = (y + 0.5f) / height - 0.5f;
      // Leaves the centre unchanged and darkens towards 65 % in the corners, where u * u + v * v
      // is close to 0.5.
      float vignette = 1.0f - 0.35f * (u * u + v * v) * 2.0f;
      // Shifts the three channels of a pixel together, by about three byte levels at most, so the
      // grain has no colour.
      float grain = (Lattice(x, y, style.seed + 99) - 0.5f) * 0.025f;
      uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = ToByte(c.r * vignette + grain);
      p[1] = ToByte(c.g * vignette + grain);
      p[2] = ToByte(c.b * vignette + grain);
    }
  }
  return rgb;
}

}  // namespace tamo::samples
