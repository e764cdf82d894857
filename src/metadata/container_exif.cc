#include "metadata/container_exif.h"

#include <cstring>
#include <memory>
#include <vector>

#include "metadata/exif_reader.h"
#include "metadata/heif_library.h"

namespace tamo {
namespace {

constexpr uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};

// A TIFF block, with or without the "Exif\0\0" a JPEG segment puts before it, parsed as that
// segment's data.
void ParseTiffBlock(std::span<const uint8_t> block, ExifInfo& exif) {
  if (block.size() >= 6 && std::memcmp(block.data(), kExifHeader, 6) == 0) {
    ParseExifSegment(block, exif);
    return;
  }
  std::vector<uint8_t> segment(kExifHeader, kExifHeader + 6);
  segment.insert(segment.end(), block.begin(), block.end());
  ParseExifSegment(segment, exif);
}

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint32_t Le24(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}
uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// RIFF "WEBP": chunks of a four-letter name, a little-endian size and the data, padded to an
// even size. The size comes from the extended header (VP8X) or from the lossy or lossless
// bitstream's own header; EXIF from the "EXIF" chunk.
bool ReadWebpExif(std::span<const uint8_t> file, ExifInfo& exif) {
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
      std::memcmp(file.data() + 8, "WEBP", 4) != 0) {
    return false;
  }
  // The RIFF size may claim more than the file holds; the chunks are read as far as they go.
  size_t end = std::min<size_t>(file.size(), size_t{Le32(file.data() + 4)} + 8);
  size_t at = 12;
  bool found = false;
  bool sized = false;
  while (at + 8 <= end) {
    const uint8_t* head = file.data() + at;
    const size_t size = Le32(head + 4);
    if (size > end - at - 8) break;
    const uint8_t* data = head + 8;
    if (std::memcmp(head, "VP8X", 4) == 0 && size >= 10) {
      exif.width = static_cast<int32_t>(Le24(data + 4) + 1);
      exif.height = static_cast<int32_t>(Le24(data + 7) + 1);
      sized = true;
    } else if (std::memcmp(head, "VP8 ", 4) == 0 && size >= 10 && !sized) {
      // Frame tag (3 bytes), start code 9D 01 2A, then 14-bit width and height.
      if (data[3] == 0x9D && data[4] == 0x01 && data[5] == 0x2A) {
        exif.width = (data[6] | data[7] << 8) & 0x3FFF;
        exif.height = (data[8] | data[9] << 8) & 0x3FFF;
        sized = true;
      }
    } else if (std::memcmp(head, "VP8L", 4) == 0 && size >= 5 && !sized) {
      if (data[0] == 0x2F) {
        const uint32_t bits = Le32(data + 1);
        exif.width = static_cast<int32_t>((bits & 0x3FFF) + 1);
        exif.height = static_cast<int32_t>(((bits >> 14) & 0x3FFF) + 1);
        sized = true;
      }
    } else if (std::memcmp(head, "EXIF", 4) == 0 && !found) {
      found = true;
      ParseTiffBlock({data, size}, exif);
    }
    at += 8 + size + (size & 1);
  }
  return found;
}

// The primary image's first "Exif" item: a 32-bit big-endian offset, then the block, whose
// TIFF header lies that many bytes in.
bool ReadHeifExif(std::span<const uint8_t> file, ExifInfo& exif) {
  const Result<HeifApi>& loaded = Heif();
  if (!loaded) return false;
  const HeifApi& h = *loaded;
  std::unique_ptr<heif_context, decltype(h.context_free)> ctx(h.context_alloc(), h.context_free);
  if (!ctx) return false;
  h.set_maximum_image_size_limit(ctx.get(), 1 << 16);
  heif_error e = h.read_from_memory(ctx.get(), file.data(), file.size(), nullptr);
  if (e.code != heif_error_Ok) return false;
  heif_image_handle* raw = nullptr;
  e = h.get_primary_image_handle(ctx.get(), &raw);
  std::unique_ptr<heif_image_handle, decltype(h.handle_release)> handle(raw, h.handle_release);
  if (e.code != heif_error_Ok || !handle) return false;
  exif.width = h.handle_width(handle.get());
  exif.height = h.handle_height(handle.get());
  heif_item_id id = 0;
  if (h.metadata_ids(handle.get(), "Exif", &id, 1) != 1) return false;
  const size_t size = h.metadata_size(handle.get(), id);
  // The item lies inside the file, so it is never larger.
  if (size < 4 || size > file.size()) return false;
  std::vector<uint8_t> block(size);
  if (h.metadata(handle.get(), id, block.data()).code != heif_error_Ok) return false;
  const uint32_t offset = Be32(block.data());
  if (offset > size - 4) return true;  // an EXIF item, but no TIFF block in it
  ParseTiffBlock(std::span<const uint8_t>(block).subspan(4 + offset), exif);
  return true;
}

}  // namespace

bool ReadContainerExif(PictureContainer container, std::span<const uint8_t> file, ExifInfo& exif) {
  return container == PictureContainer::kHeif ? ReadHeifExif(file, exif) : ReadWebpExif(file, exif);
}

}  // namespace tamo
