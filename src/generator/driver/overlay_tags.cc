/*
 * Fills a tag table for one picture's overlay texts, either on top of gallery tags already set or
 * from a fresh main table.
 */
#include "generator/driver/overlay_tags.h"

#include <string>

#include "generator/driver/build_names.h"
#include "generator/pages/picture_tags.h"

namespace tamo {

void GiveBuildFileNames(const BuildContext& ctx, PictureEntry& picture) {
  picture.image_file = ImageFileName(ctx, picture.base_name);
  picture.thumbnail_file = ThumbnailFileName(ctx, picture.base_name);
}

void SetOverlayPictureTags(TagTable& tags, const BuildContext& ctx, int index) {
  SetPictureTags(tags, ctx, index, LinkBase::kOutputFolder, false, TagUse::kOverlay);
  // Counts from 1, so index 0 gives "1".
  tags.Set(Tag::kCurImage, std::to_string(index + 1));
}

TagTable OverlayTagsOutsideBuild(BuildContext& ctx, int index) {
  TagTable tags = TagTable::Main();
  tags.ResetValues();
  SetGalleryTags(tags, ctx);
  // Must come before the file names, which are built from base_name; the overlay tags in turn need
  // those file names.
  AssignBaseNames(ctx);
  GiveBuildFileNames(ctx, *ctx.pictures[static_cast<size_t>(index)]);
  SetOverlayPictureTags(tags, ctx, index);
  return tags;
}

}  // namespace tamo
