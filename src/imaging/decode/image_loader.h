// Picture loading: turns a BMP, GIF, JPEG, PNG, TIFF, HEIF, AVIF or WebP file (chosen by its
// extension, never by its content) into bottom-up blue-green-red-alpha pixels. The int-returning
// functions follow the two-call protocol: called with empty pixel memory they only report the size;
// the caller then allocates ImageAllocationSize(width, height) bytes (ImageBuffer::Allocate does)
// and calls again. Results: 0 success, -1 cannot open, -2 out of memory, -3 format or decoding
// error, -4 unsupported extension; a given error text is cleared first and receives the message on
// failure. After a failure the pixel memory holds garbage. LoadImage and DecodeJpeg do both
// calls in one and allocate the buffer themselves. Decoders keep no state between calls: every
// function may be called from any number of threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "imaging/decode/decode_budget.h"
#include "imaging/image_buffer.h"
#include "platform/result.h"

namespace tamo {

inline constexpr int kLoadOk = 0;
inline constexpr int kLoadCantOpen = -1;
inline constexpr int kLoadNoMemory = -2;
inline constexpr int kLoadBadFormat = -3;
inline constexpr int kLoadUnsupported = -4;

// True when the extension of `path` names a format the loader reads (".bmp", ".dib", ".gif",
// ".jpg", ".jpeg", ".tif", ".tiff", ".png", ".heic", ".heif", ".avif", ".webp", any letter case).
bool HasImageExtension(std::string_view path);

// True when the decoder of `path`'s format can decode at 1/2, 1/4 or 1/8 of the size
// (LoadOptions::jpeg_min_width and jpeg_min_height apply): JPEG and WebP.
bool DecodesReduced(std::string_view path);

// Decodes the picture at `path` into `pixels` (or, with empty `pixels`, reports only its size).
// Requires: width and height not null.
int LoadImageFile(const std::string& path, std::span<uint8_t> pixels, int* width, int* height,
                  std::string* error = nullptr);

// As LoadImageFile, but GIF and PNG transparency is composited over `fill` (a pixel word).
int LoadImageFileOverColor(const std::string& path, std::span<uint8_t> pixels, int* width,
                           int* height, uint32_t fill, std::string* error = nullptr);

// As LoadImageFile, but BMP and JPEG pixels get alpha 255.
int LoadImageFileOpaque(const std::string& path, std::span<uint8_t> pixels, int* width, int* height,
                        std::string* error = nullptr);

// Decodes a complete JPEG stream held in memory, always as RGB; 0 or -3 (-2 when `pixels` is
// too small for the picture).
int DecodeJpegMemory(std::span<uint8_t> pixels, std::span<const uint8_t> encoded, int* width,
                     int* height, std::string* error = nullptr);

// How a JPEG file is decoded. libjpeg scales by 1/scale_denom inside its inverse DCT, which is
// far cheaper than decoding at full size and reducing afterwards.
struct JpegDecodeOptions {
  int scale_denom = 1;  // 1, 2, 4 or 8
  // When either is positive, scale_denom is ignored and PickJpegScaleDenom chooses it.
  int min_width = 0;
  int min_height = 0;
  // The integer fast DCT: a little quicker, slightly less accurate.
  bool fast_dct = false;
  // Alpha 255 for every pixel (otherwise the alpha byte of RGB output is undefined).
  bool opaque = false;
};

// LoadImageFile's JPEG decoder with a DCT scale: the reported size is the scaled size.
// Requires: width and height not null; options.scale_denom one of 1, 2, 4, 8.
int DecodeJpegFile(const std::string& path, std::span<uint8_t> pixels, int* width, int* height,
                   const JpegDecodeOptions& options, std::string* error = nullptr);

// The size libjpeg gives a width x height picture decoded at 1/denom (each side rounded up).
struct ImageSize {
  int width = 0;
  int height = 0;
};
ImageSize JpegScaledSize(int width, int height, int denom);

// The largest denominator of 8, 4, 2, 1 whose scaled size still has at least min_width columns
// and min_height rows (1 when even 1/2 is too small).
int PickJpegScaleDenom(int width, int height, int min_width, int min_height);

enum class LoadMode {
  kPlain,      // as LoadImageFile
  kOverColor,  // as LoadImageFileOverColor
  kOpaque,     // as LoadImageFileOpaque
};

struct LoadOptions {
  LoadMode mode = LoadMode::kPlain;
  uint32_t fill = 0;  // pixel word, for kOverColor
  // JPEG and WebP only (DecodesReduced): decode at the smallest scale of 1/8, 1/4, 1/2 that
  // keeps at least this size (0: full size).
  int jpeg_min_width = 0;
  int jpeg_min_height = 0;
  bool jpeg_fast_dct = false;
  // Pictures whose decode (pixels and the decoder's own memory) would need more bytes fail
  // with -2 before anything is allocated; 0 means half the machine's physical memory, or with
  // a budget no limit but the budget.
  size_t max_bytes = 0;
  // With a budget, what the picture needs is reserved from it before anything is allocated,
  // waiting for other holders, and handed to LoadInfo::reservation: the decode and, after it,
  // `pixel_copies` more copies of the decoded pixels and `later_bytes`, the caller's other
  // buffers for this picture. A picture that needs more than the whole budget fails with -2.
  DecodeBudget* budget = nullptr;
  int pixel_copies = 0;
  uint64_t later_bytes = 0;
};

// What LoadImage learnt besides the pixels.
struct LoadInfo {
  int source_width = 0;  // the picture's own size, before any DCT scaling
  int source_height = 0;
  int scale_denom = 1;  // the reduced scale used (JPEG, WebP; 1 for other formats)
  // With LoadOptions::budget: the memory held for this picture until the caller drops it.
  DecodeBudget::Reservation reservation;
};

// Opens, sizes, allocates and decodes in one call. The error carries the result code and the
// message of the two-call functions.
Result<ImageBuffer> LoadImage(const std::string& path, const LoadOptions& options = {},
                              LoadInfo* info = nullptr);

// DecodeJpegMemory in one call (options.mode kOpaque sets alpha 255; JPEG options apply).
Result<ImageBuffer> DecodeJpeg(std::span<const uint8_t> encoded, const LoadOptions& options = {},
                               LoadInfo* info = nullptr);

// The whole memory of an allocated buffer, as the two-call functions take it.
inline std::span<uint8_t> PixelSpan(ImageBuffer& buffer) {
  return {buffer.data(), buffer.allocated_bytes()};
}

}  // namespace tamo
