// The tags that offer a picture's further sizes to the pages: %tamoImageSrcset% and
// %tamoThumbSrcset% hold a whole srcset attribute (with its leading space), or nothing when the
// build wrote one size, so that a template can always name them. Runs on the build thread.
#pragma once

#include <string_view>

#include "generator/pages/build_context.h"
#include "generator/tags/tag_table.h"

namespace tamo {

// Sets both tags for picture `p` with links from the folder `from`.
void SetSizeTags(TagTable& tags, const BuildContext& ctx, const PictureEntry& p,
                 std::string_view from);

}  // namespace tamo
