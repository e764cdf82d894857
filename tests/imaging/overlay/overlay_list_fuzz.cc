// Fuzzes the overlay stream of workspace files and drawing what it holds: any bytes must
// read or be refused, and any record read must draw without harm.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "document/storage/stored_ranges.h"
#include "imaging/overlay/overlays.h"

namespace {

tamo::TextRenderer& Renderer() {
  static tamo::TextRenderer renderer;
  return renderer;
}

}  // namespace

// Loading FreeType and fontconfig and scanning the fonts takes a while under the sanitizers:
// done here once, it is not counted against the first input's time limit.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tamo::FontDescription font{};
  font.height = -12;
  font.weight = 400;
  std::snprintf(font.face, sizeof font.face, "%s", "Arial");
  (void)Renderer().Draw(font, "Warm up", 0, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamo::OverlayList list;
  if (!list.Read(std::span<const uint8_t>(data, size))) return 0;
  if (list.objects().size() > 4) list.objects().resize(4);
  for (tamo::OverlayObject& o : list.objects()) {
    // As the document reader does: no file hands the renderer a font or margin out of range.
    tamo::BringIntoRange(o);
    // Image paths would open arbitrary files; the decoders have their own fuzzers.
    if (o.kind == static_cast<uint8_t>(tamo::OverlayKind::kImage)) o.text[0] = 0;
  }
  tamo::TextRenderer& renderer = Renderer();
  tamo::OverlayExpansionCache cache;
  tamo::PreparedOverlays prepared =
      tamo::PrepareOverlays(list, 2, 64, 48, nullptr, renderer, &cache);
  tamo::ImageBuffer image;
  if (!image.Allocate(64, 48)) return 0;
  (void)tamo::ApplyOverlays(image, 1, prepared, nullptr, renderer);
  (void)tamo::OverlayNeedsRebuild(list, 1, cache, nullptr);
  tamo::ReleaseOverlays(prepared);
  return 0;
}
