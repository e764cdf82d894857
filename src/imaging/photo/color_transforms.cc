#include "imaging/photo/color_transforms.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace tamo {
namespace {

// Profiles are few in any gallery; a pathological one with thousands is bounded all the same.
constexpr size_t kMaxTransforms = 64;
// Embedded profiles are keyed by their bytes; no profile is empty.
constexpr std::string_view kAdobeKey{};

struct ProfileCloser {
  void operator()(void* p) const {
    if (p) cmsCloseProfile(p);
  }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

// Adobe RGB (1998): D65 white, its three primaries and a pure power curve of 563/256.
Profile MakeAdobeRgb(cmsContext ctx) {
  const cmsCIExyY white = {0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries = {
      {0.6400, 0.3300, 1.0}, {0.2100, 0.7100, 1.0}, {0.1500, 0.0600, 1.0}};
  cmsToneCurve* curve = cmsBuildGamma(ctx, 563.0 / 256.0);
  if (!curve) return nullptr;
  cmsToneCurve* curves[3] = {curve, curve, curve};
  Profile p(cmsCreateRGBProfileTHR(ctx, &white, &primaries, curves));
  cmsFreeToneCurve(curve);
  return p;
}

// Colour primaries by their H.273 code: red, green and blue, then the white point (x, y).
struct Primaries {
  int code;
  double rx, ry, gx, gy, bx, by, wx, wy;
};
constexpr double kD65x = 0.3127, kD65y = 0.3290;
constexpr Primaries kPrimaries[] = {
    {1, 0.640, 0.330, 0.300, 0.600, 0.150, 0.060, kD65x, kD65y},   // BT.709, sRGB
    {4, 0.670, 0.330, 0.210, 0.710, 0.140, 0.080, 0.310, 0.316},   // BT.470 M (white C)
    {5, 0.640, 0.330, 0.290, 0.600, 0.150, 0.060, kD65x, kD65y},   // BT.470 B, G
    {6, 0.630, 0.340, 0.310, 0.595, 0.155, 0.070, kD65x, kD65y},   // SMPTE 170M
    {7, 0.630, 0.340, 0.310, 0.595, 0.155, 0.070, kD65x, kD65y},   // SMPTE 240M
    {9, 0.708, 0.292, 0.170, 0.797, 0.131, 0.046, kD65x, kD65y},   // BT.2020, BT.2100
    {11, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060, 0.314, 0.351},  // DCI-P3 (DCI white)
    {12, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060, kD65x, kD65y},  // Display P3
    {22, 0.630, 0.340, 0.295, 0.605, 0.155, 0.077, kD65x, kD65y},  // EBU 3213
};

const Primaries* FindPrimaries(int code) {
  for (const Primaries& p : kPrimaries) {
    if (p.code == code) return &p;
  }
  return nullptr;
}

// The transfer curves lcms2 models as its parametric type 4: y = (a x + b)^g for x >= d, else
// c x. Unspecified is taken as sRGB's curve, which the pictures are displayed with anyway.
bool TransferParameters(int code, double out[5]) {
  switch (code) {
    case 2:   // unspecified
    case 13:  // sRGB
      out[0] = 2.4, out[1] = 1 / 1.055, out[2] = 0.055 / 1.055, out[3] = 1 / 12.92,
      out[4] = 0.04045;
      return true;
    case 1:  // BT.709 and the curves defined as it
    case 6:
    case 14:
    case 15:
      out[0] = 1 / 0.45, out[1] = 1 / 1.099, out[2] = 0.099 / 1.099, out[3] = 1 / 4.5,
      out[4] = 0.081;
      return true;
    case 4:  // gamma 2.2
    case 5:  // gamma 2.8
    case 8:  // linear
      out[0] = code == 4   ? 2.2
               : code == 5 ? 2.8
                           : 1.0,
      out[1] = 1, out[2] = 0, out[3] = 0, out[4] = 0;
      return true;
    default:  // PQ, HLG and the rest
      return false;
  }
}

Profile MakeCoded(cmsContext ctx, int color_primaries, int transfer) {
  const Primaries* p = FindPrimaries(color_primaries);
  double parameters[5];
  if (!p || !TransferParameters(transfer, parameters)) return nullptr;
  const cmsCIExyY white = {p->wx, p->wy, 1.0};
  const cmsCIExyYTRIPLE primaries = {{p->rx, p->ry, 1.0}, {p->gx, p->gy, 1.0}, {p->bx, p->by, 1.0}};
  cmsToneCurve* curve = cmsBuildParametricToneCurve(ctx, 4, parameters);
  if (!curve) return nullptr;
  cmsToneCurve* curves[3] = {curve, curve, curve};
  Profile made(cmsCreateRGBProfileTHR(ctx, &white, &primaries, curves));
  cmsFreeToneCurve(curve);
  return made;
}

// Keys of made profiles begin with a NUL and are far shorter than any ICC profile (whose
// header alone has 128 bytes), so they never meet an embedded profile's key.
std::string CodedKey(int color_primaries, int transfer) {
  return std::string(1, '\0') + "codes " + std::to_string(color_primaries) + " " +
         std::to_string(transfer);
}

}  // namespace

namespace {

// Steps of the output table over linear 0..1: fine enough that every 8-bit sRGB level near
// black has its own entries.
constexpr int kOutSteps = 16384;

// A matrix-and-curves profile (what cameras and editors embed) converted without lcms2's
// general pipeline: the curves and the 3 x 3 matrix as nine lookups and sums, and the sRGB
// encoding from a table. The same arithmetic as lcms2's colorimetric matrix-shaper path, several
// times faster. Fraction bits of the summed table entries, for rounding once at the end.
constexpr int kFractionBits = 4;

struct MatrixShaper {
  // term[o][c][i]: what input byte i of channel c (red, green, blue) adds to output channel o,
  // in output-table steps with kFractionBits more: the curve and the matrix in one lookup.
  int32_t term[3][3][256];
  uint8_t out[kOutSteps + 1];  // sRGB encoding of linear i / kOutSteps
};

bool Invert(const double a[9], double inv[9]) {
  const double det = a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) +
                     a[2] * (a[3] * a[7] - a[4] * a[6]);
  if (!(std::fabs(det) > 1e-12)) return false;
  inv[0] = (a[4] * a[8] - a[5] * a[7]) / det;
  inv[1] = (a[2] * a[7] - a[1] * a[8]) / det;
  inv[2] = (a[1] * a[5] - a[2] * a[4]) / det;
  inv[3] = (a[5] * a[6] - a[3] * a[8]) / det;
  inv[4] = (a[0] * a[8] - a[2] * a[6]) / det;
  inv[5] = (a[2] * a[3] - a[0] * a[5]) / det;
  inv[6] = (a[3] * a[7] - a[4] * a[6]) / det;
  inv[7] = (a[1] * a[6] - a[0] * a[7]) / det;
  inv[8] = (a[0] * a[4] - a[1] * a[3]) / det;
  return true;
}

// The colorants as the columns of a matrix from linear RGB to the PCS XYZ, and the curves.
bool ReadMatrixShaper(cmsHPROFILE p, double matrix[9], cmsToneCurve* curves[3]) {
  const cmsTagSignature colorants[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                        cmsSigBlueColorantTag};
  const cmsTagSignature trcs[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
  for (int c = 0; c < 3; ++c) {
    const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(p, colorants[c]));
    curves[c] = static_cast<cmsToneCurve*>(cmsReadTag(p, trcs[c]));
    if (!xyz || !curves[c]) return false;
    matrix[0 + c] = xyz->X;
    matrix[3 + c] = xyz->Y;
    matrix[6 + c] = xyz->Z;
  }
  return true;
}

std::unique_ptr<MatrixShaper> MakeMatrixShaper(cmsHPROFILE in, cmsHPROFILE srgb) {
  // Profiles with their own tables for the intent go through lcms2's full pipeline.
  if (!cmsIsMatrixShaper(in) || cmsIsCLUT(in, INTENT_PERCEPTUAL, LCMS_USED_AS_INPUT)) {
    return nullptr;
  }
  double src[9], dst[9], dst_inv[9];
  cmsToneCurve *src_curves[3], *dst_curves[3];
  if (!ReadMatrixShaper(in, src, src_curves) || !ReadMatrixShaper(srgb, dst, dst_curves) ||
      !Invert(dst, dst_inv)) {
    return nullptr;
  }
  auto ms = std::make_unique<MatrixShaper>();
  double linear[3][256];
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i) {
      linear[c][i] = cmsEvalToneCurveFloat(src_curves[c], static_cast<float>(i) / 255.0f);
    }
  }
  constexpr double kScale = double{kOutSteps} * (1 << kFractionBits);
  for (int o = 0; o < 3; ++o) {
    for (int c = 0; c < 3; ++c) {
      double m = 0;
      for (int k = 0; k < 3; ++k) m += dst_inv[3 * o + k] * src[3 * k + c];
      for (int i = 0; i < 256; ++i) {
        ms->term[o][c][i] = static_cast<int32_t>(std::lround(m * linear[c][i] * kScale));
      }
    }
  }
  // sRGB's three curves are one.
  cmsToneCurve* encode = cmsReverseToneCurveEx(4096, dst_curves[0]);
  if (!encode) return nullptr;
  for (int i = 0; i <= kOutSteps; ++i) {
    float v = cmsEvalToneCurveFloat(encode, static_cast<float>(i) / kOutSteps);
    ms->out[i] = static_cast<uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L));
  }
  cmsFreeToneCurve(encode);
  return ms;
}

void RunMatrixShaper(const MatrixShaper& ms, uint32_t* row, int width) {
  constexpr int32_t kHalf = 1 << (kFractionBits - 1);
  auto level = [&ms](int32_t sum) {
    const int32_t i = std::clamp((sum + kHalf) >> kFractionBits, 0, kOutSteps);
    return uint32_t{ms.out[i]};
  };
  for (int x = 0; x < width; ++x) {
    const uint32_t p = row[x];  // blue, green, red, alpha from the low byte up
    const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    const uint32_t R = level(ms.term[0][0][r] + ms.term[0][1][g] + ms.term[0][2][b]);
    const uint32_t G = level(ms.term[1][0][r] + ms.term[1][1][g] + ms.term[1][2][b]);
    const uint32_t B = level(ms.term[2][0][r] + ms.term[2][1][g] + ms.term[2][2][b]);
    row[x] = (p & 0xFF000000u) | R << 16 | G << 8 | B;
  }
}

}  // namespace

struct ColorTransforms::Transform {
  cmsHTRANSFORM handle = nullptr;
  std::unique_ptr<MatrixShaper> fast;
  ~Transform() {
    if (handle) cmsDeleteTransform(handle);
  }
};

ColorTransforms::ColorTransforms() {
  cmsContext ctx = cmsCreateContext(nullptr, nullptr);
  // Broken profiles are expected input: their errors are answered by a false return.
  if (ctx) cmsSetLogErrorHandlerTHR(ctx, [](cmsContext, cmsUInt32Number, const char*) {});
  context_ = ctx;
}

ColorTransforms::~ColorTransforms() {
  transforms_.clear();
  if (context_) cmsDeleteContext(static_cast<cmsContext>(context_));
}

std::shared_ptr<ColorTransforms::Transform> ColorTransforms::Find(
    const std::string& key, std::span<const uint8_t> profile,
    std::optional<std::pair<int, int>> coded) {
  std::lock_guard<std::mutex> lock(mu_);
  if (auto it = transforms_.find(key); it != transforms_.end()) return it->second;
  if (transforms_.size() >= kMaxTransforms) transforms_.clear();
  auto ctx = static_cast<cmsContext>(context_);
  std::shared_ptr<Transform> made;
  if (ctx) {
    Profile in(key == kAdobeKey ? MakeAdobeRgb(ctx)
               : coded          ? MakeCoded(ctx, coded->first, coded->second)
                                : Profile(cmsOpenProfileFromMemTHR(
                                      ctx, profile.data(), static_cast<cmsUInt32Number>(profile.size()))));
    Profile srgb(cmsCreate_sRGBProfileTHR(ctx));
    if (in && srgb && cmsGetColorSpace(in.get()) == cmsSigRgbData) {
      if (auto fast = MakeMatrixShaper(in.get(), srgb.get())) {
        made = std::make_shared<Transform>();
        made->fast = std::move(fast);
        transforms_.emplace(key, made);
        return made;
      }
      // Without the one-pixel cache a transform may run on many threads at once.
      cmsHTRANSFORM h =
          cmsCreateTransformTHR(ctx, in.get(), TYPE_BGRA_8, srgb.get(), TYPE_BGRA_8,
                                INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE | cmsFLAGS_COPY_ALPHA);
      if (h) {
        made = std::make_shared<Transform>();
        made->handle = h;
      }
    }
  }
  transforms_.emplace(key, made);
  return made;
}

bool ColorTransforms::Run(const std::shared_ptr<Transform>& t, ImageBuffer& image) {
  if (!t) return false;
  for (int y = 0; y < image.height(); ++y) {
    uint32_t* row = image.Row(y);
    if (t->fast) {
      RunMatrixShaper(*t->fast, row, image.width());
    } else {
      cmsDoTransform(t->handle, row, row, static_cast<cmsUInt32Number>(image.width()));
    }
  }
  return true;
}

bool ColorTransforms::ToSrgb(std::span<const uint8_t> profile, ImageBuffer& image) {
  if (profile.size() < 128) return false;  // not even an ICC header
  std::string key(reinterpret_cast<const char*>(profile.data()), profile.size());
  return Run(Find(key, profile), image);
}

bool ColorTransforms::CodesNeedConversion(int color_primaries, int transfer) {
  double parameters[5];
  if (!FindPrimaries(color_primaries) || !TransferParameters(transfer, parameters)) return false;
  // BT.709 shares sRGB's primaries; its curve and an unspecified one are shown as sRGB's.
  const bool srgb_curve = transfer == 1 || transfer == 2 || transfer == 6 || transfer == 13 ||
                          transfer == 14 || transfer == 15;
  return !(color_primaries == 1 && srgb_curve);
}

bool ColorTransforms::CodedToSrgb(int color_primaries, int transfer, ImageBuffer& image) {
  if (!CodesNeedConversion(color_primaries, transfer)) return false;
  return Run(Find(CodedKey(color_primaries, transfer), {}, std::pair(color_primaries, transfer)),
             image);
}

bool ColorTransforms::AdobeRgbToSrgb(ImageBuffer& image) {
  return Run(Find(std::string(kAdobeKey), {}), image);
}

std::string ColorTransforms::AdobeRgbProfileBytes() {
  std::lock_guard<std::mutex> lock(mu_);
  auto ctx = static_cast<cmsContext>(context_);
  Profile p = ctx ? MakeAdobeRgb(ctx) : nullptr;
  cmsUInt32Number size = 0;
  if (!p || !cmsSaveProfileToMem(p.get(), nullptr, &size)) return {};
  std::string bytes(size, '\0');
  if (!cmsSaveProfileToMem(p.get(), bytes.data(), &size)) return {};
  bytes.resize(size);
  return bytes;
}

}  // namespace tamo
