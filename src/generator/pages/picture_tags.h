// Tag values of one picture (thumbnail, image, medium picture, captions, custom texts, EXIF and
// IPTC) and of the whole gallery. EXIF and IPTC values come from the picture file and are
// HTML-escaped for pages (overlay texts get them as read); what the user typed goes in as typed.
// Runs on the build thread; it writes the picture's file time and metadata cache into its entry.
#pragma once

#include <string>
#include <string_view>

#include "generator/pages/build_context.h"
#include "generator/tags/tag_table.h"

namespace tamo {

// Which folder the links start from: the output folder (the pictures stage and the thumbnail
// tables of index pages) or the pages folder (image pages).
enum class LinkBase { kOutputFolder, kPagesFolder };

// Where the values go: into a page, where text from the picture file (EXIF, IPTC) is
// HTML-escaped, or into an overlay text stamped on the image, which shows every value as it is.
enum class TagUse { kPage, kOverlay };

// `text` with "<br>" before each line break: "\r\n" and a "\n" of its own alike.
std::string ConvertLineBreaks(std::string_view text);

// The size in bytes of a file, 0 when it cannot be read.
long long FileSizeBytes(const std::string& path);
// The size in KB (rounded down) of a file, 0 when it cannot be read.
long long FileSizeKb(const std::string& path);

// Sets the picture tags of picture `index` (all but tamocurimage, which the caller sets).
// With `convert_line_breaks` the captions get "<br>" line breaks.
// Requires: 0 <= index < ctx.picture_count().
void SetPictureTags(TagTable& tags, const BuildContext& ctx, int index, LinkBase base,
                    bool convert_line_breaks, TagUse use = TagUse::kPage);

// Sets the nineteen EXIF and sixteen IPTC tags of a picture (empty when it has none), reading
// its metadata on first use; HTML-escaped for a page.
void SetMetadataTags(TagTable& tags, PictureEntry& picture, TagUse use = TagUse::kPage);

// Reads and formats the picture's EXIF and IPTC tags into its metadata cache, as
// SetMetadataTags does on first use.
void PrepareMetadataTags(PictureEntry& picture);

// Sets tamoimagestotal and tamogallerytitle at the start of a build.
void SetGalleryTags(TagTable& tags, const BuildContext& ctx);

}  // namespace tamo
