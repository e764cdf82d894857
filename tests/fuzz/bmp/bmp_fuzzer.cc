// Feeds arbitrary bytes to the BMP parser. The pixel memory is exactly width * height * 4
// bytes, so any write past it shows up under the address sanitizer.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "imaging/decode/bmp_decoder.h"
#include "tests/fuzz/exact_sink.h"

using tamo::fuzz::ExactSink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ExactSink sink;
  std::string message;
  tamo::decode::DecodeBmpBytesTo(std::span<const uint8_t>(data, size), sink, message);
  return 0;
}
