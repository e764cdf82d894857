// The identity of the gallery a `tamo-cli build` makes, under which the files its builds wrote
// are recorded: the workspace file, or the folders and pictures it was made from. Two galleries
// that share an output folder keep their records apart, so that clearing for one leaves the
// other's files alone.
#pragma once

#include <string>

#include "cli/build_options.h"

namespace tamo::cli {

std::string GalleryIdentity(const BuildOptions& options);

}  // namespace tamo::cli
