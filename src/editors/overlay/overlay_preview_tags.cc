/*
 * Takes a snapshot of what tag expansion needs from the document, then expands texts from that
 * snapshot alone. Take runs first, on the document's thread, and copies the picture entries under
 * the list lock. Expand builds the tag table at its first call and reuses it afterwards, so one
 * object serves one picture.
 */
#include "editors/overlay/overlay_preview_tags.h"

#include "document/storage/gallery_document.h"
#include "generator/driver/overlay_tags.h"
#include "generator/tags/expand.h"
#include "shell/build_preparation.h"

namespace tamo {

// Copies field by field into a new entry. A field that tags come to depend on must be added here
// too, or the preview will expand it from a default value.
std::unique_ptr<PictureEntry> CopyForTags(const PictureEntry& e) {
  auto c = std::make_unique<PictureEntry>();
  c->source_path = e.source_path;
  c->base_name = e.base_name;
  c->short_caption = e.short_caption;
  c->long_caption = e.long_caption;
  c->thumbnail_file = e.thumbnail_file;
  c->medium_file = e.medium_file;
  c->image_file = e.image_file;
  c->file_time = e.file_time;
  c->file_size = e.file_size;
  c->thumbnail_width = e.thumbnail_width;
  c->thumbnail_height = e.thumbnail_height;
  c->medium_width = e.medium_width;
  c->medium_height = e.medium_height;
  c->image_width = e.image_width;
  c->image_height = e.image_height;
  c->image_bytes = e.image_bytes;
  c->thumbnail_bytes = e.thumbnail_bytes;
  c->picture_width = e.picture_width;
  c->picture_height = e.picture_height;
  c->rotation_requested = e.rotation_requested;
  c->page_file = e.page_file;
  c->crop_x = e.crop_x;
  c->crop_y = e.crop_y;
  c->custom_link = e.custom_link;
  c->custom_texts = e.custom_texts;
  return c;
}

std::shared_ptr<OverlayPreviewTags> OverlayPreviewTags::Take(GalleryDocument& doc, int index,
                                                             const std::string& sample_path) {
  std::shared_ptr<OverlayPreviewTags> t(new OverlayPreviewTags);
  {
    // The build context lists the entries, which other threads may be adding meanwhile (the
    // effects lock that it takes comes after the list lock, as everywhere).
    PictureList& pictures = doc.workspace().pictures();
    PictureList::ListLock lock = pictures.LockList();
    if (!PrepareGalleryBuild(doc, t->ctx_).ok()) return nullptr;
    // With an index out of range entries_ stays empty, which selects the sample below.
    if (index >= 0 && index < pictures.count()) {
      // Base names depend on every picture of the gallery.
      t->entries_.reserve(static_cast<size_t>(pictures.count()));
      for (int i = 0; i < pictures.count(); ++i) t->entries_.push_back(CopyForTags(pictures.At(i)));
      t->index_ = index;
    }
  }
  // The context still points at the live entries, which may be used only under the lock, so they
  // are replaced by the copies.
  t->ctx_.pictures.clear();
  if (t->entries_.empty()) {
    auto sample = std::make_unique<PictureEntry>();
    sample->source_path = sample_path;
    t->entries_.push_back(std::move(sample));
    t->index_ = 0;
  }
  // The context gets plain pointers; entries_ owns the copies and must live as long as ctx_ uses
  // them.
  for (const std::unique_ptr<PictureEntry>& e : t->entries_) t->ctx_.pictures.push_back(e.get());
  return t;
}

std::string OverlayPreviewTags::Expand(std::string_view text) {
  if (!tags_) tags_.emplace(OverlayTagsOutsideBuild(ctx_, index_));
  return ExpandText(*tags_, text);
}

}  // namespace tamo
