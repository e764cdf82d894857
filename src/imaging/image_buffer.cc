/*
 * Sizes, allocates and copies picture memory, with one overflow-checked size function behind both
 * Allocate and Clone.
 */
#include "imaging/image_buffer.h"

#include <cstring>
#include <limits>
#include <new>

namespace tamo {

std::optional<size_t> ImageAllocationSize(int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  constexpr size_t kMax = std::numeric_limits<size_t>::max();
  size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
  // Dividing the limit, rather than multiplying first, keeps the test itself from wrapping around.
  if (w > (kMax - 1) / 4) return std::nullopt;
  size_t row = 4 * w + 1;
  if (h > (kMax - 256) / row) return std::nullopt;
  return row * h + 256;
}

bool ImageBuffer::Allocate(int width, int height, bool zero) {
  // The old pixels and sizes go first, so a failure further down leaves an empty buffer and not
  // the former picture.
  pixels_.reset();
  width_ = height_ = 0;
  allocated_ = 0;
  std::optional<size_t> size = ImageAllocationSize(width, height);
  if (!size) return false;
  try {
    if (zero) {
      pixels_ = std::make_unique<uint8_t[]>(*size);
    } else {
      pixels_ = std::make_unique_for_overwrite<uint8_t[]>(*size);
      // The spare room is never read as pixels, but keep it defined.
      std::memset(pixels_.get() + static_cast<size_t>(width) * 4 * height, 0,
                  *size - static_cast<size_t>(width) * 4 * height);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  width_ = width;
  height_ = height;
  allocated_ = *size;
  return true;
}

ImageBuffer ImageBuffer::Clone() const {
  ImageBuffer copy;
  if (empty() || !copy.Allocate(width_, height_, /*zero=*/false)) return copy;
  // The spare room is copied too; both buffers have the same allocated size because it depends on
  // width and height alone.
  std::memcpy(copy.data(), data(), allocated_);
  return copy;
}

}  // namespace tamo
