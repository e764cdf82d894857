// The decoder fuzzers' pixel sink: the pixel memory is exactly width * height * 4 bytes, so any
// write past it shows up under the address sanitizer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/decode/pixel_sink.h"

namespace tamo::fuzz {

class ExactSink : public tamo::decode::PixelSink {
 public:
  tamo::decode::PixelRequest Provide(int width, int height) noexcept override {
    // Keeps the fuzzer's memory bounded; larger pictures are a memory failure.
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (count > (size_t{1} << 22)) return {nullptr, -2};
    pixels_.assign(count * 4, 0);
    return {pixels_.data(), 0};
  }

 private:
  std::vector<uint8_t> pixels_;
};

}  // namespace tamo::fuzz
