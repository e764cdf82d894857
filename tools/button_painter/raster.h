// A tiny anti-aliasing painter for the installation's button pictures: shapes are signed
// distance functions (negative inside) in pixel coordinates with y growing downwards, and each
// layer is blended onto an RGBA canvas by its coverage, measured with 8 x 8 samples per pixel.
#pragma once

#include <functional>
#include <vector>

namespace painter {

struct Vec {
  float x = 0, y = 0;
};

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;  // 0..1, not premultiplied
};

// Colour from 0xRRGGBB.
Rgba Hex(unsigned rgb, float alpha = 1.0f);
Rgba Mix(const Rgba& a, const Rgba& b, float t);

using Shape = std::function<float(Vec)>;
using Paint = std::function<Rgba(Vec)>;

Shape Circle(Vec centre, float radius);
// Axis-aligned box from `min` to `max` with rounded corners of `radius`.
Shape RoundBox(Vec min, Vec max, float radius);
// A convex polygon, corners in either winding order.
Shape Polygon(std::vector<Vec> corners);
// A line through `points` stroked `width` wide with round joins and caps.
Shape Stroke(std::vector<Vec> points, float width);

Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
// The band of `width` straddling the shape's edge, inside it.
Shape Ring(Shape a, float width);
Shape Translate(Shape a, Vec by);

Paint Solid(Rgba c);
// Top-to-bottom gradient between rows y0 and y1.
Paint VerticalGradient(Rgba top, Rgba bottom, float y0, float y1);

class Canvas {
 public:
  Canvas(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  // Blends `paint` over the canvas wherever `shape` covers a pixel.
  void Fill(const Shape& shape, const Paint& paint);
  const Rgba& At(int x, int y) const { return px_[static_cast<size_t>(y) * width_ + x]; }

 private:
  int width_, height_;
  std::vector<Rgba> px_;
};

}  // namespace painter
