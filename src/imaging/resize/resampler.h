// ResamplerLibrary: the separate resampling library (libtamoresample.so), loaded from the
// installation's data file "bitmaps.dat": the file is expanded (it may be SZDD-compressed),
// unscrambled, checked against its CRC-32, written to an anonymous memory file and opened with
// dlopen. Where a memory file can't be made or loaded, a private temporary file whose name
// starts with "$$$" takes its place; it lives as long as the object.
// One loaded library serves every thread: Resample() makes its own context per call, so any
// number of threads may call it at once on one object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "imaging/image_buffer.h"
#include "platform/result.h"

namespace tamo {

class ResamplerLibrary {
 public:
  // Loads the library from the data file (default: <installation folder>/bitmaps.dat).
  // On failure the message is one line that names the data file and says what went wrong.
  enum class LoadFrom { kMemoryFirst, kTemporaryFileOnly };
  static Result<std::unique_ptr<ResamplerLibrary>> Load(const std::string& data_file = {},
                                                        LoadFrom from = LoadFrom::kMemoryFirst);

  // Unloads the library and deletes its temporary file.
  ~ResamplerLibrary();

  ResamplerLibrary(const ResamplerLibrary&) = delete;
  ResamplerLibrary& operator=(const ResamplerLibrary&) = delete;

  // Resamples all of `src` into all of `dst` (both allocated, any sizes >= 1). Equal sizes are
  // copied. Returns 0 on success, -2 when the library cannot make a context.
  int Resample(const ImageBuffer& src, ImageBuffer& dst) const;

  // The same on raw bottom-up pixels with stride 4 * width: `dst` must hold dst_width x
  // dst_height pixels (it may be the start of a larger buffer, as Best Fit & Fill uses it).
  // Returns 0, -1 for a size below 1, -2 when the library cannot make a context.
  int Resample(const uint8_t* src, int src_width, int src_height, uint8_t* dst, int dst_width,
               int dst_height) const;

  // The path of the temporary file the library was loaded from; "" when it was loaded from
  // memory.
  const std::string& temporary_file() const;
  // The path dlopen opened: "/proc/self/fd/N" for a memory file, else the temporary file.
  const std::string& loaded_from() const;

  // Made by Load(); Impl is known only to the loader.
  struct Impl;
  explicit ResamplerLibrary(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tamo
