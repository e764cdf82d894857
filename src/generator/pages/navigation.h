// The navigation tags of a page: which buttons are links, plain buttons, spacers or absent on
// an index page or an image page, the home button and the five arrow groups that templates
// place around the content. Functions of their arguments and the given tag table; one thread
// per table.
#pragma once

#include <string_view>

#include "generator/pages/build_context.h"
#include "generator/pages/navigation_record.h"
#include "generator/tags/tag_table.h"

namespace tamo {

// The home button linking to `home_url`, or "" when there is no home address.
std::string HomeButton(const NavigationRecord& record, std::string_view home_url);

// Empties the buttons, then sets first, prev, next and last of index page `page` of
// `page_count` (up and play stay empty). `spacer_folder` is the graphics folder as seen from the
// index pages.
void SetIndexNavigation(TagTable& tags, const NavigationRecord& record, int page, int page_count,
                        std::string_view main_index, std::string_view spacer_folder);

// Empties the buttons and sets the five link-target tags to "#", then sets first, prev, up,
// next and last of the image page of picture `index`, storing each target in its tag. The up
// link goes to the index page showing the picture unless frames are used.
// Requires: 0 <= index < ctx.picture_count(); thumbnails_per_page > 0.
void SetImageNavigation(TagTable& tags, const BuildContext& ctx, int index, int thumbnails_per_page,
                        int index_page_count, std::string_view spacer_folder);

// Fills the five arrow-group tags from the seven button tags for a NavigationPlacement.
void ArrowGroups(TagTable& tags, int placement);

}  // namespace tamo
