// PictureEntry: one picture of the gallery — its source file, what the user wrote for it, its
// rotation and crop, the facts read from the file, the 240 x 160 preview for the gallery editor,
// the cached metadata and the names and sizes the last build produced. Entries live in a
// PictureList, which says which thread may touch which field.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "imaging/image_buffer.h"

namespace tamo {

// The metadata cache of one picture (its MetadataState and the owned EXIF and IPTC copies),
// defined by the metadata module.
struct PictureMetadata;

inline constexpr int kMaxCustomTexts = 20;
inline constexpr int kPreviewWidth = 240;
inline constexpr int kPreviewHeight = 160;
inline constexpr uint8_t kPreviewFill = 0x80;
// The source path must fit the stored records' 260-byte path field with its NUL.
inline constexpr size_t kMaxSourcePathLength = 259;

// Pending work of the picture loader; an entry whose flags are 0 is fully loaded.
enum PictureFlags : uint8_t {
  NeedsRender = 1,    // the preview must be drawn again (effects or crop changed)
  NeedsRotation = 2,  // rotation requested differs from rotation shown
  NeedsLoad = 4,      // file facts and preview not read yet
  DropIfMissing = 8,  // if the first load fails, remove the picture silently
};

struct PictureEntry {
  std::string source_path;
  std::string base_name;  // unique name stem in the gallery (build)
  std::string short_caption;
  std::string long_caption;
  std::string thumbnail_file;  // build
  std::string medium_file;     // picture tags
  std::string image_file;      // build
  // Last write of the source as local wall-clock time, in seconds since 1970-01-01 00:00 of
  // that clock (see LocalFileTime); 0 = not known.
  int64_t file_time = 0;
  uint32_t file_size = 0;
  int32_t thumbnail_width = 0, thumbnail_height = 0;  // of the last built thumbnail
  int32_t medium_width = 0, medium_height = 0;        // picture tags
  int32_t image_width = 0, image_height = 0;          // of the last built full-size image
  // The file sizes in bytes of the last built image and thumbnail; -1 = not known.
  int64_t image_bytes = -1, thumbnail_bytes = -1;
  int32_t picture_width = 0, picture_height = 0;  // of the source; 0 = not known
  int32_t preview_width = kPreviewWidth, preview_height = kPreviewHeight;  // at most 240 x 160
  ImageBuffer preview;             // 240 x 160 once drawn (EnsurePreview); empty until then
  uint8_t flags = 0;               // PictureFlags
  uint8_t rotation_shown = 0;      // quarter turns clockwise the preview has been turned by
  uint8_t rotation_requested = 0;  // quarter turns clockwise the user asked for, 0-3
  std::string page_file;           // build
  int32_t crop_x = 0, crop_y = 0;  // thumbnail crop position; 0, 0 = centred
  std::string custom_link;
  std::shared_ptr<PictureMetadata> metadata;  // none until the picture tags read it
  std::array<std::string, kMaxCustomTexts> custom_texts;
};

// Gives the entry its grey 240 x 160 preview if it has none yet; false when memory runs out.
bool EnsurePreview(PictureEntry& entry);

// The local wall-clock reading of a file time, counted in seconds as if that clock were UTC,
// so that breaking it down with gmtime_r gives the local date and time.
int64_t LocalFileTime(std::time_t utc_seconds);

}  // namespace tamo
