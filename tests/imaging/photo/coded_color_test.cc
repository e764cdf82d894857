// HEIF and AVIF pictures whose colour is given only by nclx codes, loaded as builds, thumbnails
// and previews load them. The pictures are encoded losslessly through libheif's own encoder API:
// this Debian's heif-enc never writes an nclx box (its macOS workaround is always on), and
// avifenc is not packaged. The wide-gamut pixels are made from an sRGB original with lcms2
// profiles built here from the published primaries and curves.
#include <gtest/gtest.h>
#include <lcms2.h>
#include <libheif/heif.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/photo/photo_loader.h"

// x265 keeps a few small buffers of its encoder to the end of the process; under the leak
// checker they are its, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265.so\n"; }

namespace tamo {
namespace {

// Every picture has this size, so a row is 288 bytes of RGB and a whole picture 18432. Encode and
// MeanDeltaE index the vectors they are given on that assumption, without checking their length.
constexpr int kWidth = 96, kHeight = 64;

// Saturated colours, where the spaces differ most, and a grey ramp.
std::vector<uint8_t> SrgbOriginal() {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Dividing by the last index makes both ramps end exactly at 255: x = 95 gives 95 * 255 / 95
      // = 255, and x = 48 gives 12240 / 95 = 128 after truncation. The first coloured row, y = 8,
      // starts green at 2040 / 63 = 32.
      const int a = x * 255 / (kWidth - 1), b = y * 255 / (kHeight - 1);
      if (y < 8) {
        rgb.insert(rgb.end(), {uint8_t(a), uint8_t(a), uint8_t(a)});
      } else {
        rgb.insert(rgb.end(), {uint8_t(a), uint8_t(b), uint8_t(255 - a)});
      }
    }
  }
  return rgb;
}

// A matrix-and-curves profile; `srgb_curve` picks sRGB's curve, else BT.709's.
cmsHPROFILE Profile(cmsCIExyYTRIPLE primaries, bool srgb_curve) {
  const cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
  // The order is that of lcms2's parametric type 4: g, a, b, c, d. It yields (a * x + b)^g from d
  // upwards and c * x below, which decodes to linear light; for sRGB the two parts meet at 0.04045
  // / 12.92, about 0.0031.
  const double srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  const double bt709[5] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
  cmsToneCurve* c = cmsBuildParametricToneCurve(nullptr, 4, srgb_curve ? srgb : bt709);
  // The three channels point to one curve, so it is freed once. The profile keeps its own copy and
  // stays usable afterwards, until whoever receives it closes it.
  cmsToneCurve* curves[3] = {c, c, c};
  cmsHPROFILE p = cmsCreateRGBProfile(&d65, &primaries, curves);
  cmsFreeToneCurve(c);
  return p;
}

// Converts sRGB pixels to the space of `to` and closes `to` at the end, so a profile can be passed
// in only once.
std::vector<uint8_t> FromSrgb(const std::vector<uint8_t>& rgb, cmsHPROFILE to) {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHTRANSFORM t =
      cmsCreateTransform(srgb, TYPE_RGB_8, to, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
  std::vector<uint8_t> out(rgb.size());
  // lcms2 counts pixels, not bytes: 18432 / 3 = 6144.
  cmsDoTransform(t, rgb.data(), out.data(), static_cast<cmsUInt32Number>(rgb.size() / 3));
  cmsDeleteTransform(t);
  cmsCloseProfile(srgb);
  cmsCloseProfile(to);
  return out;
}

// Writes `rgb` losslessly as HEIC or AVIF with the nclx codes given.
::testing::AssertionResult Encode(const std::string& path, const std::vector<uint8_t>& rgb,
                                  int primaries, int transfer, bool avif) {
  heif_image* raw_image = nullptr;
  if (heif_image_create(kWidth, kHeight, heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                        &raw_image)
          .code != heif_error_Ok) {
    return ::testing::AssertionFailure() << "no image";
  }
  std::unique_ptr<heif_image, decltype(&heif_image_release)> image(raw_image, heif_image_release);
  heif_image_add_plane(image.get(), heif_channel_interleaved, kWidth, kHeight, 8);
  int stride = 0;
  uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
  // libheif chooses the stride, which may be larger than the 288 bytes of a row, so one copy of
  // the whole picture could shear it.
  for (int y = 0; y < kHeight; ++y) {
    std::copy_n(rgb.begin() + y * kWidth * 3, kWidth * 3, plane + y * stride);
  }
  std::unique_ptr<heif_color_profile_nclx, decltype(&heif_nclx_color_profile_free)> nclx(
      heif_nclx_color_profile_alloc(), heif_nclx_color_profile_free);
  // The codes only label the picture. The primaries and curve are not applied to the pixels here,
  // so the caller must pass `rgb` already in the space that the codes name.
  nclx->color_primaries = static_cast<heif_color_primaries>(primaries);
  nclx->transfer_characteristics = static_cast<heif_transfer_characteristics>(transfer);
  nclx->matrix_coefficients = heif_matrix_coefficients_RGB_GBR;  // lossless: no YCbCr
  nclx->full_range_flag = 1;
  heif_image_set_nclx_color_profile(image.get(), nclx.get());

  std::unique_ptr<heif_context, decltype(&heif_context_free)> ctx(heif_context_alloc(),
                                                                  heif_context_free);
  heif_encoder* raw_encoder = nullptr;
  if (heif_context_get_encoder_for_format(
          ctx.get(), avif ? heif_compression_AV1 : heif_compression_HEVC, &raw_encoder)
          .code != heif_error_Ok) {
    return ::testing::AssertionFailure() << "no encoder";
  }
  std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> encoder(raw_encoder,
                                                                         heif_encoder_release);
  heif_encoder_set_lossless(encoder.get(), 1);
  // Without full-resolution chroma, neighbouring pixels would share colour values, and the picture
  // would lose detail despite the lossless setting.
  heif_encoder_set_parameter(encoder.get(), "chroma", "444");
  std::unique_ptr<heif_encoding_options, decltype(&heif_encoding_options_free)> options(
      heif_encoding_options_alloc(), heif_encoding_options_free);
  // The options borrow this pointer. `nclx` is declared before them and therefore outlives them.
  // It is also the profile set on the image, so source and output agree on matrix and range.
  options->output_nclx_profile = nclx.get();
  options->macOS_compatibility_workaround_no_nclx_profile = 0;
  heif_error e =
      heif_context_encode_image(ctx.get(), image.get(), encoder.get(), options.get(), nullptr);
  if (e.code != heif_error_Ok) return ::testing::AssertionFailure() << e.message;
  e = heif_context_write_to_file(ctx.get(), path.c_str());
  if (e.code != heif_error_Ok) return ::testing::AssertionFailure() << e.message;
  return ::testing::AssertionSuccess();
}

// Mean CIE delta E between the loaded picture and the sRGB original, both taken as sRGB.
double MeanDeltaE(const ImageBuffer& image, const std::vector<uint8_t>& original) {
  // A wrong size yields a huge value, which fails the upper bounds in the tests and avoids reading
  // rows that are not there.
  if (image.width() != kWidth || image.height() != kHeight) return 1e9;
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  // The loaded pixels lie in memory as B, G, R, A and the original as R, G, B, so each needs its
  // own transform into Lab. Alpha has no part in the result.
  cmsHTRANSFORM from_bgra =
      cmsCreateTransform(srgb, TYPE_BGRA_8, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  cmsHTRANSFORM from_rgb =
      cmsCreateTransform(srgb, TYPE_RGB_8, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  std::vector<cmsCIELab> a(kWidth), b(kWidth);
  double sum = 0;
  for (int y = 0; y < kHeight; ++y) {
    // The original is stored top row first, hence RowFromTop; Row could pair different lines of
    // the two pictures.
    cmsDoTransform(from_bgra, image.RowFromTop(y), a.data(), kWidth);
    cmsDoTransform(from_rgb, original.data() + y * kWidth * 3, b.data(), kWidth);
    for (int x = 0; x < kWidth; ++x) sum += cmsDeltaE(&a[x], &b[x]);
  }
  cmsDeleteTransform(from_rgb);
  cmsDeleteTransform(from_bgra);
  cmsCloseProfile(lab);
  cmsCloseProfile(srgb);
  return sum / (kWidth * kHeight);
}

class CodedColour : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/tamo-coded-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Loads with or without conversion to sRGB. A failed load is recorded as a non-fatal failure and
  // gives an empty picture, so callers check the size before they touch rows.
  ImageBuffer Load(const std::string& path, bool convert) {
    PhotoOptions options;
    options.convert_to_srgb = convert;
    options.transforms = &transforms_;
    Result<ImageBuffer> image = LoadPhoto(path, LoadOptions{}, options);
    EXPECT_TRUE(image.ok()) << path << ": " << (image.ok() ? "" : image.error().message);
    return image.ok() ? std::move(*image) : ImageBuffer();
  }

  std::string dir_;
  ColorTransforms transforms_;
};

// Only x and y matter in these triples; lcms2 works out the luminance of each primary from the
// white point, so the 1s carry no information.
constexpr cmsCIExyYTRIPLE kP3 = {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
constexpr cmsCIExyYTRIPLE kBt2020 = {{0.708, 0.292, 1}, {0.170, 0.797, 1}, {0.131, 0.046, 1}};

TEST_F(CodedColour, WideGamutCodesAreConvertedToTheColoursOfTheSrgbOriginal) {
  const std::vector<uint8_t> original = SrgbOriginal();
  struct Case {
    const char* name;
    cmsCIExyYTRIPLE primaries;
    bool srgb_curve;
    int primaries_code, transfer_code;
    bool avif;
  };
  // Each row pairs the profile that makes the pixels with the codes that describe them, and the
  // two must agree. Transfer codes 1 and 14 name the same BT.709 curve, so both go with
  // `srgb_curve` false.
  const Case cases[] = {
      {"display_p3.heic", kP3, true, 12, 13, false},
      {"bt2020_bt709.avif", kBt2020, false, 9, 1, true},
      {"bt2020_bt709.heic", kBt2020, false, 9, 14, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_ + "/" + c.name;
    // The profile is built anew for each case because FromSrgb closes it.
    ASSERT_TRUE(Encode(path, FromSrgb(original, Profile(c.primaries, c.srgb_curve)),
                       c.primaries_code, c.transfer_code, c.avif));
    const PhotoFacts facts = ReadPhotoFacts(path, {false, true});
    // Shows that the code survived encoding, so the colour differences below are measured on a
    // file that really carries it.
    EXPECT_EQ(facts.color_primaries, c.primaries_code);
    EXPECT_LT(MeanDeltaE(Load(path, true), original), 1.0);
    EXPECT_GT(MeanDeltaE(Load(path, false), original), 3.0) << "the test pictures do differ";
  }
}

// The same sRGB pixels are stored under each pair of codes. A loader that acted on the codes would
// change them, so loading with conversion on must give exactly what loading with it off gives.
TEST_F(CodedColour, SrgbUnspecifiedAndHdrCodesLeaveThePixelsAsDecoded) {
  const std::vector<uint8_t> original = SrgbOriginal();
  struct Case {
    const char* name;
    int primaries, transfer;
  };
  const Case cases[] = {
      {"srgb.heic", 1, 13}, {"bt709.heic", 1, 1}, {"unspecified.heic", 2, 2},
      {"pq.heic", 9, 16},   {"hlg.avif", 9, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_ + "/" + c.name;
    ASSERT_TRUE(Encode(path, original, c.primaries, c.transfer,
                       std::string_view(c.name).ends_with(".avif")));
    const ImageBuffer converted = Load(path, true), plain = Load(path, false);
    // The heights are asserted first because the loop reads rows of both pictures, and a failed
    // load returns an empty one.
    ASSERT_EQ(converted.height(), kHeight);
    ASSERT_EQ(plain.height(), kHeight);
    for (int y = 0; y < kHeight; ++y) {
      ASSERT_TRUE(
          std::equal(plain.RowFromTop(y), plain.RowFromTop(y) + kWidth, converted.RowFromTop(y)))
          << "row " << y;
    }
    EXPECT_LT(MeanDeltaE(plain, original), 0.5);
  }
}

}  // namespace
}  // namespace tamo
