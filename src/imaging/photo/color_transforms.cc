#include "imaging/photo/color_transforms.h"

#include <lcms2.h>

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

}  // namespace

struct ColorTransforms::Transform {
  cmsHTRANSFORM handle = nullptr;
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
    const std::string& key, std::span<const uint8_t> profile) {
  std::lock_guard<std::mutex> lock(mu_);
  if (auto it = transforms_.find(key); it != transforms_.end()) return it->second;
  if (transforms_.size() >= kMaxTransforms) transforms_.clear();
  auto ctx = static_cast<cmsContext>(context_);
  std::shared_ptr<Transform> made;
  if (ctx) {
    Profile in(key == kAdobeKey
                   ? MakeAdobeRgb(ctx)
                   : Profile(cmsOpenProfileFromMemTHR(
                         ctx, profile.data(), static_cast<cmsUInt32Number>(profile.size()))));
    Profile srgb(cmsCreate_sRGBProfileTHR(ctx));
    if (in && srgb && cmsGetColorSpace(in.get()) == cmsSigRgbData) {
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
    cmsDoTransform(t->handle, row, row, static_cast<cmsUInt32Number>(image.width()));
  }
  return true;
}

bool ColorTransforms::ToSrgb(std::span<const uint8_t> profile, ImageBuffer& image) {
  if (profile.empty()) return false;
  std::string key(reinterpret_cast<const char*>(profile.data()), profile.size());
  return Run(Find(key, profile), image);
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
