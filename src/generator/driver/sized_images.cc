/*
 * Writes the extra sizes of one picture as JPEG files and creates the subfolders they go into.
 * WriteLarger makes the widest step from the source picture and each next one from the size just
 * made; WriteSmaller makes the narrow ones from the 1x image. Both go through Write, which
 * resamples, asks the overwrite gate and encodes. The first error ends the run, and files already
 * written stay.
 */
#include "generator/driver/sized_images.h"

#include "generator/driver/output_folders.h"

namespace tamo {
namespace {

constexpr char kNoMemory[] = "Not enough memory.";

}  // namespace

std::optional<Error> SizedImages::Write(const ImageBuffer& from, Size size, const std::string& path,
                                        const std::string& name, int quality,
                                        ImageBuffer* out) const {
  ImageBuffer local;
  ImageBuffer& image = out ? *out : local;
  if (from.width() == size.width && from.height() == size.height) {
    image = from.Clone();
    if (image.empty()) return Error{kNoMemory, kSizeNoMemoryCode};
  } else {
    if (!image.Allocate(size.width, size.height, /*zero=*/false)) {
      return Error{kNoMemory, kSizeNoMemoryCode};
    }
    if (resampler.Resample(from, image) != 0) return Error{kNoMemory, kSizeNoMemoryCode};
  }
  // The pixels are made before the gate is asked, because WriteLarger builds the next size from
  // them even when this file is kept. Both skips count as success.
  if (path.size() > kMaxBuildPath || !gate.Confirm(path)) return std::nullopt;
  std::string why;
  if (encode(image, path, quality, &why) <= 0) return Error{write_failure(name, path, why), -1};
  if (stats) ++stats->images_written;
  return std::nullopt;
}

std::optional<Error> SizedImages::WriteLarger(const ImageBuffer& picture,
                                              const std::vector<SizedFile>& steps, int one_width,
                                              int quality, ImageBuffer* largest) const {
  const ImageBuffer* from = &picture;
  ImageBuffer previous;  // the last size made below the largest
  // Walks from the back and stops at the first narrow step, so `steps` must be in ascending width.
  // With widths 400, 1200 and 1600 and `one_width` 800, 1600 comes from the picture, 1200 from the
  // 1600 buffer, and 400 ends the loop.
  for (size_t k = steps.size(); k-- > 0;) {
    const SizedFile& f = steps[k];
    if (f.size.width < one_width) break;
    ImageBuffer made;
    if (auto e = Write(*from, f.size, path_of(f), f.name, quality, &made)) return e;
    // Being empty marks the first pass, so the caller must hand in an empty buffer.
    if (largest->empty()) {
      *largest = std::move(made);
      from = largest;
    } else {
      previous = std::move(made);
      from = &previous;
    }
  }
  return std::nullopt;
}

std::optional<Error> SizedImages::WriteSmaller(const ImageBuffer& one,
                                               const std::vector<SizedFile>& steps, int one_width,
                                               int quality) const {
  if (one.empty()) return std::nullopt;
  for (const SizedFile& f : steps) {
    if (f.size.width >= one_width) continue;
    if (auto e = Write(one, f.size, path_of(f), f.name, quality, nullptr)) return e;
  }
  return std::nullopt;
}

std::optional<Error> CreateSizeFolders(const BuildContext& ctx) {
  std::vector<std::string> folders;
  const SizeOptions& o = ctx.sizes;
  for (const ImageStep& step : kImageSteps) {
    const bool larger = step.num > step.den, twice = step.num == 2 * step.den;
    // A 2/1 step needs only image_density 2, a 3/2 step also needs image_steps 2, and a 1/2 step
    // needs just image_steps 1.
    if ((larger && o.image_density < 2) || (!twice && o.image_steps < (larger ? 2 : 1))) continue;
    folders.push_back(ctx.OutputPath(ctx.RoleFolder(kImagesFolder), step.folder));
  }
  if (!ctx.rollover_enabled) {
    for (int d = 2; d <= o.thumb_density; ++d) {
      folders.push_back(ctx.OutputPath(ctx.RoleFolder(kThumbsFolder), ThumbDensityFolder(d)));
    }
  }
  for (const std::string& folder : folders) {
    if (folder.size() > kMaxBuildPath || CreateFolderPath(folder)) {
      return Error{std::string(kCantCreateOutputFolder) + ": " + folder, -1};
    }
  }
  return std::nullopt;
}

}  // namespace tamo
