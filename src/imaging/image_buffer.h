// ImageBuffer: the one in-memory picture form of the imaging code. Four bytes per pixel in the
// order blue, green, red, alpha (a little-endian 32-bit word reads 0xAARRGGBB), rows bottom-up
// (row 0 is the bottom row), stride exactly 4 * width. Buffers that decoders fill or the
// resampler reads carry spare room: (4 * width + 1) * height + 256 bytes, never read as pixels.
// A buffer is a plain value owned by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace tamo {

// (4 * width + 1) * height + 256, or nothing when width or height is not positive or the
// size does not fit in size_t.
std::optional<size_t> ImageAllocationSize(int width, int height);

// Exchanges bytes 0 and 2: a settings colour 0x00BBGGRR becomes a pixel word 0x00RRGGBB and
// back. The upper byte is kept.
constexpr uint32_t SwapRedBlue(uint32_t c) {
  return ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu) | (c & 0xFF00FF00u);
}

class ImageBuffer {
 public:
  ImageBuffer() = default;
  ImageBuffer(ImageBuffer&&) noexcept = default;
  ImageBuffer& operator=(ImageBuffer&&) noexcept = default;
  ImageBuffer(const ImageBuffer&) = delete;
  ImageBuffer& operator=(const ImageBuffer&) = delete;

  // Allocates width x height pixels with the spare room above, zero-filled unless `zero` is
  // false (for buffers about to be overwritten whole, such as a decoder's). Returns false and
  // leaves the buffer empty when the size overflows or memory runs out.
  bool Allocate(int width, int height, bool zero = true);

  // A deep copy (same size, same pixel bytes). Empty when memory runs out.
  ImageBuffer Clone() const;

  bool empty() const { return !pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }
  size_t stride() const { return static_cast<size_t>(width_) * 4; }
  size_t pixel_bytes() const { return stride() * static_cast<size_t>(height_); }
  size_t allocated_bytes() const { return allocated_; }

  uint8_t* data() { return pixels_.get(); }
  const uint8_t* data() const { return pixels_.get(); }

  // Row y counted from the bottom (memory order). Requires: 0 <= y < height().
  uint32_t* Row(int y) { return reinterpret_cast<uint32_t*>(data() + stride() * y); }
  const uint32_t* Row(int y) const {
    return reinterpret_cast<const uint32_t*>(data() + stride() * y);
  }
  // Row y counted from the top of the picture.
  uint32_t* RowFromTop(int y) { return Row(height_ - 1 - y); }
  const uint32_t* RowFromTop(int y) const { return Row(height_ - 1 - y); }

  // Pixel at column x, memory row y.
  uint32_t& At(int x, int y) { return Row(y)[x]; }
  uint32_t At(int x, int y) const { return Row(y)[x]; }

 private:
  int width_ = 0;
  int height_ = 0;
  size_t allocated_ = 0;
  std::unique_ptr<uint8_t[]> pixels_;
};

}  // namespace tamo
