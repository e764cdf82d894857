// Feeds arbitrary bytes to the HEIF/AVIF decoder, plain and composited, and to the reader of
// the EXIF item in their container. The pixel memory is exactly width * height * 4 bytes, so
// any write past it shows up under the address sanitizer.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/decode/heif_decoder.h"
#include "metadata/metadata_reader.h"
#include "tests/fuzz/exact_sink.h"

using tamo::fuzz::ExactSink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  ExactSink sink;
  std::string message;
  tamo::decode::DecodeHeifBytesTo(bytes, "fuzz.heic", size % 2 == 0, 0x00FF8000, sink, message);
  tamo::ExifInfo exif;
  tamo::ReadContainerMetadataFromBytes(tamo::PictureContainer::kHeif, bytes, &exif, nullptr);
  return 0;
}
