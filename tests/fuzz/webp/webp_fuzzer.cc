// Feeds arbitrary bytes to the WebP decoder, at full and reduced scale, plain and composited,
// and to the RIFF walk that finds the EXIF chunk and the picture's size. The pixel memory is
// exactly width * height * 4 bytes, so any write past it shows up under the address sanitizer.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/decode/webp_decoder.h"
#include "metadata/metadata_reader.h"
#include "tests/fuzz/exact_sink.h"

using tamo::fuzz::ExactSink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  tamo::decode::WebpDecodeOptions options;
  options.composite = size % 2 == 0;
  options.fill = 0x00FF8000;
  if (size % 3 == 0) options.min_width = options.min_height = 8;
  ExactSink sink;
  std::string message;
  tamo::decode::JpegFacts facts;
  tamo::decode::DecodeWebpBytesTo(bytes, "fuzz.webp", options, sink, &facts, message);
  tamo::ExifInfo exif;
  tamo::ReadContainerMetadataFromBytes(tamo::PictureContainer::kWebp, bytes, &exif, nullptr);
  return 0;
}
