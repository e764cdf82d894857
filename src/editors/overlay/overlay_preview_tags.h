// The tag values the overlay preview expands its texts with, the same a build stamps the
// picture with: taken from the document on the user interface thread (the build context with
// copies of the picture entries, so that the worker never touches the live list) and turned
// into tag values on the preview's worker thread, where the picture file's EXIF and IPTC are
// read. Qt-free.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "generator/pages/build_context.h"
#include "generator/tags/tag_table.h"
#include "imaging/overlay/overlays.h"

namespace tamo {

class GalleryDocument;

class OverlayPreviewTags {
 public:
  // A snapshot for picture `index` of the document's list; -1 or an index out of range takes
  // `sample_path` as a gallery of one picture (the gallery's title stays). Null when the build
  // context cannot be made (then texts are shown as they stand).
  // Requires: the thread that owns the document.
  static std::shared_ptr<OverlayPreviewTags> Take(GalleryDocument& doc, int index,
                                                  const std::string& sample_path);

  // Expands a text with the picture's tags, filling them on first use (files are read then).
  // One thread at a time.
  std::string Expand(std::string_view text);

 private:
  OverlayPreviewTags() = default;

  BuildContext ctx_;
  std::vector<std::unique_ptr<PictureEntry>> entries_;
  int index_ = 0;
  std::optional<TagTable> tags_;
};

// The entry's fields a build's tags read (everything but the preview and the metadata cache,
// which the worker reads again from the file).
std::unique_ptr<PictureEntry> CopyForTags(const PictureEntry& entry);

}  // namespace tamo
