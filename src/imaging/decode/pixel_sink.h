// The hand-over between a decoder that has just read a picture's size and the memory that
// receives its pixels. The two-call protocol, the one-call loader and the fuzzers each supply
// their own sink; decoders never allocate pixel memory themselves. A sink serves one decode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tamo::decode {

inline constexpr char kNotEnoughMemory[] = "Not enough memory.";

struct PixelRequest {
  // width * height * 4 bytes of bottom-up rows, or null.
  uint8_t* pixels = nullptr;
  // With null pixels: 0 means "size only, stop here"; -2 means out of memory.
  int code = 0;
};

class PixelSink {
 public:
  virtual ~PixelSink() = default;
  // Called at most once, with the size of the picture as it will be written.
  // Requires: width > 0 and height > 0.
  virtual PixelRequest Provide(int width, int height) noexcept = 0;
};

// The two-call protocol: no memory means "report the size"; memory too small for the picture
// (the file changed between the calls) is refused rather than overrun.
class SpanSink : public PixelSink {
 public:
  explicit SpanSink(std::span<uint8_t> pixels) : pixels_(pixels) {}
  PixelRequest Provide(int width, int height) noexcept override {
    width_ = width;
    height_ = height;
    if (pixels_.data() == nullptr) return {};
    size_t need = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (need > pixels_.size() / 4) return {nullptr, -2};
    return {pixels_.data(), 0};
  }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  std::span<uint8_t> pixels_;
  int width_ = 0;
  int height_ = 0;
};

// Stores one pixel word (0xAARRGGBB) at any byte address.
inline void StorePixel(uint8_t* p, uint32_t word) {
  p[0] = static_cast<uint8_t>(word);
  p[1] = static_cast<uint8_t>(word >> 8);
  p[2] = static_cast<uint8_t>(word >> 16);
  p[3] = static_cast<uint8_t>(word >> 24);
}

}  // namespace tamo::decode
