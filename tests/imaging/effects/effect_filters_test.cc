/*
 * Checks colour filters, a Gaussian blur and rounded-rectangle drawing against values worked out
 * in the tests. The filters and the blur change an ImageBuffer in place, so the tests keep a Clone
 * or work on one when they need the pixels from before. A pixel is four bytes, blue, green, red
 * and alpha, and the effects must leave alpha alone. The drawing functions write into plain
 * vectors, where small marker values or a mask show which pixels were covered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "imaging/effects/color_filters.h"
#include "imaging/effects/gaussian_blur.h"
#include "imaging/effects/round_rect.h"

namespace tamo {
namespace {

// A fixed seed gives the same bytes on each run. Alpha is random too, so a filter that touches it
// is noticed.
ImageBuffer RandomImage(int w, int h, unsigned seed) {
  ImageBuffer img;
  EXPECT_TRUE(img.Allocate(w, h));
  std::mt19937 rng(seed);
  for (size_t i = 0; i < img.pixel_bytes(); ++i) img.data()[i] = static_cast<uint8_t>(rng());
  return img;
}

TEST(ColorFiltersTest, MonochromeHueZeroIsTheLightness) {
  ImageBuffer img = RandomImage(64, 32, 1);
  ImageBuffer orig = img.Clone();
  ApplyMonochrome(img, 0);
  for (size_t i = 0; i < img.pixel_bytes(); i += 4) {
    const uint8_t* o = orig.data() + i;
    const uint8_t* p = img.data() + i;
    int mx = std::max({o[0], o[1], o[2]}), mn = std::min({o[0], o[1], o[2]});
    // The lightness is rounded up: a maximum of 200 and a minimum of 101 give 302 / 2 = 151.
    ASSERT_EQ(p[0], (mx + mn + 1) / 2);
    ASSERT_EQ(p[1], p[0]);
    ASSERT_EQ(p[2], p[0]);
    ASSERT_EQ(p[3], o[3]) << "alpha untouched";
  }
}

TEST(ColorFiltersTest, MonochromeTintKeepsLightnessAndTakesTheHue) {
  ImageBuffer img;
  ASSERT_TRUE(img.Allocate(1, 1));
  img.At(0, 0) = 0xFF2080C0;  // a saturated colour: r 0x20, g 0x80, b 0xC0
  ImageBuffer green = img.Clone();
  ApplyMonochrome(green, 120);
  const uint8_t* p = green.data();
  EXPECT_GT(p[1], p[0]);
  EXPECT_GT(p[1], p[2]);
  EXPECT_EQ(p[0], p[2]) << "hue 120 is pure green: blue and red equal";
  // The lightness (max + min) / 2 of the tint matches the source's within rounding.
  int l = (0xC0 + 0x20 + 1) / 2;
  EXPECT_NEAR((std::max({p[0], p[1], p[2]}) + std::min({p[0], p[1], p[2]})) / 2, l, 1);
  ImageBuffer red = img.Clone();
  // Hue 0 means plain gray, as the test above shows, so a pure red tint has to be asked for as
  // 360.
  ApplyMonochrome(red, 360);
  EXPECT_GT(red.data()[2], red.data()[1]);
}

TEST(ColorFiltersTest, BrightnessAndContrast) {
  ImageBuffer img;
  ASSERT_TRUE(img.Allocate(4, 1));
  const uint8_t in[4] = {0, 100, 250, 255};
  // The multiplication copies the gray value into the three colour bytes: 100 becomes 646464. The
  // alpha of 7F must survive.
  for (int i = 0; i < 4; ++i) img.At(i, 0) = 0x7F000000u | in[i] * 0x010101u;
  ImageBuffer plus = img.Clone();
  ApplyBrightnessContrast(plus, 10, 1.0f);
  // 250 + 10 passes 255 and has to be clamped instead of wrapping round to 4.
  const uint8_t want[4] = {10, 110, 255, 255};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(plus.At(i, 0), 0x7F000000u | want[i] * 0x010101u) << i;
  }
  ImageBuffer c2 = img.Clone();
  ApplyBrightnessContrast(c2, 0, 2.0f);  // 2 * (v - 128) + 128
  // 100 gives 2 * -28 + 128 = 72; 0 would give -128 and 250 would give 372, so both are clamped.
  const uint8_t want2[4] = {0, 72, 255, 255};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(c2.At(i, 0) & 0xFF, want2[i]) << i;
  ImageBuffer same = img.Clone();
  ApplyBrightnessContrast(same, 0, 1.0f);
  EXPECT_EQ(std::memcmp(same.data(), img.data(), img.pixel_bytes()), 0);
}

TEST(GaussianBlurTest, RadiiFollowSigma) {
  // The results fit 2 * sigma - 1, raised to at least 1 and held to the second argument: 5 gives
  // 9, 0 gives 1, and 20 gives 39 or, with a limit of 10, just 10.
  EXPECT_EQ(ShadowRadius(5.0f, 299), 9);
  EXPECT_EQ(ShadowRadius(0.0f, 299), 1);
  EXPECT_EQ(ShadowRadius(20.0f, 299), 39);
  EXPECT_EQ(ShadowRadius(20.0f, 10), 10);
}

TEST(GaussianBlurTest, TinySigmaChangesNothingAndSolidStaysSolid) {
  ImageBuffer img = RandomImage(20, 10, 2);
  ImageBuffer orig = img.Clone();
  GaussianBlur(img, 0.0f, 1, 1);
  GaussianBlur(img, 0.05f, 1, 1);
  EXPECT_EQ(std::memcmp(img.data(), orig.data(), img.pixel_bytes()), 0);

  ImageBuffer solid;
  ASSERT_TRUE(solid.Allocate(30, 25));
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 30; ++x) solid.At(x, y) = 0x11ECECF2u;
  // A flat picture must stay exact up to its borders, so weights lost to rounding or to pixels
  // outside the picture would show as darker colour.
  GaussianBlur(solid, 5.0f, 9, 9);
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(solid.At(x, y), 0x11ECECF2u);
}

TEST(GaussianBlurTest, ImpulseSpreadsSymmetricallyAndKeepsAlpha) {
  ImageBuffer img;
  ASSERT_TRUE(img.Allocate(41, 41));
  // One white pixel on black; the zeros expected further down rely on Allocate handing out cleared
  // memory. The corner pixel lies beyond the blur's reach and shows that alpha is not spread.
  img.At(20, 20) = 0x00FFFFFFu;
  img.At(0, 0) = 0x55000000u;
  GaussianBlur(img, 3.0f, 6, 6);
  EXPECT_EQ(img.At(0, 0) >> 24, 0x55u);
  int center = img.At(20, 20) & 0xFF;
  EXPECT_GT(center, 0);
  for (int d = 1; d <= 6; ++d) {
    EXPECT_EQ(img.At(20 - d, 20), img.At(20 + d, 20)) << d;
    EXPECT_EQ(img.At(20, 20 - d), img.At(20, 20 + d)) << d;
    // Rows and columns must be blurred alike, so the same distance gives the same colour in both
    // directions.
    EXPECT_EQ(img.At(20 - d, 20) & 0xFFFFFF, img.At(20, 20 - d) & 0xFFFFFF) << d;
    EXPECT_LE(img.At(20 + d, 20) & 0xFF, img.At(20 + d - 1, 20) & 0xFF);
  }
  // Column 27 is 7 pixels from the centre, one more than the radius of 6.
  EXPECT_EQ(img.At(27, 20) & 0xFFFFFF, 0u) << "nothing beyond the radius";
}

TEST(RoundRectTest, CornersAreMirrorImagesAndTheRingHasItsWidth) {
  const int w = 37, h = 24;
  for (int ring : {1, 3}) {
    std::vector<uint32_t> c(w * h, 0);
    // The ring is drawn with the value 1 and the inside with 2; 0 stays where nothing is drawn.
    DrawRoundRect(c, w, h, RoundRect{0, 0, w, h, 8.5}, ring, 1, 2);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        ASSERT_EQ(c[y * w + x], c[y * w + (w - 1 - x)]) << x << "," << y;
        ASSERT_EQ(c[y * w + x], c[(h - 1 - y) * w + x]) << x << "," << y;
      }
    }
    EXPECT_EQ(c[0], 0u) << "corner pixel lies outside";
    // The middle row crosses the straight part of the left side: with a ring of 3, columns 0 to 2
    // hold 1 and column 3 holds 2. The middle column checks the top edge in the same way.
    EXPECT_EQ(c[(h / 2) * w + 0], 1u);
    EXPECT_EQ(c[(h / 2) * w + ring - 1], 1u);
    EXPECT_EQ(c[(h / 2) * w + ring], 2u);
    EXPECT_EQ(c[0 * w + w / 2], 1u);
    EXPECT_EQ(c[ring * w + w / 2], 2u);
  }
  // Radius 0: a plain rectangle, clipped by the canvas.
  std::vector<uint32_t> c(10 * 10, 0);
  // The rectangle is one pixel larger than the canvas, so its right and bottom ring lie at index
  // 10 and are cut off; the last canvas pixel belongs to the inside.
  DrawRoundRect(c, 10, 10, RoundRect{0, 0, 11, 11, 0}, 1, 1, 2);
  EXPECT_EQ(c[0], 1u);
  EXPECT_EQ(c[9 * 10 + 9], 2u) << "the right and bottom edges fall outside";
}

TEST(RoundRectTest, MaskHasRoundedCorners) {
  std::vector<uint8_t> m(20 * 12);
  FillRoundRectMask(m, 20, 12, 8);
  EXPECT_EQ(m[0], 0);
  EXPECT_EQ(m[19], 0);
  EXPECT_EQ(m[11 * 20], 0);
  EXPECT_EQ(m[6 * 20], 255);
  EXPECT_EQ(m[10], 255);
  // Equal corners lose equally many pixels, so the number of zeros must divide by 4. This also
  // takes in the bottom right corner, which is not read directly above.
  EXPECT_EQ(std::count(m.begin(), m.end(), 0) % 4, 0) << "four equal corners";
}

}  // namespace
}  // namespace tamo
