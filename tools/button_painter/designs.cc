#include "designs.h"

#include <cmath>

namespace painter {

namespace {

// The glyph of each slot inside a box of half-size `s` around `c`, with strokes `t` wide.
Shape Glyph(int slot, Vec c, float s, float t) {
  auto at = [&](float x, float y) { return Vec{c.x + x * s, c.y + y * s}; };
  auto chevron = [&](float dx, float dir) {
    return Stroke(
        {at(dx - 0.22f * dir, -0.55f), at(dx + 0.28f * dir, 0), at(dx - 0.22f * dir, 0.55f)}, t);
  };
  auto bar = [&](float x) { return RoundBox(at(x - 0.1f, -0.58f), at(x + 0.1f, 0.58f), t * 0.2f); };
  switch (slot) {
    case 0:  // first: bar and chevron to the left
      return Union(bar(-0.56f), chevron(0.22f, -1));
    case 1:  // prev
      return chevron(-0.05f, -1);
    case 2:  // up, to the index
      return Stroke({at(-0.55f, 0.25f), at(0, -0.27f), at(0.55f, 0.25f)}, t);
    case 3:  // next
      return chevron(0.05f, 1);
    case 4:  // last
      return Union(bar(0.56f), chevron(-0.22f, 1));
    case 5:  // play: a solid triangle, nudged right to look centred
      return Polygon({at(-0.42f, -0.62f), at(0.62f, 0), at(-0.42f, 0.62f)});
    case 6:  // pause
      return Union(RoundBox(at(-0.48f, -0.58f), at(-0.12f, 0.58f), t * 0.15f),
                   RoundBox(at(0.12f, -0.58f), at(0.48f, 0.58f), t * 0.15f));
    default: {  // home: roof, walls and a door
      Shape roof = Polygon({at(-0.72f, -0.02f), at(0, -0.68f), at(0.72f, -0.02f)});
      Shape walls = RoundBox(at(-0.46f, -0.1f), at(0.46f, 0.62f), 0.4f);
      Shape door = RoundBox(at(-0.15f, 0.2f), at(0.15f, 0.7f), 0.3f);
      return Subtract(Union(roof, walls), door);
    }
  }
}

Vec Centre(const Canvas& cv) { return {cv.width() / 2.0f, cv.height() / 2.0f}; }

// A round, glossy body with a darker rim and a light glyph that has a soft drop below it.
void GlossyCircle(Canvas& cv, int slot, unsigned top, unsigned bottom, unsigned rim, unsigned glyph,
                  float glyph_scale) {
  Vec c = Centre(cv);
  float r = cv.width() / 2.0f - 0.75f;
  Shape body = Circle(c, r);
  cv.Fill(body, Solid(Hex(rim)));
  Shape inner = Circle(c, r - 1.2f);
  cv.Fill(inner, VerticalGradient(Hex(top), Hex(bottom), c.y - r, c.y + r));
  // Gloss: a pale lens over the upper half.
  Shape lens = Intersect(inner, Circle({c.x, c.y - r * 0.9f}, r * 0.95f));
  cv.Fill(lens, VerticalGradient(Hex(0xFFFFFF, 0.45f), Hex(0xFFFFFF, 0.05f), c.y - r, c.y));
  Shape g = Glyph(slot, c, r * glyph_scale, r * 0.26f);
  cv.Fill(Translate(g, {0, 1}), Solid(Hex(0x000000, 0.3f)));
  cv.Fill(g, Solid(Hex(glyph)));
}

void PaintTamo(Canvas& cv, int slot) {
  GlossyCircle(cv, slot, 0x5C93D6, 0x23548F, 0x1B3F6B, 0xFFFFFF, 0.56f);
}

void PaintPebble(Canvas& cv, int slot) {
  GlossyCircle(cv, slot, 0x86C765, 0x3C8A2A, 0x2A621D, 0xFFFFFF, 0.56f);
}

// A rounded square in charcoal with a thin light bevel along the top.
void PaintSlate(Canvas& cv, int slot) {
  float w = static_cast<float>(cv.width()), h = static_cast<float>(cv.height());
  Shape body = RoundBox({0.5f, 0.5f}, {w - 0.5f, h - 0.5f}, 6.0f);
  cv.Fill(body, Solid(Hex(0x202328)));
  Shape inner = RoundBox({1.5f, 1.5f}, {w - 1.5f, h - 1.5f}, 5.0f);
  cv.Fill(inner, VerticalGradient(Hex(0x6A7079), Hex(0x3A3F46), 0, h));
  cv.Fill(Subtract(inner, Translate(inner, {0, 1.2f})), Solid(Hex(0xFFFFFF, 0.35f)));
  Shape g = Glyph(slot, Centre(cv), h * 0.25f, h * 0.13f);
  cv.Fill(Translate(g, {0, 1}), Solid(Hex(0x000000, 0.35f)));
  cv.Fill(g, Solid(Hex(0xF2F2F2)));
}

// A wide amber pill with a dark brown glyph.
void PaintAmber(Canvas& cv, int slot) {
  float w = static_cast<float>(cv.width()), h = static_cast<float>(cv.height());
  Shape body = RoundBox({0.5f, 0.5f}, {w - 0.5f, h - 0.5f}, h / 2 - 0.5f);
  cv.Fill(body, Solid(Hex(0x9C5410)));
  Shape inner = RoundBox({1.6f, 1.6f}, {w - 1.6f, h - 1.6f}, h / 2 - 1.6f);
  cv.Fill(inner, VerticalGradient(Hex(0xFFD27A), Hex(0xE8891F), 0, h));
  Shape g = Glyph(slot, Centre(cv), h * 0.27f, h * 0.14f);
  cv.Fill(Translate(g, {0, 1}), Solid(Hex(0xFFFFFF, 0.35f)));
  cv.Fill(g, Solid(Hex(0x4A2806)));
}

// A thin ring with the glyph inside and nothing behind it: for light pages.
void PaintRing(Canvas& cv, int slot) {
  Vec c = Centre(cv);
  float r = cv.width() / 2.0f - 0.5f;
  cv.Fill(Ring(Circle(c, r), 2.4f), Solid(Hex(0x3D4650)));
  cv.Fill(Glyph(slot, c, r * 0.5f, r * 0.22f), Solid(Hex(0x3D4650)));
}

// The glyph alone, bold, in dark grey.
void PaintArrows(Canvas& cv, int slot) {
  float s = cv.height() * 0.4f;
  cv.Fill(Glyph(slot, Centre(cv), s, s * 0.36f), Solid(Hex(0x333333)));
}

// A crimson tile with square corners and a raised bevel.
void PaintRuby(Canvas& cv, int slot) {
  float w = static_cast<float>(cv.width()), h = static_cast<float>(cv.height());
  Shape body = RoundBox({0.5f, 0.5f}, {w - 0.5f, h - 0.5f}, 2.5f);
  cv.Fill(body, Solid(Hex(0x5E0E0E)));
  Shape inner = RoundBox({1.5f, 1.5f}, {w - 1.5f, h - 1.5f}, 1.5f);
  cv.Fill(inner, VerticalGradient(Hex(0xE0504A), Hex(0x9E1B1B), 0, h));
  Shape face = RoundBox({3.0f, 3.0f}, {w - 3.0f, h - 3.0f}, 1.0f);
  cv.Fill(Subtract(inner, Translate(face, {0.8f, 0.8f})), Solid(Hex(0xFFFFFF, 0.25f)));
  cv.Fill(Subtract(inner, Translate(face, {-0.8f, -0.8f})), Solid(Hex(0x000000, 0.2f)));
  Shape g = Glyph(slot, Centre(cv), h * 0.24f, h * 0.13f);
  cv.Fill(Translate(g, {0, 1}), Solid(Hex(0x3A0606, 0.45f)));
  cv.Fill(g, Solid(Hex(0xFFF4F0)));
}

}  // namespace

const std::vector<ButtonSetDesign>& Designs() {
  static const std::vector<ButtonSetDesign> designs = {
      {"tamo", 30, 30, PaintTamo, 0},
      {"pebble", 26, 26, PaintPebble, 0},
      {"slate", 30, 30, PaintSlate, 0},
      {"amber", 40, 24, PaintAmber, 0},
      // Drawn for light pages: their soft edges are blended into a light page colour.
      {"ring", 28, 28, PaintRing, 0xF4F4F4},
      {"arrows", 24, 24, PaintArrows, 0xF4F4F4},
      {"ruby", 28, 28, PaintRuby, 0},
  };
  return designs;
}

}  // namespace painter
