// The JPEG encoders: every image Tamo writes into a gallery is a baseline JFIF JPEG made here
// from an ImageBuffer (bottom-up blue-green-red rows, alpha ignored), with the library's
// defaults (4:2:0, standard Huffman tables, not progressive) and the given quality (0-100,
// passed unchanged; the library treats 0 as 1). Results: a byte count > 0 on success, -1 when
// a file cannot be opened or created, -3 when the library raises an error; a given error text is
// cleared first and receives the message on failure. No shared state: any thread may call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/encode/jpeg_markers.h"
#include "imaging/image_buffer.h"

namespace tamo {

// Writes `image` to `path` as a JPEG and returns the file size. After a library error the file
// is left incomplete.
// Requires: image not empty.
int EncodeJpegFile(const std::string& path, const ImageBuffer& image, int quality,
                   std::string* error = nullptr);

// As EncodeJpegFile; when `keep_markers` is set and `source_path` ends in ".jpg" or ".jpeg" (any
// case), the source's APP0-APP15 markers are copied in file order, except a JFIF APP0 and an
// Adobe APP14 (the encoder writes its own header, and an Adobe marker describes the source's
// colour transform, not ours). Any other source copies nothing. A given `filter` sees the kept
// markers before they are written and may change them.
// Requires: image not empty.
int EncodeJpegFileKeepMarkers(const std::string& source_path, const std::string& path,
                              const ImageBuffer& image, int quality, bool keep_markers,
                              std::string* error = nullptr, const KeptMarkerFilter& filter = {});

// Encodes into `block` from its start, using block.size() as the room. When the room runs out
// the block grows by its size at the call (at least 4096 bytes when it was empty), so it may be
// larger afterwards. Returns the number of bytes produced, or -3.
// Requires: image not empty.
int EncodeJpegMemory(const ImageBuffer& image, std::vector<uint8_t>& block, int quality,
                     std::string* error = nullptr);

}  // namespace tamo
