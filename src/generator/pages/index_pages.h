// The index pages: the thumbnail table of each page (one item template expansion per
// picture) and the pages themselves with their navigation and play link. Runs on the build
// thread as part of the page step.
#pragma once

#include <string>

#include "generator/pages/page_step.h"
#include "platform/result.h"

namespace tamo {

// The number of index pages for `pictures` at `per_page` thumbnails a page (0 for none).
// Requires: per_page > 0.
int IndexPageCount(int pictures, int per_page);

// Appends the thumbnail table of the page starting at picture `first` to `out`. Fails with
// "Can't read from file %s" when the item template cannot be read.
Status BuildThumbnailTable(PageStep& step, int first, std::string& out);

// Writes every index page (only the first in a preview build).
// Requires: ctx.rows * ctx.columns > 0.
Status WriteIndexPages(PageStep& step, bool preview);

}  // namespace tamo
