// Overlays on full-size images: PrepareOverlays turns an overlay list into render items for
// one build or preview, ApplyOverlays stamps them on a picture, and the expansion cache (which
// outlives a build) lets OverlayNeedsRebuild tell when a tag-bearing text now expands
// differently. Overlay texts are expanded through a TextExpander the caller passes in (the
// generator's tag engine with this picture's tags), so imaging knows nothing of tags.
//
// Threads: prepared overlays are read-only while pictures are drawn, so several threads may
// call ApplyOverlays at once on different pictures, each with its own TextRenderer and
// expander; each writes only its own picture's cache entries.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/image_buffer.h"
#include "imaging/overlay/overlay_object.h"
#include "imaging/overlay/text_renderer.h"
#include "platform/result.h"

namespace tamo {

// Expands the tags of an overlay text with the current tag values.
using TextExpander = std::function<std::string(std::string_view)>;

// The message and title the front end shows when a per-picture text is applied to a picture
// without an expansion cache.
inline constexpr char kWrongInitializationText[] = "ApplyOverlay_Proc(): Wrong initialization!";
inline constexpr char kInternalErrorTitle[] = "Internal error";

// One text per (picture, per-picture text) pair, from the last build that wrote images.
class OverlayExpansionCache {
 public:
  bool exists() const { return exists_; }
  // Discards the old entries and makes pictures x per-picture-texts empty ones; `objects`
  // lists, per per-picture text, the index of its object in the overlay list.
  void Reset(int pictures, std::vector<int> objects);
  int per_picture_texts() const { return static_cast<int>(objects_.size()); }
  // The slot of the object at `list_index` among the per-picture texts, or -1.
  int SlotOf(int list_index) const;
  // Requires: exists(). Nothing when (picture, slot) lies outside the cache.
  std::string* Entry(int picture, int slot);
  const std::string* Entry(int picture, int slot) const;

 private:
  bool exists_ = false;
  int pictures_ = 0;
  std::vector<int> objects_;
  std::vector<std::string> texts_;
};

// One render item: text or image pixels (and a background) with their placement.
struct OverlayItem {
  int anchor = 1;
  int offset_x = 0, offset_y = 0;
  ImageBuffer pixels;
  ImageBuffer background;
  int background_offset_x = 0, background_offset_y = 0;
  // Texts rendered per picture keep their object and their slot in the expansion cache.
  std::optional<OverlayObject> per_picture;
  int slot = -1;
};

struct PreparedOverlays {
  std::vector<OverlayItem> items;
  int per_picture_texts = 0;
  OverlayExpansionCache* cache = nullptr;  // where ApplyOverlays records expansions
};

// Renders the text of `object` (already expanded) for a picture of the given size into
// `item`: the coloured text with its opacity and, with flag bit 0, the background shape.
// Nothing (empty pixels) for an empty text.
void RenderText(TextRenderer& renderer, const OverlayObject& object, std::string_view text,
                int picture_width, int picture_height, OverlayItem& item);

// Prepares `list` for a build (picture_count: the number of pictures when images are written,
// else 0) or a preview (cache may be null). Texts without tags are rendered now for the target
// size when it is known; tag-bearing texts are rendered per picture. With picture_count > 0
// the cache is reset.
PreparedOverlays PrepareOverlays(const OverlayList& list, int picture_count, int target_width,
                                 int target_height, const TextExpander& expand,
                                 TextRenderer& renderer, OverlayExpansionCache* cache);

// Draws every item onto `image`, lowest first. picture_index -1 (previews) leaves the cache
// alone. The error (kWrongInitializationText) reports a per-picture text applied to a picture
// while no cache exists; everything is drawn anyway.
Status ApplyOverlays(ImageBuffer& image, int picture_index, const PreparedOverlays& prepared,
                     const TextExpander& expand, TextRenderer& renderer);

// Frees the render items.
void ReleaseOverlays(PreparedOverlays& prepared);

// True when a tag-bearing text of `list` expands for this picture (its tags are set) to
// something other than the last build recorded.
bool OverlayNeedsRebuild(const OverlayList& list, int picture_index,
                         const OverlayExpansionCache& cache, const TextExpander& expand);

// Blends `part` onto `image` with its top-left corner at (x, y), rows from the top:
// each colour channel becomes trunc(a * part + (1 - a) * picture) with a = alpha / 255;
// the picture's alpha stays.
void BlendOnto(ImageBuffer& image, const ImageBuffer& part, int x, int y);

}  // namespace tamo
