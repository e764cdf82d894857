#include "imaging/decode/memory_limit.h"

#include <unistd.h>

#include <cstdint>
#include <limits>

namespace tamo::decode {

size_t DefaultDecodeLimit() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long page_size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_size <= 0) return size_t{1} << 32;  // unknown: allow 4 GiB
  uint64_t bytes = static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size);
  uint64_t half = bytes / 2;
  if (half > std::numeric_limits<size_t>::max()) return std::numeric_limits<size_t>::max();
  return static_cast<size_t>(half);
}

}  // namespace tamo::decode
