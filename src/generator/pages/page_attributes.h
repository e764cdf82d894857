// Page-wide tags: the background, text and link colours, the background image and the
// character set of index or image pages, the image border, the thumbnail rollover code and
// the preload script of an index page. Functions of the build context and the tag table; one
// thread per table.
#pragma once

#include <string>

#include "generator/pages/build_context.h"
#include "generator/tags/tag_table.h"

namespace tamo {

enum class PageKind { kIndex, kImage };

// Sets tamotablebgcolor, tamobgcolor, tamobgimage, tamopagecolors and tamocharset.
void PageAttributes(TagTable& tags, const BuildContext& ctx, PageKind kind);

// Sets tamoimagebordercolor and tamoimagebordersize2.
void ImageBorderTags(TagTable& tags, const BuildContext& ctx);

// The mouse-over attributes that swap the current thumbnail for its highlighted form: the
// thumbnail image is found by "n" and `picture`'s image name without extension, the two paths
// are the page forms of the thumbnail path tags (EncodeNameTagsForPage).
std::string RolloverCode(const TagTable& tags, const PictureEntry& picture);

// The highlighted thumbnail's file name of a picture.
std::string HighlightedThumbnailName(const BuildContext& ctx, const PictureEntry& picture);

// The script that preloads the highlighted thumbnails of index page `page`.
// Requires: ctx.rows * ctx.columns > 0.
std::string PreloadScript(const BuildContext& ctx, int page);

}  // namespace tamo
