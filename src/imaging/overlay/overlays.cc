/*
 * Renders overlay objects to pixel parts and blends them onto pictures. PrepareOverlays does the
 * work that is the same for all pictures once, and marks texts that depend on the picture for
 * later. ApplyOverlays draws the ready parts, renders the marked texts for the picture at hand and
 * records their expansions in the cache. OverlayNeedsRebuild later expands the texts again and
 * compares them with those records. The cache is borrowed through a pointer, so it must outlive
 * the prepared overlays that refer to it.
 */
#include "imaging/overlay/overlays.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "imaging/decode/image_loader.h"
#include "imaging/effects/round_rect.h"

namespace tamo {

namespace {

constexpr int kBackgroundCorner = 8;

// A top-down reading of a coverage mask as pixels of one colour (a settings colour).
ImageBuffer ColouredMask(const std::vector<uint8_t>& coverage, int width, int height,
                         uint32_t color, int opacity) {
  ImageBuffer out;
  if (!out.Allocate(width, height)) return out;
  // The top byte is cleared so that the alpha can be OR-ed in for each pixel.
  uint32_t word = SwapRedBlue(color) & 0x00FFFFFFu;
  for (int y = 0; y < height; ++y) {
    // The mask runs from the top while the buffer is stored bottom-up, so rows are addressed from
    // the top here.
    uint32_t* row = out.RowFromTop(y);
    const uint8_t* cov = coverage.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      // Opacity scales the coverage: full coverage 255 at 30 percent gives 7650 / 100 = 76.
      uint32_t a = static_cast<uint32_t>(cov[x] * opacity / 100);
      row[x] = word | (a << 24);
    }
  }
  return out;
}

// Stored percentages can be as high as 255; the cap keeps scaled alpha values within a byte.
int Percent(uint8_t v) { return std::min<int>(v, 100); }

void LoadOverlayImage(const OverlayObject& object, OverlayItem& item) {
  LoadOptions options;
  options.mode = LoadMode::kOpaque;
  Result<ImageBuffer> loaded = LoadImage(std::string(OverlayText(object)), options);
  if (!loaded.ok()) return;  // not drawn
  ImageBuffer image = std::move(loaded.value());
  bool use_alpha = (object.flags & kOverlayUseAlpha) != 0;
  int opacity = Percent(object.opacity);
  uint8_t* p = image.data();
  for (size_t i = 0; i < static_cast<size_t>(image.width()) * image.height(); ++i, p += 4) {
    // Opacity is folded into the alpha byte, so 200 at 50 percent becomes 100. Without the flag
    // the image is drawn solid and its opacity setting has no effect.
    p[3] = use_alpha ? static_cast<uint8_t>(p[3] * opacity / 100) : 255;
  }
  item.pixels = std::move(image);
}

void DrawItemPart(ImageBuffer& image, const ImageBuffer& part, int anchor, int ox, int oy) {
  if (part.empty()) return;
  int x, y;
  // The position depends on the size of this picture, so one prepared part can land at different
  // places on different pictures.
  AnchorPosition(anchor, image.width(), image.height(), part.width(), part.height(), ox, oy, &x,
                 &y);
  BlendOnto(image, part, x, y);
}

}  // namespace

void OverlayExpansionCache::Reset(int pictures, std::vector<int> objects) {
  // The cache exists from here on even when it has no texts, which differs from never having been
  // reset.
  exists_ = true;
  pictures_ = std::max(pictures, 0);
  objects_ = std::move(objects);
  texts_.assign(static_cast<size_t>(pictures_) * objects_.size(), std::string());
}

int OverlayExpansionCache::SlotOf(int list_index) const {
  auto it = std::find(objects_.begin(), objects_.end(), list_index);
  return it == objects_.end() ? -1 : static_cast<int>(it - objects_.begin());
}

const std::string* OverlayExpansionCache::Entry(int picture, int slot) const {
  if (picture < 0 || picture >= pictures_ || slot < 0 || slot >= per_picture_texts()) {
    return nullptr;
  }
  // Entries are grouped by picture: with 3 texts per picture, picture 2 and slot 1 are at index 2
  // * 3 + 1 = 7.
  return &texts_[static_cast<size_t>(picture) * objects_.size() + slot];
}

std::string* OverlayExpansionCache::Entry(int picture, int slot) {
  // Reuses the bounds check of the const overload; dropping const is sound because this object is
  // not const.
  return const_cast<std::string*>(std::as_const(*this).Entry(picture, slot));
}

void RenderText(TextRenderer& renderer, const OverlayObject& object, std::string_view text,
                int picture_width, int /*picture_height*/, OverlayItem& item) {
  // Both parts are emptied first, so the early returns below cannot leave pixels of an earlier
  // text behind. The anchor is not set here and stays the caller's task.
  item.pixels = ImageBuffer();
  item.background = ImageBuffer();
  if (text.empty()) return;
  TextMask mask = renderer.Draw(object.font, text, object.margin_x, object.margin_y);
  if (mask.width <= 0) return;
  item.pixels = ColouredMask(mask.coverage, mask.width, mask.height, object.text_color,
                             Percent(object.opacity));
  item.offset_x = object.offset_x;
  item.offset_y = object.offset_y;
  if (!(object.flags & kOverlayBackground)) return;

  bool full_width = (object.flags & kOverlayFullWidth) != 0;
  int bw = full_width ? picture_width : mask.width;
  int bh = mask.height;
  if (bw <= 0) return;
  std::vector<uint8_t> shape(static_cast<size_t>(bw) * bh, 255);
  // A strip across the full width keeps square corners even when round ones are asked for.
  if ((object.flags & kOverlayRoundCorners) && !full_width) {
    FillRoundRectMask(shape, bw, bh, kBackgroundCorner);
  }
  item.background =
      ColouredMask(shape, bw, bh, object.background_color, Percent(object.background_opacity));
  // A full-width strip ignores the horizontal offset, which would otherwise push it past one edge
  // and bare the other.
  item.background_offset_x = full_width ? 0 : object.offset_x;
  item.background_offset_y = object.offset_y;
}

PreparedOverlays PrepareOverlays(const OverlayList& list, int picture_count, int target_width,
                                 int target_height, const TextExpander& expand,
                                 TextRenderer& renderer, OverlayExpansionCache* cache) {
  PreparedOverlays prepared;
  std::vector<int> per_picture_objects;
  const std::vector<OverlayObject>& objects = list.objects();
  for (size_t i = 0; i < objects.size(); ++i) {
    const OverlayObject& o = objects[i];
    OverlayItem item;
    item.anchor = o.anchor;
    item.offset_x = o.offset_x;
    item.offset_y = o.offset_y;
    if (o.kind == static_cast<uint8_t>(OverlayKind::kText)) {
      std::string_view raw = OverlayText(o);
      std::string expanded = expand ? expand(raw) : std::string(raw);
      // A text that expands to itself is treated as free of tags and rendered once. An unknown
      // target width also postpones rendering, since the background may need the picture's width.
      if (target_width == 0 || expanded != raw) {
        // The object is copied, so later edits of the list do not affect overlays already
        // prepared.
        item.per_picture = o;
        item.slot = static_cast<int>(per_picture_objects.size());
        per_picture_objects.push_back(static_cast<int>(i));
      } else {
        RenderText(renderer, o, expanded, target_width, target_height, item);
      }
    } else if (o.kind == static_cast<uint8_t>(OverlayKind::kImage)) {
      LoadOverlayImage(o, item);
    }
    // Images that failed to load and unknown kinds still add an item; its parts are empty and
    // drawing skips them.
    prepared.items.push_back(std::move(item));
  }
  prepared.per_picture_texts = static_cast<int>(per_picture_objects.size());
  // Reset waits until the loop has gathered the object indices. With a picture count of 0, as in
  // previews, the records of the last build survive.
  if (picture_count > 0 && cache) cache->Reset(picture_count, std::move(per_picture_objects));
  prepared.cache = cache;
  return prepared;
}

Status ApplyOverlays(ImageBuffer& image, int picture_index, const PreparedOverlays& prepared,
                     const TextExpander& expand, TextRenderer& renderer) {
  Status status;
  for (const OverlayItem& item : prepared.items) {
    if (!item.per_picture) {
      // The background goes first so that the text lies on top of it.
      DrawItemPart(image, item.background, item.anchor, item.background_offset_x,
                   item.background_offset_y);
      DrawItemPart(image, item.pixels, item.anchor, item.offset_x, item.offset_y);
      continue;
    }
    const OverlayObject& o = *item.per_picture;
    std::string_view raw = OverlayText(o);
    std::string expanded = expand ? expand(raw) : std::string(raw);
    if (picture_index >= 0) {
      if (prepared.cache && prepared.cache->exists()) {
        // Entry returns null for a picture or slot outside the cache; the text is then drawn but
        // not recorded.
        if (std::string* entry = prepared.cache->Entry(picture_index, item.slot)) {
          *entry = expanded;
        }
      } else {
        status = Status(Error{kWrongInitializationText});
      }
    }
    // Rendering goes into a local item because the prepared ones are shared between threads.
    OverlayItem rendered;
    RenderText(renderer, o, expanded, image.width(), image.height(), rendered);
    DrawItemPart(image, rendered.background, item.anchor, rendered.background_offset_x,
                 rendered.background_offset_y);
    DrawItemPart(image, rendered.pixels, item.anchor, rendered.offset_x, rendered.offset_y);
  }
  return status;
}

void ReleaseOverlays(PreparedOverlays& prepared) {
  prepared.items.clear();
  prepared.per_picture_texts = 0;
  // Drops the borrowed pointer; the cache and its texts remain for later rebuild tests.
  prepared.cache = nullptr;
}

bool OverlayNeedsRebuild(const OverlayList& list, int picture_index,
                         const OverlayExpansionCache& cache, const TextExpander& expand) {
  // Without a recorded build there is nothing to compare with, so no rebuild is asked for.
  if (!cache.exists()) return false;
  const std::vector<OverlayObject>& objects = list.objects();
  for (size_t i = 0; i < objects.size(); ++i) {
    const OverlayObject& o = objects[i];
    if (o.kind != static_cast<uint8_t>(OverlayKind::kText)) continue;
    std::string_view raw = OverlayText(o);
    std::string expanded = expand ? expand(raw) : std::string(raw);
    if (expanded == raw) continue;
    int slot = cache.SlotOf(static_cast<int>(i));
    const std::string* cached = slot < 0 ? nullptr : cache.Entry(picture_index, slot);
    // A tag-bearing text with no record, for example an object added since the build, also calls
    // for a rebuild.
    if (!cached || *cached != expanded) return true;
  }
  return false;
}

void BlendOnto(ImageBuffer& image, const ImageBuffer& part, int x0, int y0) {
  // Clips the part to the picture: a 20-pixel-wide part at x0 = -5 covers columns 0 to 14 and is
  // read from its column 5.
  int xa = std::max(0, x0), xb = std::min(image.width(), x0 + part.width());
  int ya = std::max(0, y0), yb = std::min(image.height(), y0 + part.height());
  for (int y = ya; y < yb; ++y) {
    const auto* src = reinterpret_cast<const uint8_t*>(part.RowFromTop(y - y0));
    auto* dst = reinterpret_cast<uint8_t*>(image.RowFromTop(y));
    for (int x = xa; x < xb; ++x) {
      const uint8_t* s = src + 4 * (x - x0);
      uint8_t* d = dst + 4 * x;
      unsigned a = s[3];
      if (a == 0) continue;
      // trunc(a/255 * overlay + (1 - a/255) * picture), in exact integers.
      for (int c = 0; c < 3; ++c) {
        // With alpha 128, part 200 and picture 100 this is (25600 + 12700) / 255 = 150. The
        // weights add up to 255, so the result fits in a byte.
        d[c] = static_cast<uint8_t>((a * s[c] + (255 - a) * d[c]) / 255);
      }
    }
  }
}

}  // namespace tamo
