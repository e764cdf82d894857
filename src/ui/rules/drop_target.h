// Where pictures dragged in the gallery editor land when dropped at a point of the grid: on the
// picture under it, in the gap between two pictures of a row, after the last picture of the row
// when dropped past its end or below the pictures; positions past the end of the list count as
// after its last picture. Pure arithmetic, no Qt; any thread.
#pragma once

#include <optional>

#include "document/block_move.h"
#include "ui/rules/gallery_geometry.h"

namespace tamo {

// The drop point for a drop at (x, y) of the grid `g` showing the page from `page_start` of a
// list of `count` pictures; none for an empty list or a point outside the thumbnail strip's
// band of rows (the picture frame of the frame types).
std::optional<DropPoint> DropPointAt(const GridGeometry& g, int x, int y, int page_start,
                                     int count);

}  // namespace tamo
