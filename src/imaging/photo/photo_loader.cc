/*
 * Decodes a picture file, converts its colours to sRGB when asked and then turns it upright. The
 * LoadPhoto without facts reads them through ReadPhotoFactsFor and passes them to the other, which
 * does the work. Axes change sides twice there: the minimum sizes go from upright to stored before
 * decoding, the source size from stored to upright after the turn.
 */
#include "imaging/photo/photo_loader.h"

#include <optional>
#include <utility>

#include "imaging/photo/orientation.h"

namespace tamo {

PhotoFacts ReadPhotoFactsFor(const std::string& path, const PhotoOptions& options) {
  PhotoFacts facts = ReadPhotoFacts(path, options.wanted());
  if (!options.auto_orient) facts.orientation = 1;
  return facts;
}

// An ICC profile outranks the Adobe RGB mark, which outranks coded primaries and transfer; a
// profile that fails is not retried as one of the others.
bool ConvertToSrgb(const PhotoFacts& facts, ImageBuffer& image, ColorTransforms* transforms) {
  const bool coded = ColorTransforms::CodesNeedConversion(facts.color_primaries, facts.transfer);
  if (facts.icc.empty() && !facts.adobe_rgb && !coded) return false;
  std::optional<ColorTransforms> own;
  if (!transforms) transforms = &own.emplace();
  if (!facts.icc.empty()) return transforms->ToSrgb(facts.icc, image);
  if (facts.adobe_rgb) return transforms->AdobeRgbToSrgb(image);
  return transforms->CodedToSrgb(facts.color_primaries, facts.transfer, image);
}

Result<ImageBuffer> LoadPhoto(const std::string& path, LoadOptions load, const PhotoFacts& facts,
                              const PhotoOptions& options, LoadInfo* info, bool* converted) {
  if (converted) *converted = false;
  const int orientation = options.auto_orient ? facts.orientation : 1;
  const bool swap = OrientationSwapsAxes(orientation);
  // For a picture stored on its side, a minimum of 200 x 300 upright becomes 300 x 200 for the
  // decoder.
  if (swap) std::swap(load.jpeg_min_width, load.jpeg_min_height);
  // The turned copy holds the pixels twice for a moment.
  if (orientation != 1) ++load.pixel_copies;
  LoadInfo own;
  LoadInfo& i = info ? *info : own;
  Result<ImageBuffer> decoded = LoadImage(path, load, &i);
  if (!decoded.ok()) return decoded;
  ImageBuffer image = std::move(decoded.value());
  if (options.convert_to_srgb) {
    const bool done = ConvertToSrgb(facts, image, options.transforms);
    if (converted) *converted = done;
  }
  if (!ApplyOrientation(image, orientation)) {
    return Error{"Not enough memory.", kLoadNoMemory};
  }
  if (swap) std::swap(i.source_width, i.source_height);
  return image;
}

Result<ImageBuffer> LoadPhoto(const std::string& path, const LoadOptions& load,
                              const PhotoOptions& options, LoadInfo* info) {
  return LoadPhoto(path, load, ReadPhotoFactsFor(path, options), options, info);
}

}  // namespace tamo
