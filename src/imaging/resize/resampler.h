// ResamplerLibrary: the separate resampling library (libtamoresample.so), loaded at start-up
// from the installation's data file "bitmaps.dat" (unpacked into a private temporary file and
// opened with dlopen). One loaded library serves every thread: Resample() makes its own
// context per call, so any number of threads may call it at once.
#pragma once

#include <memory>
#include <string>

#include "imaging/image_buffer.h"
#include "platform/result.h"

namespace tamo {

class ResamplerLibrary {
 public:
  // Loads the library from the data file (default: <installation folder>/bitmaps.dat).
  // The error message names the data file and says what went wrong.
  static Result<std::unique_ptr<ResamplerLibrary>> Load(const std::string& data_file = {});

  // Unloads the library and deletes its temporary file.
  ~ResamplerLibrary();

  ResamplerLibrary(const ResamplerLibrary&) = delete;
  ResamplerLibrary& operator=(const ResamplerLibrary&) = delete;

  // Resamples all of `src` into all of `dst` (both allocated, any sizes >= 1). Returns 0 on
  // success, -2 when the library cannot make a context.
  int Resample(const ImageBuffer& src, ImageBuffer& dst) const;

  struct Impl;

 private:
  explicit ResamplerLibrary(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tamo
