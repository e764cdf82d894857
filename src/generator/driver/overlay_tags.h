// The tag values an overlay text is expanded with for one picture, shared by the pictures stage
// of a build and by previews that stamp a picture outside a build: the picture's own tags with
// its captions as typed and its file's texts unescaped (line breaks and HTML belong to pages
// only), and its number in the gallery. For the thread that owns the context.
#pragma once

#include "generator/pages/build_context.h"
#include "generator/tags/tag_table.h"

namespace tamo {

// The image and thumbnail file names this build gives a picture, from its base name.
void GiveBuildFileNames(const BuildContext& ctx, PictureEntry& picture);

// Sets picture `index`'s overlay tags into `tags`, which hold the gallery tags.
// Requires: 0 <= index < ctx.picture_count(); the picture has its build file names.
void SetOverlayPictureTags(TagTable& tags, const BuildContext& ctx, int index);

// The whole table a build would expand picture `index`'s overlay texts with: gallery tags and
// the picture's overlay tags. Gives every picture of `ctx` its base name first, as a build
// does, and picture `index` its file names; `ctx` is a preview's own, not a build's.
// Requires: 0 <= index < ctx.picture_count().
TagTable OverlayTagsOutsideBuild(BuildContext& ctx, int index);

}  // namespace tamo
