/*
 * Measures what a quality setting costs by passing a picture through the JPEG encoder and decoder
 * in memory, keeping the encoded size and the decoded pixels.
 */
#include "imaging/encode/jpeg_quality.h"

#include <span>
#include <vector>

#include "imaging/decode/image_loader.h"
#include "imaging/encode/jpeg_encoder.h"

namespace tamo {

JpegQualityMeasure MeasureJpegQuality(const ImageBuffer& image, int quality) {
  JpegQualityMeasure result;
  std::vector<uint8_t> block(static_cast<size_t>(image.width()) * image.height() + 10000);
  result.bytes = EncodeJpegMemory(image, block, quality);
  if (result.bytes <= 0) return result;
  if (!result.decoded.Allocate(image.width(), image.height())) return result;
  int w = 0, h = 0;
  const std::span<const uint8_t> encoded(block.data(), static_cast<size_t>(result.bytes));
  const std::span<uint8_t> pixels(result.decoded.data(), result.decoded.allocated_bytes());
  // When decoding fails or the sizes differ, the byte count stays valid and the picture becomes
  // empty.
  if (DecodeJpegMemory(pixels, encoded, &w, &h) != 0 || w != image.width() || h != image.height()) {
    result.decoded = ImageBuffer();
  }
  return result;
}

}  // namespace tamo
