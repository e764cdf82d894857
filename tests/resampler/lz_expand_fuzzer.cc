// Fuzzes the SZDD expander: any input must expand, or fail cleanly, within the limit.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/lz_expand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto out = tamo::ExpandLz(std::span<const uint8_t>(data, size), 1 << 16);
  if (out.ok() && out.value().size() > (1 << 16)) __builtin_trap();
  return 0;
}
