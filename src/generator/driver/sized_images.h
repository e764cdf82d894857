// Writing the further sizes of a picture's full-size image (picture_sizes.h says which): each
// one resampled from a buffer already made and written as JPEG, after the overwrite question.
// Used by the pictures stage's workers; a SizedImages belongs to one picture's work.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "generator/driver/build_gallery.h"
#include "generator/driver/overwrite_gate.h"
#include "generator/sizes/picture_sizes.h"
#include "imaging/image_buffer.h"
#include "imaging/resize/resampler.h"
#include "platform/result.h"

namespace tamo {

// The error code of a size that memory could not be had for (the picture is left out); any
// other error stops the build.
inline constexpr int kSizeNoMemoryCode = -2;

struct SizedImages {
  const ResamplerLibrary& resampler;
  OverwriteGate& gate;
  BuildStats* stats;  // may be null
  // Writes one JPEG with the picture's marker policy; returns its size in bytes, 0 or less on
  // failure with `why` set.
  std::function<int(const ImageBuffer& image, const std::string& path, int quality,
                    std::string* why)>
      encode;
  // The failure line for a file that could not be written.
  std::function<std::string(const std::string& name, const std::string& path,
                            const std::string& why)>
      write_failure;
  // The full path of a further size.
  std::function<std::string(const SizedFile& file)> path_of;

  // Resamples `from` to `size` (into `out` when given) and writes it at `path`, unless the user
  // keeps the file there; a path too long for the build leaves the size out.
  std::optional<Error> Write(const ImageBuffer& from, Size size, const std::string& path,
                             const std::string& name, int quality, ImageBuffer* out) const;

  // The steps wider than `one_width`, largest first: the largest from `picture`, each further
  // one from the one above it. `largest` receives the largest.
  std::optional<Error> WriteLarger(const ImageBuffer& picture, const std::vector<SizedFile>& steps,
                                   int one_width, int quality, ImageBuffer* largest) const;

  // The steps narrower than `one_width`, from the 1x image as written.
  std::optional<Error> WriteSmaller(const ImageBuffer& one, const std::vector<SizedFile>& steps,
                                    int one_width, int quality) const;
};

// Creates the subfolders the further sizes of `ctx` go into.
std::optional<Error> CreateSizeFolders(const BuildContext& ctx);

}  // namespace tamo
