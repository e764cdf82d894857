// The sizes a build writes of each picture besides the one the settings give: full-size images
// at other widths for screens of other sizes and densities, thumbnails for dense screens, and
// the medium picture. Each size lives in a subfolder of its role folder named after its scale
// ("2x/", "0.75x/", ...), under the same file name as the 1x file: no name the pictures' own
// files can take, however they are spelled, lands in one of these folders, and a page that
// knows the 1x name knows them all. Pure functions on plain values; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/effects/effect_settings.h"
#include "imaging/resize/geometry.h"

namespace tamo {

// What the settings ask for.
struct SizeOptions {
  int image_density = 1;  // 1 or 2: the densest screen the images are written for
  int image_steps = 0;    // widths between: 1 below the 1x image, 2 also above it
  int thumb_density = 1;  // 1 to 3
  bool medium = false;    // the medium picture of the advanced settings
  friend bool operator==(const SizeOptions&, const SizeOptions&) = default;
  // The options of the images and of the thumbnails as text, for the keys that tell whether
  // files are still as a build makes them.
  std::string ImageText() const;
  std::string ThumbText() const;
};

// One image step: its subfolder and its scale against the 1x image, num / den.
struct ImageStep {
  std::string_view folder;
  int num, den;
};
inline constexpr ImageStep kImageSteps[] = {
    {"0.5x", 1, 2}, {"0.75x", 3, 4}, {"1.5x", 3, 2}, {"2x", 2, 1}};

// One further file of a picture.
struct SizedFile {
  std::string name;  // relative to its role folder: "<step>/<1x file name>"
  Size size;
  int density = 1;  // thumbnails: 2 or 3
  friend bool operator==(const SizedFile&, const SizedFile&) = default;
};

// Smaller steps below this width are not worth a file.
inline constexpr int kLeastStepWidth = 160;
// A larger step is written only when it is at least this much wider than the widest file below
// it, in percent: a picture barely larger than its 1x image gets no near copy of it.
inline constexpr int kLeastStepGrowth = 115;

// The further full-size images of a picture whose 1x image is `one` (even width) and whose
// upright, turned size is `source`, in rising width; each keeps the 1x image's aspect and none
// is larger than the source. Empty when the options ask for one size.
std::vector<SizedFile> PlanImageSizes(const SizeOptions& options, Size one, Size source,
                                      std::string_view image_file);

// The subfolder of the thumbnails of a density ("2x", "3x").
std::string ThumbDensityFolder(int density);

// The effect settings that make a thumbnail `factor` times the size of the one `settings`
// make, with its border, corners, shadow and blur to the same scale, so that both look alike.
EffectSettings ScaledEffects(const EffectSettings& settings, int factor);

// The file name of `name` in the subfolder `folder`.
std::string InSubfolder(std::string_view folder, std::string_view name);

// What a build wrote of one picture besides its 1x files, for the pages.
struct PictureSizes {
  std::vector<SizedFile> images;  // rising width
  std::vector<SizedFile> thumbs;  // rising density
  friend bool operator==(const PictureSizes&, const PictureSizes&) = default;
};

// The value of an img element's srcset for a picture's images: "PATH WIDTHw" for the 1x
// image and every further one, in rising width; `link` turns a name in the images folder into
// a link. Empty when there is no further image.
template <typename Link>
std::string ImageSrcset(const PictureSizes& sizes, std::string_view one_name, int one_width,
                        Link link);
// The same for thumbnails: "PATH 1x, PATH2 2x, ...". Empty without a further thumbnail.
template <typename Link>
std::string ThumbSrcset(const PictureSizes& sizes, std::string_view one_name, Link link);

template <typename Link>
std::string ImageSrcset(const PictureSizes& sizes, std::string_view one_name, int one_width,
                        Link link) {
  if (sizes.images.empty()) return {};
  std::string out;
  bool one_done = false;
  auto add = [&](std::string_view name, int width) {
    if (!out.empty()) out += ", ";
    out += link(name);
    out += ' ';
    out += std::to_string(width);
    out += 'w';
  };
  for (const SizedFile& f : sizes.images) {
    if (!one_done && f.size.width > one_width) {
      add(one_name, one_width);
      one_done = true;
    }
    add(f.name, f.size.width);
  }
  if (!one_done) add(one_name, one_width);
  return out;
}

template <typename Link>
std::string ThumbSrcset(const PictureSizes& sizes, std::string_view one_name, Link link) {
  if (sizes.thumbs.empty()) return {};
  std::string out = link(one_name) + " 1x";
  for (const SizedFile& f : sizes.thumbs) {
    out += ", ";
    out += link(f.name);
    out += ' ';
    out += std::to_string(f.density);
    out += 'x';
  }
  return out;
}

}  // namespace tamo
