/*
 * Both limits halve the same figure, physical memory lowered to the control group's limit, and
 * read it afresh on each call.
 */
#include "imaging/decode/memory_limit.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace tamo::decode {
namespace {

constexpr uint64_t kUnknownMemory = uint64_t{8} << 30;

// The limit of the control group the process runs in ("max" or no file: none).
uint64_t ControlGroupLimit() {
  std::FILE* f = std::fopen("/sys/fs/cgroup/memory.max", "re");
  if (f == nullptr) return std::numeric_limits<uint64_t>::max();
  unsigned long long value = 0;
  // The word "max" fails the numeric conversion, so it ends up as no limit, as does a value of 0.
  bool ok = std::fscanf(f, "%llu", &value) == 1 && value > 0;
  std::fclose(f);
  return ok ? value : std::numeric_limits<uint64_t>::max();
}

uint64_t UsableMemory() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long page_size = sysconf(_SC_PAGESIZE);
  // sysconf returns -1 when it can't tell; the fallback then yields 4 GiB after halving.
  if (pages <= 0 || page_size <= 0) return kUnknownMemory;
  uint64_t bytes = static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size);
  return std::min(bytes, ControlGroupLimit());
}

}  // namespace

size_t DefaultDecodeLimit() {
  uint64_t half = UsableMemory() / 2;
  // Where size_t has 32 bits, 6 GiB would otherwise wrap to 2 GiB.
  return static_cast<size_t>(std::min<uint64_t>(half, std::numeric_limits<size_t>::max()));
}

uint64_t DefaultBuildMemoryBudget() {
  // 12 GiB usable gives 6, 64 gives 8; the budget is never 0.
  return std::max<uint64_t>(1, std::min<uint64_t>(UsableMemory() / 2, uint64_t{8} << 30));
}

}  // namespace tamo::decode
