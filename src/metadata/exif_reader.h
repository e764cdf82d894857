// The EXIF reader: parses the TIFF block of one APP1 "Exif" segment into an ExifInfo. Damage
// inside the block is never an error: a bad header ends the parse, a bad directory or entry is
// skipped, and values already stored stay. Stateless; any thread.
#pragma once

#include <cstdint>
#include <span>

#include "metadata/metadata_records.h"

namespace tamo {

// Parses `data`, the APP1 segment bytes after its length field ("Exif", 0, 0, then the TIFF
// block), storing what it finds in `exif`. Never reads outside `data`.
void ParseExifSegment(std::span<const uint8_t> data, ExifInfo& exif);

}  // namespace tamo
