// Feeds arbitrary bytes to the GIF palette recolouring that the build runs on button files.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/buttons/gif_recolor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  tamo::RecolorGifPalette(bytes, {120, 40, 1.5f});
  // Everything past the global colour table stays as it was.
  size_t table = size > 10 && (data[10] & 0x80) ? (size_t{3} << ((data[10] & 7) + 1)) : 0;
  for (size_t i = 13 + table; i < size; ++i) {
    if (bytes[i] != data[i]) __builtin_trap();
  }
  return 0;
}
