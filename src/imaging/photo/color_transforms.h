// Conversion of decoded pictures to sRGB with lcms2. A ColorTransforms object keeps one
// transform per source profile, made at the first picture that needs it, so a build of
// pictures with one profile pays for one transform; it owns its own lcms2 context (no shared
// library state). Any number of threads may convert through one object at once.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "imaging/image_buffer.h"

namespace tamo {

class ColorTransforms {
 public:
  ColorTransforms();
  ~ColorTransforms();
  ColorTransforms(const ColorTransforms&) = delete;
  ColorTransforms& operator=(const ColorTransforms&) = delete;

  // Converts `image` in place from the colour space the ICC profile `profile` describes to
  // sRGB; alpha stays. False, leaving the pixels alone, for a profile that is unreadable or
  // not of an RGB picture.
  bool ToSrgb(std::span<const uint8_t> profile, ImageBuffer& image);

  // The same from Adobe RGB (1998), for pictures that carry only the EXIF mark of it.
  bool AdobeRgbToSrgb(ImageBuffer& image);

  // The same from the colour given by H.273 codes (a HEIF's nclx): the primaries and the
  // transfer curve. False, leaving the pixels alone, when the codes say sRGB or BT.709 (what
  // the pixels are taken as anyway), leave the colour unspecified, or name what is not
  // converted here (the PQ and HLG curves of HDR pictures, which need tone mapping).
  bool CodedToSrgb(int color_primaries, int transfer, ImageBuffer& image);

  // Whether CodedToSrgb converts pictures of these codes.
  static bool CodesNeedConversion(int color_primaries, int transfer);

  // A built-in Adobe RGB (1998) profile as ICC bytes (for tests and test pictures).
  std::string AdobeRgbProfileBytes();

 private:
  struct Transform;
  // The transform for `key`, made from `profile`, or from the codes when there are any.
  std::shared_ptr<Transform> Find(const std::string& key, std::span<const uint8_t> profile,
                                  std::optional<std::pair<int, int>> coded = std::nullopt);
  bool Run(const std::shared_ptr<Transform>& t, ImageBuffer& image);

  void* context_ = nullptr;  // cmsContext
  std::mutex mu_;            // guards transforms_ and the context's profile making
  std::map<std::string, std::shared_ptr<Transform>> transforms_;  // null: unusable profile
};

}  // namespace tamo
