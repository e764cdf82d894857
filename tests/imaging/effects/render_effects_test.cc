/*
 * Feeds RenderEffects small pictures of random colours and checks the stages it leaves in the
 * EffectState: the framed picture, the composite with its shadow, the trim rectangle, the preview
 * canvas and the JPEG measurement. Each rendering starts with MakeEffectState, then gets its
 * resized picture, then runs; a previous state may be passed in for reuse. Expected positions are
 * worked out from the frame being centred in the composite.
 */
#include "imaging/effects/render_effects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

namespace tamo {
namespace {

// A resized picture as the resize stage leaves it: opaque, here with random colours.
ImageBuffer Picture(int w, int h, unsigned seed = 7) {
  // The fixed seed makes equal sizes give equal pictures, which the comparisons between separate
  // renderings rely on. Allocation is checked with EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  ImageBuffer img;
  EXPECT_TRUE(img.Allocate(w, h));
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.At(x, y) = 0xFF000000u | (rng() & 0xFFFFFF);
  return img;
}

// Monochrome is off so that picture pixels can be compared with the source unchanged.
EffectValues Colourful() {
  EffectValues v = DefaultEffectSettings().normal;
  v.mono_enabled = 0;
  return v;
}

EffectState Render(const EffectValues& v, int w = 120, int h = 100) {
  EffectState s = MakeEffectState(v, 80);
  s.resized = Picture(w, h);
  EXPECT_TRUE(RenderEffects(s, nullptr));
  return s;
}

uint32_t Top(const ImageBuffer& img, int x, int y) { return img.RowFromTop(y)[x]; }

TEST(RenderEffectsTest, DefaultSettingsFrameShadowAndTrim) {
  EffectValues v = Colourful();
  EffectState s = Render(v);
  const uint32_t bg = BackgroundPixelWord(v);
  EXPECT_EQ(bg, 0x00ECECF2u);
  ASSERT_EQ(s.framed.width(), 122);
  ASSERT_EQ(s.framed.height(), 102);
  EXPECT_EQ(s.shadow_rx, 9);
  EXPECT_EQ(s.shadow_ry, 9);
  // Frame, the blur radius of 9 on both sides, and the shift of 3 on both sides: 122 + 18 + 6 =
  // 146. Counting the shift twice keeps the frame centred.
  ASSERT_EQ(s.composite.width(), 122 + 18 + 6);
  ASSERT_EQ(s.composite.height(), 102 + 18 + 6);
  // The shadow reaches 9 - 3 pixels left of and above the frame, 9 + 3 right and below.
  EXPECT_EQ(s.trimmed.width, 6 + 122 + 12);
  EXPECT_EQ(s.trimmed.height, 6 + 102 + 12);
  // (146 - 122) / 2 = 12 is the frame's left edge; the trim starts at 6, dropping columns the
  // shadow does not reach.
  int fx = (s.composite.width() - 122) / 2, fy = (s.composite.height() - 102) / 2;
  EXPECT_EQ(fx - s.trimmed.x, 6);
  EXPECT_EQ(fy - s.trimmed.y, 6);

  // One-pixel border in the border colour (alpha 254) along the straight edges; the picture
  // inside unchanged; the corners cut round.
  const uint32_t border = 0xFEEBEBF2u;
  // From 12 to 109 the edge is clear of the rounded corners.
  for (int x = 12; x < 110; ++x) {
    ASSERT_EQ(Top(s.composite, fx + x, fy), border) << x;
    ASSERT_EQ(Top(s.composite, fx + x, fy + 101), border) << x;
  }
  for (int y = 12; y < 90; ++y) ASSERT_EQ(Top(s.composite, fx, fy + y), border) << y;
  for (int y = 12; y < 90; ++y)
    for (int x = 12; x < 110; ++x)
      ASSERT_EQ(Top(s.composite, fx + 1 + x, fy + 1 + y), Top(s.resized, x, y));
  EXPECT_EQ(Top(s.framed, 0, 0) >> 24, 0u);
  EXPECT_EQ(Top(s.framed, 1, 1) >> 24, 0u) << "radius 20 cuts into the picture's corner";
  for (int y = 0; y < 102; ++y)
    for (int x = 0; x < 122; ++x) {
      ASSERT_EQ(Top(s.framed, x, y) >> 24, Top(s.framed, 121 - x, y) >> 24);
      ASSERT_EQ(Top(s.framed, x, y) >> 24, Top(s.framed, x, 101 - y) >> 24);
    }
  // Shadow: darker than the background beside the frame, alpha 0; background beyond it.
  uint32_t right_of_frame = Top(s.composite, fx + 122 + 2, fy + 51);
  EXPECT_EQ(right_of_frame >> 24, 0u);
  EXPECT_LT(right_of_frame & 0xFF, bg & 0xFF);
  EXPECT_EQ(Top(s.composite, 0, 0), bg);

  // The preview canvas tells the kinds of pixels by alpha.
  ASSERT_EQ(s.preview.width(), 300);
  ASSERT_EQ(s.preview.height(), 200);
  long picture = 0, frame = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      uint32_t a = Top(s.preview, x, y) >> 24;
      picture += a == 255;
      frame += a == 254;
    }
  // Between 11880 and 12000: the corners may take up to about 30 picture pixels each, and some
  // must be lost.
  EXPECT_GT(picture, 120 * 100 - 4 * 30);
  EXPECT_LT(picture, 120 * 100);
  EXPECT_GT(frame, 2 * (120 + 100) - 40);
  EXPECT_EQ(s.jpeg_bytes, -1);
}

TEST(RenderEffectsTest, NoShadowNoBorderLosesTopRowAndLeftColumn) {
  EffectValues v = Colourful();
  v.shadow_enabled = 0;
  v.border_enabled = 0;
  EffectState s = Render(v, 40, 30);
  ASSERT_EQ(s.composite.width(), 40);
  ASSERT_EQ(s.composite.height(), 30);
  EXPECT_EQ(s.trimmed.x, 1);
  EXPECT_EQ(s.trimmed.y, 1);
  EXPECT_EQ(s.trimmed.width, 39);
  EXPECT_EQ(s.trimmed.height, 29);
  ImageBuffer cut = CutOut(s.composite, s.trimmed);
  for (int y = 0; y < 29; ++y)
    for (int x = 0; x < 39; ++x) ASSERT_EQ(Top(cut, x, y), Top(s.resized, x + 1, y + 1));
}

TEST(RenderEffectsTest, TinyBlurLeavesAHardSilhouette) {
  for (float blur : {0.0f, 0.05f}) {
    EffectValues v = Colourful();
    v.blur_level = blur;
    v.border_enabled = 0;
    v.shadow_shift = 4;
    EffectState s = Render(v, 30, 20);
    const uint32_t bg = BackgroundPixelWord(v);
    EXPECT_EQ(s.shadow_rx, 1);
    // Composite (30 + 2 + 8) x (20 + 2 + 8); the silhouette sits 4 right, 4 down of the picture.
    ASSERT_EQ(s.composite.width(), 40);
    long black = 0;
    for (int y = 0; y < s.composite.height(); ++y)
      for (int x = 0; x < s.composite.width(); ++x) {
        uint32_t p = Top(s.composite, x, y);
        // Only background, solid black or picture may occur; a grey would mean the shadow was
        // still blurred.
        ASSERT_TRUE(p == bg || p == 0 || (p >> 24) == 255) << blur << " " << x << "," << y;
        black += p == 0;
      }
    // Opaque picture pixels at (6, 6)..(34, 24); their silhouette at (10, 10)..(38, 28),
    // hidden where the two overlap.
    EXPECT_EQ(black, 29 * 19 - 25 * 15) << blur;
  }
}

TEST(RenderEffectsTest, NegativeShiftCastsTheShadowLeft) {
  EffectValues v = Colourful();
  v.shadow_shift = -3;
  EffectState s = Render(v);
  int fx = (s.composite.width() - 122) / 2;
  // The shadow reaches 9 + 3 = 12 to the left and 9 - 3 = 6 to the right; the frame itself stays
  // centred.
  EXPECT_EQ(fx - s.trimmed.x, 12);
  EXPECT_EQ(s.trimmed.x + s.trimmed.width - (fx + 122), 6);
}

TEST(RenderEffectsTest, JpegPreviewMeasuresAndShowsTheCompression) {
  EffectValues v = Colourful();
  EffectState plain = Render(v);
  EffectState s = MakeEffectState(v, 30);
  s.resized = Picture(120, 100);
  // Has to be set before rendering; plain leaves it off and so serves as the uncompressed
  // reference.
  s.jpeg_preview = true;
  ASSERT_TRUE(RenderEffects(s, nullptr));
  EXPECT_GT(s.jpeg_bytes, 500);
  long changed = 0;
  for (int y = 0; y < s.composite.height(); ++y)
    for (int x = 0; x < s.composite.width(); ++x) {
      uint32_t a = Top(s.composite, x, y), b = Top(plain.composite, x, y);
      ASSERT_EQ(a >> 24, b >> 24) << "alpha classes survive";
      changed += a != b;
    }
  EXPECT_GT(changed, 1000) << "random pixels at quality 30 come back altered";
}

TEST(RenderEffectsTest, PreviewReuseGivesTheSameResultAsAFreshRendering) {
  EffectValues v = Colourful();
  // The steps add up, since each one edits the same v; together they touch colours, blur, frame
  // and shadow, so different stages have to be redone.
  std::vector<std::function<void(EffectValues&)>> steps = {
      [](EffectValues&) {},
      [](EffectValues& v) { v.mono_enabled = 1; },
      [](EffectValues& v) { v.border_color = 0x2040F0; },
      [](EffectValues& v) { v.light_enabled = 1, v.brightness = 30; },
      [](EffectValues& v) { v.blur_level = 2.5f; },
      [](EffectValues& v) { v.background_color = 0x101010; },
      [](EffectValues& v) { v.corner_radius = 6, v.border_width = 3; },
      [](EffectValues& v) { v.shadow_enabled = 0; },
      [](EffectValues& v) { v.shadow_enabled = 1, v.mono_hue = 200; },
  };
  EffectState previous;
  bool first = true;
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i](v);
    EffectState cached = MakeEffectState(v, 80);
    cached.resized = Picture(60, 40);
    ASSERT_TRUE(RenderEffects(cached, first ? nullptr : &previous));
    EffectState fresh = Render(v, 60, 40);
    ASSERT_EQ(cached.preview.pixel_bytes(), fresh.preview.pixel_bytes());
    EXPECT_EQ(std::memcmp(cached.preview.data(), fresh.preview.data(), fresh.preview.pixel_bytes()),
              0)
        << "step " << i;
    // The next step inherits from the reused rendering, not the fresh one, so an error that only
    // builds up over several reuses would also show.
    previous = std::move(cached);
    first = false;
  }
}

}  // namespace
}  // namespace tamo
