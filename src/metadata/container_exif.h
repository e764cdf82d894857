// EXIF inside the containers of HEIF, AVIF and WebP pictures: the "Exif" item of a HEIF or
// AVIF file (read through libheif) and the "EXIF" chunk of a WebP file (our own RIFF walk) are
// handed to the EXIF reader as a JPEG's APP1 segment would be; the picture's size comes from
// the container. Damage is never reported: the read finds EXIF or finds nothing. Stateless;
// any thread.
#pragma once

#include <cstdint>
#include <span>

#include "metadata/metadata_records.h"

namespace tamo {

enum class PictureContainer { kHeif, kWebp };

// Reads the EXIF block and the size of the picture held in `file`. True when an EXIF block
// was found; `exif` then holds what it says. Never reads outside `file`.
bool ReadContainerExif(PictureContainer container, std::span<const uint8_t> file, ExifInfo& exif);

}  // namespace tamo
