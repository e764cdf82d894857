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

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  ExactSink sink;
  std::string message;
  tamo::decode::DecodeHeifBytesTo(bytes, "fuzz.heic", size % 2 == 0, 0x00FF8000, sink, message);
  tamo::ExifInfo exif;
  tamo::ReadContainerMetadataFromBytes(tamo::PictureContainer::kHeif, bytes, &exif, nullptr);
  return 0;
}
