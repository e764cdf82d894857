// The page forms of the picture tags that carry file names and links. SetPictureTags sets them
// as they are (overlay texts stamp them into pictures); a page gets the links percent-encoded
// as URL paths and the names HTML-escaped, since source file names may hold any character.
// Runs on the build thread.
#pragma once

#include "generator/pages/build_context.h"
#include "generator/tags/tag_table.h"

namespace tamo {

// Turns the thumbnail, image and medium-picture name and link tags into their page forms: the
// paths and the thumbnail link (but a custom link, which the user typed) URL-encoded, the names
// HTML-escaped.
// Requires: SetPictureTags has just set the picture tags.
void EncodeNameTagsForPage(TagTable& tags, const BuildContext& ctx);

}  // namespace tamo
