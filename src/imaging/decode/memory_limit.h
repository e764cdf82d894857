// How much memory decoding may take: per picture outside a build, and for a whole build.
// Stateless; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tamo::decode {

// Half the machine's memory (or of the control group's limit, when lower): a buffer larger than
// that would push the program into swap or the out-of-memory killer.
size_t DefaultDecodeLimit();

// The memory all decodes of a build may hold at once, unless the build names its own: half the
// machine's memory, at most 8 GiB, so that a build leaves the rest of the machine usable.
uint64_t DefaultBuildMemoryBudget();

}  // namespace tamo::decode
