// An application marker of a JPEG as the encoders copy it from a source ("Retain JPEG Markers")
// and the hook that may change the kept list before it is written. Plain data.
#pragma once

#include <functional>
#include <vector>

namespace tamo {

struct JpegMarker {
  int code = 0;               // 0xE0 + n for APPn
  std::vector<uint8_t> data;  // the marker's bytes after its length
};

// Called with the markers read from the source, in file order; may change, drop or reorder
// them. Runs on the encoding thread.
using KeptMarkerFilter = std::function<void(std::vector<JpegMarker>&)>;

}  // namespace tamo
