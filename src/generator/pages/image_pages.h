// The frame-set page of the frame gallery types and the image pages (one per picture, with the
// slide-show script of type 2 filled in page by page). Runs on the build thread as part of the
// page step, after the index pages.
#pragma once

#include "generator/pages/page_step.h"
#include "generator/tags/tag_table.h"
#include "platform/result.h"

namespace tamo {

// Fills the seven frame-set tags.
void SetFrameSetTags(TagTable& frame_tags, const BuildContext& ctx);

// Writes the frame-set page from the frame-set template (frame galleries only; a table gallery
// writes nothing).
Status WriteFrameSetPage(PageStep& step);

// Writes the image pages (unless no image pages are wanted; only the pictures of the first
// index page in a preview build), then the autorun output when it is enabled.
// Requires: ctx.rows * ctx.columns > 0.
Status WriteImagePages(PageStep& step, bool preview);

}  // namespace tamo
