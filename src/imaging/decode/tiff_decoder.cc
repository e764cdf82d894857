#include "imaging/decode/tiff_decoder.h"

#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/regular_file.h"
#include "platform/shared_library.h"

namespace tamo::decode {
namespace {

constexpr char kCantOpen[] = "Can't open file";

// libtiff and the codecs it pulls in are loaded at the first TIFF, not at program start:
// most runs never decode one. The table is filled once and read-only afterwards.
struct TiffApi {
  SharedLibrary library;
  decltype(&::TIFFOpenOptionsAlloc) TIFFOpenOptionsAlloc = nullptr;
  decltype(&::TIFFOpenOptionsFree) TIFFOpenOptionsFree = nullptr;
  decltype(&::TIFFOpenOptionsSetErrorHandlerExtR) TIFFOpenOptionsSetErrorHandlerExtR = nullptr;
  decltype(&::TIFFOpenOptionsSetWarningHandlerExtR) TIFFOpenOptionsSetWarningHandlerExtR = nullptr;
  decltype(&::TIFFClientOpenExt) TIFFClientOpenExt = nullptr;
  decltype(&::TIFFClose) TIFFClose = nullptr;
  decltype(&::TIFFGetField) TIFFGetField = nullptr;
  decltype(&::TIFFReadRGBAImageOriented) TIFFReadRGBAImageOriented = nullptr;
  decltype(&::TIFFOpenOptionsSetMaxSingleMemAlloc) TIFFOpenOptionsSetMaxSingleMemAlloc = nullptr;
  decltype(&::TIFFIsTiled) TIFFIsTiled = nullptr;
  decltype(&::TIFFStripSize64) TIFFStripSize64 = nullptr;
  decltype(&::TIFFTileSize64) TIFFTileSize64 = nullptr;
};

Result<TiffApi> LoadTiffApi() {
  // Kept mapped to the end: decodes on other threads may still run while the process exits.
  Result<SharedLibrary> library =
      SharedLibrary::Open(TAMO_LIBTIFF_SONAME, SharedLibrary::Unload::kNever);
  if (!library) return library.error();
  TiffApi api{std::move(library.value())};
  SymbolBinder bind(api.library);
  bind(api.TIFFOpenOptionsAlloc, "TIFFOpenOptionsAlloc")(api.TIFFOpenOptionsFree,
                                                         "TIFFOpenOptionsFree");
  bind(api.TIFFOpenOptionsSetErrorHandlerExtR, "TIFFOpenOptionsSetErrorHandlerExtR");
  bind(api.TIFFOpenOptionsSetWarningHandlerExtR, "TIFFOpenOptionsSetWarningHandlerExtR");
  bind(api.TIFFClientOpenExt, "TIFFClientOpenExt")(api.TIFFClose, "TIFFClose");
  bind(api.TIFFGetField, "TIFFGetField")(api.TIFFReadRGBAImageOriented,
                                         "TIFFReadRGBAImageOriented");
  bind(api.TIFFOpenOptionsSetMaxSingleMemAlloc, "TIFFOpenOptionsSetMaxSingleMemAlloc");
  bind(api.TIFFIsTiled, "TIFFIsTiled")(api.TIFFStripSize64, "TIFFStripSize64")(api.TIFFTileSize64,
                                                                               "TIFFTileSize64");
  if (!bind.status()) return bind.status().error();
  return api;
}

const Result<TiffApi>& Tiff() {
  static const Result<TiffApi> api = LoadTiffApi();
  return api;
}

struct ErrorState {
  bool failed = false;
  std::string message;
};

// Keeps the first error: later ones are usually consequences of it.
int OnError(TIFF*, void* user_data, const char*, const char* format, va_list args) {
  auto* state = static_cast<ErrorState*>(user_data);
  if (!state->failed) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    state->message = text;
  }
  state->failed = true;
  return 1;  // handled: libtiff's process-wide handler must not print
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// The file is opened by us (never blocking on a FIFO, only regular files) and read through
// these: libtiff neither opens nor closes it.
int FdOf(thandle_t handle) { return static_cast<int>(reinterpret_cast<intptr_t>(handle)); }

tmsize_t ReadFd(thandle_t handle, void* buffer, tmsize_t size) {
  auto* out = static_cast<uint8_t*>(buffer);
  tmsize_t done = 0;
  while (done < size) {
    ssize_t n = read(FdOf(handle), out + done, static_cast<size_t>(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done > 0 ? done : -1;
    if (n == 0) break;
    done += n;
  }
  return done;
}

tmsize_t WriteNothing(thandle_t, void*, tmsize_t) { return -1; }

toff_t SeekFd(thandle_t handle, toff_t offset, int whence) {
  if (offset > static_cast<toff_t>(std::numeric_limits<off_t>::max()))
    return static_cast<toff_t>(-1);
  off_t at = lseek(FdOf(handle), static_cast<off_t>(offset), whence);
  return at < 0 ? static_cast<toff_t>(-1) : static_cast<toff_t>(at);
}

int CloseNothing(thandle_t) { return 0; }

toff_t SizeOfFd(thandle_t handle) {
  struct stat st {};
  return fstat(FdOf(handle), &st) == 0 ? static_cast<toff_t>(st.st_size) : 0;
}

int MapNothing(thandle_t, void**, toff_t*) { return 0; }
void UnmapNothing(thandle_t, void*, toff_t) {}

struct OptionsFree {
  const TiffApi* api;
  void operator()(TIFFOpenOptions* options) const { api->TIFFOpenOptionsFree(options); }
};
struct TiffClose {
  const TiffApi* api;
  void operator()(TIFF* tif) const { api->TIFFClose(tif); }
};

int Failed(ErrorState& state, const std::string& path, std::string& message, const char* fallback) {
  message = Described("", path, state.message.empty() ? fallback : state.message);
  return -3;
}

// The RGBA reader decodes one strip or tile at a time, four of them for separate planes.
uint64_t WorkingBytes(const TiffApi& t, TIFF* tif) {
  uint64_t block = t.TIFFIsTiled(tif) ? t.TIFFTileSize64(tif) : t.TIFFStripSize64(tif);
  if (block > (uint64_t{1} << 60)) block = uint64_t{1} << 60;
  return 4 * block + (uint64_t{1} << 20);
}

// Turns a top-row-first raster of 32-bit pixels into the buffer's bottom-row-first order.
void ReverseRows(uint8_t* pixels, uint32_t width, uint32_t height) {
  const size_t row = size_t{width} * 4;
  for (uint32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    uint8_t* a = pixels + top * row;
    std::swap_ranges(a, a + row, pixels + bottom * row);
  }
}

}  // namespace

int DecodeTiffFileTo(const std::string& path, PixelSink& sink, std::string& message) {
  const Result<TiffApi>& loaded = Tiff();
  if (!loaded) {
    message = loaded.error().message;
    return -3;
  }
  const TiffApi& t = *loaded;
  ErrorState state;
  std::unique_ptr<TIFFOpenOptions, OptionsFree> options(t.TIFFOpenOptionsAlloc(), {&t});
  if (!options) {
    message = kNotEnoughMemory;
    return -2;
  }
  t.TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnError, &state);
  t.TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnWarning, nullptr);
  // libtiff's own buffers are held to what the whole decode may take (0: no limit).
  const uint64_t max_bytes = sink.MaxBytes();
  t.TIFFOpenOptionsSetMaxSingleMemAlloc(
      options.get(), max_bytes >= static_cast<uint64_t>(std::numeric_limits<tmsize_t>::max())
                         ? 0
                         : static_cast<tmsize_t>(max_bytes));
  Result<UniqueFd> fd = OpenRegularFileForReading(path);
  if (!fd) {
    message = std::string(kCantOpen) + " " + fd.error().message;
    return -1;
  }
  thandle_t handle = reinterpret_cast<thandle_t>(static_cast<intptr_t>(fd->get()));
  std::unique_ptr<TIFF, TiffClose> tif(
      t.TIFFClientOpenExt(path.c_str(), "r", handle, ReadFd, WriteNothing, SeekFd, CloseNothing,
                          SizeOfFd, MapNothing, UnmapNothing, options.get()),
      {&t});
  if (!tif) {
    // libtiff says why: the file is missing, or its header or first directory is unreadable.
    std::string_view reason = state.message;
    if (reason.starts_with(path + ": ")) reason.remove_prefix(path.size() + 2);
    message = Described(kCantOpen, path, reason);
    return -1;
  }
  uint32_t width = 0, height = 0;
  if (t.TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) != 1 ||
      t.TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height) != 1 || state.failed) {
    return Failed(state, path, message, "Can't read the image size");
  }
  constexpr uint32_t kMaxSide = static_cast<uint32_t>(std::numeric_limits<int>::max());
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
    return Failed(state, path, message, "Invalid image size");
  }
  const size_t count = static_cast<size_t>(width) * height;
  // The staging raster below is left out: sinks that hold a decode to a budget give memory
  // from the heap, which is word-aligned.
  sink.Expect({static_cast<int>(width), static_cast<int>(height), WorkingBytes(t, tif.get())});
  PixelRequest request = sink.Provide(static_cast<int>(width), static_cast<int>(height));
  if (request.pixels == nullptr) {
    if (request.code == -2) message = kNotEnoughMemory;
    return request.code;
  }
  // libtiff fills 32-bit words; memory that is not word-aligned gets a staging raster.
  std::vector<uint32_t> staging;
  uint32_t* raster = reinterpret_cast<uint32_t*>(request.pixels);
  if (reinterpret_cast<uintptr_t>(request.pixels) % alignof(uint32_t) != 0) {
    try {
      staging.resize(count);
    } catch (const std::bad_alloc&) {
      message = kNotEnoughMemory;
      return -2;
    }
    raster = staging.data();
  }
  // Orientations 1-4 only mirror: libtiff puts the picture upright with its bottom row first,
  // the buffer's own order. The transposing 5-8 it cannot turn, only mirror; those are read as
  // stored (asking for the file's own orientation leaves the rows as they are, top row first)
  // and turned by the caller, as EXIF orientations are.
  uint16_t orientation = ORIENTATION_TOPLEFT;
  if (t.TIFFGetField(tif.get(), TIFFTAG_ORIENTATION, &orientation) != 1) {
    orientation = ORIENTATION_TOPLEFT;
  }
  const bool as_stored = TiffOrientationLeftToCaller(orientation);
  // Read on past errors, then report the first one.
  int ok = t.TIFFReadRGBAImageOriented(tif.get(), width, height, raster,
                                       as_stored ? orientation : ORIENTATION_BOTLEFT, 0);
  if (ok == 0 || state.failed) return Failed(state, path, message, "Can't read the image");
  if (!staging.empty()) std::memcpy(request.pixels, staging.data(), count * 4);
  if (as_stored) ReverseRows(request.pixels, width, height);
  // The raster holds red in the low byte: exchange bytes 0 and 2.
  uint8_t* p = request.pixels;
  for (size_t i = 0; i < count; ++i, p += 4) std::swap(p[0], p[2]);
  return 0;
}

}  // namespace tamo::decode
