// Feeds arbitrary bytes to the GIF decoder, in both the plain and the composite variant. The pixel
// memory is exactly width * height * 4 bytes, so any write past it shows up under the address
// sanitizer.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "imaging/decode/gif_decoder.h"
#include "tests/fuzz/exact_sink.h"

using tamo::fuzz::ExactSink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ExactSink sink;
  std::string message;
  tamo::decode::DecodeGifBytesTo(std::span<const uint8_t>(data, size), size % 2 == 0, 0x00FF8000,
                                 sink, message);
  return 0;
}
