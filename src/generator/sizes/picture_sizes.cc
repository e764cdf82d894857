/*
 * Turns the size options into a list of further image files and scales effect settings for denser
 * thumbnails, without touching a file itself. PlanImageSizes walks the step table from small to
 * large and drops steps that the options, the source or the least widths rule out. Each step kept
 * gets its name from InSubfolder.
 */
#include "generator/sizes/picture_sizes.h"

#include <algorithm>
#include <cmath>

namespace tamo {

std::string SizeOptions::ImageText() const {
  // Leaves out the thumbnail density, so changing that alone keeps this text the same.
  return "sizes " + std::to_string(image_density) + " " + std::to_string(image_steps) +
         (medium ? " medium" : "");
}

std::string SizeOptions::ThumbText() const { return "sizes " + std::to_string(thumb_density); }

std::string InSubfolder(std::string_view folder, std::string_view name) {
  std::string out(folder);
  out += '/';
  out += name;
  return out;
}

std::string ThumbDensityFolder(int density) { return std::to_string(density) + "x"; }

std::vector<SizedFile> PlanImageSizes(const SizeOptions& options, Size one, Size source,
                                      std::string_view image_file) {
  std::vector<SizedFile> out;
  if (one.width < 4 || one.height < 2) return out;
  // The height that keeps the 1x image's aspect at a width.
  auto height_at = [&](int width) {
    return std::max(
        1, static_cast<int>(std::lround(static_cast<double>(width) * one.height / one.width)));
  };
  int widest = one.width;
  for (const ImageStep& step : kImageSteps) {
    const bool larger = step.num > step.den;
    const bool twice = step.num == 2 * step.den;
    if (larger && options.image_density < 2) continue;
    // 2x needs only density 2; 1.5x needs image_steps 2 as well.
    if (!twice && options.image_steps < (larger ? 2 : 1)) continue;
    int64_t width = static_cast<int64_t>(one.width) * step.num / step.den;
    if (larger) {
      // Never larger than the picture: the whole of it, at most.
      const double fit = std::min(static_cast<double>(source.width) / one.width,
                                  static_cast<double>(source.height) / one.height);
      width = std::min<int64_t>(width, static_cast<int64_t>(std::floor(one.width * fit)));
      // With a 1000 wide 1x image and a 1600 wide source of the same aspect, 1.5x gives 1500; 2x
      // is cut to 1600, under 115% of 1500, and is dropped.
      if (width * 100 < static_cast<int64_t>(widest) * kLeastStepGrowth) continue;
    } else if (width < kLeastStepWidth) {
      continue;
    }
    width &= ~int64_t{1};
    const int w = static_cast<int>(width);
    // Rounding the height could pass the source by a row, hence the cap.
    const int h = std::min(height_at(w), larger ? std::max(source.height, 1) : one.height);
    out.push_back(SizedFile{InSubfolder(step.folder, image_file), {w, h}, 1});
    if (larger) widest = w;
  }
  return out;
}

EffectSettings ScaledEffects(const EffectSettings& settings, int factor) {
  // Works on a copy, so settings not scaled below carry over unchanged.
  EffectSettings s = settings;
  auto scale = [factor](EffectValues& v) {
    v.thumb_width *= factor;
    v.thumb_height *= factor;
    v.corner_radius *= factor;
    v.border_width *= factor;
    v.shadow_shift *= factor;
    v.blur_level *= static_cast<float>(factor);
    v.old_fixed_width *= factor;
    v.old_fixed_height *= factor;
  };
  scale(s.normal);
  scale(s.highlighted);
  return s;
}

}  // namespace tamo
