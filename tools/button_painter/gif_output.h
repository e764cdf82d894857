// Writes a painted canvas as a GIF button: a global colour table of at most 255 colours
// (median cut when the picture has more), index 0 transparent, announced by a graphic
// control extension right after the table. Without a matte, pixels at least half covered are
// opaque; with one, lightly covered pixels are kept too, blended into the matte colour.
#pragma once

#include <string>

#include "raster.h"

namespace painter {

// Returns false and leaves a message in `error` when the file cannot be written.
bool WriteGifButton(const Canvas& canvas, unsigned matte, const std::string& path,
                    std::string& error);

}  // namespace painter
