// The hand-over between a decoder that has just read a picture's size and the memory that
// receives its pixels. The two-call protocol, the one-call loader and the fuzzers each supply
// their own sink; decoders never allocate pixel memory themselves. A sink serves one decode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

namespace tamo::decode {

inline constexpr char kNotEnoughMemory[] = "Not enough memory.";

struct PixelRequest {
  // width * height * 4 bytes of bottom-up rows, or null.
  uint8_t* pixels = nullptr;
  // With null pixels: 0 means "size only, stop here"; -2 means out of memory.
  int code = 0;
};

// What a decode needs besides the pixel memory, told to the sink before Provide.
struct DecodeDemand {
  int source_width = 0;  // the picture's own size (a JPEG may be decoded smaller)
  int source_height = 0;
  // The most the decoder and its library allocate for themselves while decoding: whole-image
  // coefficient buffers, canvases, row buffers, the file's data.
  uint64_t working_bytes = 0;
};

class PixelSink {
 public:
  virtual ~PixelSink() = default;
  // Called at most once, before Provide. A sink that refuses the demand does so from Provide.
  virtual void Expect(const DecodeDemand&) noexcept {}
  // The most this decode may allocate in all: decoders hold their libraries to it.
  virtual uint64_t MaxBytes() const noexcept { return std::numeric_limits<uint64_t>::max(); }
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

// A failure's message: the fixed text, then what it is about and why ("Unexpectable error
// occured. a.png: Read Error: file truncated"). Parts that are empty are left out.
inline std::string Described(std::string_view text, std::string_view path,
                             std::string_view reason) {
  std::string out(text);
  if (!path.empty()) out.append(out.empty() ? "" : " ").append(path);
  if (!reason.empty()) {
    const bool sentence = path.empty() && !out.empty() && out.back() == '.';
    out.append(out.empty() ? "" : sentence ? " " : ": ").append(reason);
  }
  return out;
}

// Stores one pixel word (0xAARRGGBB) at any byte address.
inline void StorePixel(uint8_t* p, uint32_t word) {
  p[0] = static_cast<uint8_t>(word);
  p[1] = static_cast<uint8_t>(word >> 8);
  p[2] = static_cast<uint8_t>(word >> 16);
  p[3] = static_cast<uint8_t>(word >> 24);
}

}  // namespace tamo::decode
