// The check that no input of a build lies where the build writes or clears: in the output
// folder, in one of its role folders or its originals folder, or anywhere below them. Paths are
// compared resolved, so that "a/./b", a path through a link and a role folder that is itself a
// link are all seen. Stateless; any thread.
#pragma once

#include <optional>
#include <string>

#include "generator/pages/build_context.h"

namespace tamo {

// The first such input, pictures in gallery order before the copy list entries from
// `first_copy` on, or none. `with_pictures` false checks only those copy list entries (the ones
// the page writers added).
std::optional<std::string> FirstInputInOutput(const BuildContext& ctx, bool with_pictures = true,
                                              size_t first_copy = 0);

}  // namespace tamo
