// Conversions to sRGB against lcms2's own general transform of the same profiles.
#include "imaging/photo/color_transforms.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace tamo {
namespace {

// Serialises a profile in two calls: the first, without a buffer, only reports the size, and the
// second fills the string. The profile stays open and remains the caller's to close.
std::string Bytes(cmsHPROFILE p) {
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(p, nullptr, &size);
  std::string b(size, '\0');
  cmsSaveProfileToMem(p, b.data(), &size);
  return b;
}

// A matrix-and-curves profile with the given white, primaries and power curve.
std::string RgbProfile(cmsCIExyY white, cmsCIExyYTRIPLE primaries, double gamma) {
  cmsToneCurve* c = cmsBuildGamma(nullptr, gamma);
  cmsToneCurve* curves[3] = {c, c, c};
  cmsHPROFILE p = cmsCreateRGBProfile(&white, &primaries, curves);
  std::string b = Bytes(p);
  cmsCloseProfile(p);
  cmsFreeToneCurve(c);
  return b;
}

ImageBuffer EveryColour() {
  ImageBuffer image;
  // 64 x 512 = 32768 pixels, so `i` ends at 32767. Red and green run through all 64 of their
  // levels, blue through its first eight, 0 to 28.
  EXPECT_TRUE(image.Allocate(64, 64 * 64 / 8));
  uint32_t i = 0;
  // A lattice of every fourth level of each channel, alpha counting along.
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x, ++i) {
      // For example, i = 4160 (x = 0, y = 65) has index 0 for red, 1 for green and 1 for blue,
      // giving 3, 5 and 4; its alpha is 4160 & 0xFF = 0x40, so the pixel is 0x40030504.
      const uint32_t r = (i & 63) * 4 + 3, g = ((i >> 6) & 63) * 4 + 1, b = ((i >> 12) & 63) * 4;
      image.Row(y)[x] = (i & 0xFF) << 24 | r << 16 | g << 8 | b;
    }
  }
  return image;
}

TEST(ColorTransformsTest, MatchesLcmsForCameraAndEditorProfilesAndKeepsAlpha) {
  ColorTransforms transforms;
  struct Case {
    const char* what;
    std::string profile;
  };
  const Case cases[] = {
      {"Adobe RGB", transforms.AdobeRgbProfileBytes()},
      {"a wide D50 space with gamma 1.8",
       RgbProfile({0.3457, 0.3585, 1.0},
                  {{0.7347, 0.2653, 1}, {0.1596, 0.8404, 1}, {0.0366, 0.0001, 1}}, 1.8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageBuffer ours = EveryColour();
    // ToSrgb works in place, so the input is cloned first, both for lcms2 to convert and for the
    // alpha check.
    const ImageBuffer source = ours.Clone();
    ASSERT_TRUE(transforms.ToSrgb(
        {reinterpret_cast<const uint8_t*>(c.profile.data()), c.profile.size()}, ours));

    cmsHPROFILE in = cmsOpenProfileFromMem(c.profile.data(), c.profile.size());
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // cmsFLAGS_NOOPTIMIZE makes lcms2 evaluate the full chain for each pixel instead of a
    // precomputed shortcut, which makes it a fit reference.
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_BGRA_8, srgb, TYPE_BGRA_8,
                                         INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
    ImageBuffer theirs = source.Clone();
    for (int y = 0; y < theirs.height(); ++y) {
      cmsDoTransform(t, theirs.Row(y), theirs.Row(y), static_cast<cmsUInt32Number>(theirs.width()));
    }
    cmsDeleteTransform(t);
    cmsCloseProfile(srgb);
    cmsCloseProfile(in);

    int worst = 0, changed = 0;
    for (int y = 0; y < ours.height(); ++y) {
      for (int x = 0; x < ours.width(); ++x) {
        const uint32_t a = ours.Row(y)[x], b = theirs.Row(y)[x];
        ASSERT_EQ(a >> 24, source.Row(y)[x] >> 24) << "alpha";
        for (int shift : {0, 8, 16}) {
          worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
        }
        // Alpha has already been found equal, so a difference here is one of colour.
        changed += a != source.Row(y)[x];
      }
    }
    // One level per channel is left for rounding. The second check needs over 16384 changed
    // pixels, so a profile that converts almost nothing cannot pass.
    EXPECT_LE(worst, 1);
    EXPECT_GT(changed, ours.width() * ours.height() / 2);
  }
}

TEST(ColorTransformsTest, UnusableProfilesLeaveThePixelsAndManyThreadsShareOneTransform) {
  ColorTransforms transforms;
  ImageBuffer image = EveryColour();
  const ImageBuffer source = image.Clone();
  const std::string junk = "not a profile at all, just bytes";
  cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
  cmsHPROFILE gray_profile = cmsCreateGrayProfile(cmsD50_xyY(), linear);
  const std::string gray = Bytes(gray_profile);  // a good profile, of no RGB picture
  cmsCloseProfile(gray_profile);
  cmsFreeToneCurve(linear);
  // The same picture goes through all three refusals, so the single comparison afterwards covers
  // them together.
  for (const std::string& p : {junk, gray, std::string()}) {
    EXPECT_FALSE(transforms.ToSrgb({reinterpret_cast<const uint8_t*>(p.data()), p.size()}, image));
  }
  EXPECT_EQ(std::memcmp(image.data(), source.data(), source.pixel_bytes()), 0);

  const std::string adobe = transforms.AdobeRgbProfileBytes();
  ImageBuffer expected = source.Clone();
  // A separate object makes the reference on one thread. `transforms` has not yet converted with
  // this profile, so the threads below also compete for its first use.
  ColorTransforms alone;
  ASSERT_TRUE(
      alone.ToSrgb({reinterpret_cast<const uint8_t*>(adobe.data()), adobe.size()}, expected));
  std::vector<ImageBuffer> copies;
  for (int i = 0; i < 8; ++i) copies.push_back(source.Clone());
  {
    // The jthreads join when this scope closes, so the comparison starts only after all eight are
    // done. `copies` must not grow meanwhile, since each thread holds a reference to an element.
    std::vector<std::jthread> threads;
    for (ImageBuffer& copy : copies) {
      threads.emplace_back([&] {
        transforms.ToSrgb({reinterpret_cast<const uint8_t*>(adobe.data()), adobe.size()}, copy);
      });
    }
  }
  for (const ImageBuffer& copy : copies) {
    EXPECT_EQ(std::memcmp(copy.data(), expected.data(), expected.pixel_bytes()), 0);
  }
}

}  // namespace
}  // namespace tamo
