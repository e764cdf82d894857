/*
 * Builds pictures from closures: shape functions return a signed distance for a point, and
 * combinators wrap them into new shapes without drawing anything. Canvas::Fill does the work,
 * evaluating the finished shape at 64 points per pixel and blending the paint by the share of
 * points inside. Fill looks only at the sign of the distance, while Ring also depends on its size.
 * Closures hold copies of their operands, so temporaries can be passed freely.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace painter {

Rgba Hex(unsigned rgb, float alpha) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
          alpha};
}

Rgba Mix(const Rgba& a, const Rgba& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

static float Length(Vec v) { return std::sqrt(v.x * v.x + v.y * v.y); }

Shape Circle(Vec c, float radius) {
  return [=](Vec p) { return Length({p.x - c.x, p.y - c.y}) - radius; };
}

// Measures the distance to a box shrunk by the radius, then subtracts the radius to grow it back
// with round corners. For a box from (0,0) to (10,10) with radius 2, half is 3; at (5,1) qx is -3
// and qy is 1, giving 1 - 2 = -1, one pixel inside.
Shape RoundBox(Vec min, Vec max, float radius) {
  Vec centre{(min.x + max.x) / 2, (min.y + max.y) / 2};
  Vec half{(max.x - min.x) / 2 - radius, (max.y - min.y) / 2 - radius};
  return [=](Vec p) {
    float qx = std::abs(p.x - centre.x) - half.x;
    float qy = std::abs(p.y - centre.y) - half.y;
    float outside = Length({std::max(qx, 0.0f), std::max(qy, 0.0f)});
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
  };
}

Shape Polygon(std::vector<Vec> corners) {
  // Orient counter-clockwise in y-down coordinates so every edge has the inside on one side.
  float area = 0;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Vec& a = corners[i];
    const Vec& b = corners[(i + 1) % corners.size()];
    area += a.x * b.y - b.x * a.y;
  }
  if (area < 0) std::reverse(corners.begin(), corners.end());
  return [corners = std::move(corners)](Vec p) {
    float best = std::numeric_limits<float>::max();
    bool inside = true;
    for (size_t i = 0; i < corners.size(); ++i) {
      Vec a = corners[i], b = corners[(i + 1) % corners.size()];
      Vec e{b.x - a.x, b.y - a.y}, w{p.x - a.x, p.y - a.y};
      // Projects the point onto the edge and clamps to its ends. The squared edge length is the
      // divisor, so neighbouring corners must differ.
      float t = std::clamp((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y), 0.0f, 1.0f);
      best = std::min(best, Length({w.x - e.x * t, w.y - e.y * t}));
      // A negative cross product puts the point on the outer side of this edge. Being inside every
      // edge means being inside the shape only when it is convex.
      if (e.x * w.y - e.y * w.x < 0) inside = false;
    }
    return inside ? -best : best;
  };
}

Shape Stroke(std::vector<Vec> points, float width) {
  return [points = std::move(points), half = width / 2](Vec p) {
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      Vec a = points[i], b = points[i + 1];
      Vec e{b.x - a.x, b.y - a.y}, w{p.x - a.x, p.y - a.y};
      float t = std::clamp((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y), 0.0f, 1.0f);
      best = std::min(best, Length({w.x - e.x * t, w.y - e.y * t}));
    }
    return best - half;
  };
}

Shape Union(Shape a, Shape b) {
  return [=](Vec p) { return std::min(a(p), b(p)); };
}
Shape Subtract(Shape a, Shape b) {
  return [=](Vec p) { return std::max(a(p), -b(p)); };
}
Shape Intersect(Shape a, Shape b) {
  return [=](Vec p) { return std::max(a(p), b(p)); };
}
Shape Ring(Shape a, float width) {
  return [=](Vec p) {
    float d = a(p);
    // Negative only where d lies between -width and 0. With width 2.4, d = -1 gives -1 (in the
    // band) and d = -3 gives 0.6 (in the hole).
    return std::max(d, -d - width);
  };
}
Shape Translate(Shape a, Vec by) {
  // Moving the shape by an offset means sampling it at the point moved back by that offset.
  return [=](Vec p) { return a({p.x - by.x, p.y - by.y}); };
}

Paint Solid(Rgba c) {
  return [=](Vec) { return c; };
}
Paint VerticalGradient(Rgba top, Rgba bottom, float y0, float y1) {
  // Rows beyond y0 or y1 take the nearest end colour; the two must differ, as their difference is
  // the divisor.
  return [=](Vec p) { return Mix(top, bottom, std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), px_(static_cast<size_t>(width) * height) {}

void Canvas::Fill(const Shape& shape, const Paint& paint) {
  constexpr int kSamples = 8;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          Vec p{x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples};
          if (shape(p) < 0) ++hits;
        }
      }
      if (hits == 0) continue;
      Rgba src = paint({x + 0.5f, y + 0.5f});
      // Coverage scales the paint's alpha: 32 of 64 hits with alpha 0.5 give 0.25.
      float a = src.a * hits / (kSamples * kSamples);
      Rgba& dst = px_[static_cast<size_t>(y) * width_ + x];
      float out_a = a + dst.a * (1 - a);
      // Nothing visible results, and blend would divide by zero.
      if (out_a <= 0) continue;
      // Colours are not premultiplied, so each is weighted by its alpha and the sum divided by the
      // resulting alpha.
      auto blend = [&](float s, float d) { return (s * a + d * dst.a * (1 - a)) / out_a; };
      dst = {blend(src.r, dst.r), blend(src.g, dst.g), blend(src.b, dst.b), out_a};
    }
  }
}

}  // namespace painter
