// The size above which a decoded picture is refused before its memory is asked for. Stateless;
// any thread.
#pragma once

#include <cstddef>

namespace tamo::decode {

// Half the machine's physical memory: a buffer larger than that would push the whole build,
// which decodes several pictures at once, into swap or the out-of-memory killer.
size_t DefaultDecodeLimit();

}  // namespace tamo::decode
