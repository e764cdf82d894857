#include "editors/overlay/overlay_preview_render.h"

#include <string_view>
#include <utility>

#include "imaging/decode/image_loader.h"
#include "imaging/overlay/overlays.h"
#include "imaging/resize/geometry.h"
#include "imaging/resize/placement.h"

namespace tamo {
namespace {

// The full-size size of a w x h picture (already turned), as a build makes it: an odd width
// above 4 loses a column, then the bounds apply.
Size PreviewTarget(int w, int h, const OverlayPreviewRequest& r) {
  if (w % 2 == 1 && w > 4) --w;
  if (r.width_bound <= 0 && r.height_bound <= 0) return {w, h};
  if (w < 4 || h < 2) return {w, h};
  const int wb = r.width_bound > 0 ? r.width_bound : -1;
  const int hb = r.height_bound > 0 ? r.height_bound : -1;
  return FitSize(w, h, wb, hb, r.resize_small, true);
}

}  // namespace

OverlayPreviewResult RenderOverlayPreview(const OverlayPreviewRequest& request,
                                          const ResamplerLibrary& resampler,
                                          TextRenderer& renderer) {
  if (request.objects.empty()) return {};
  LoadOptions options;
  options.mode = LoadMode::kOpaque;
  LoadInfo info;
  Result<ImageBuffer> decoded = LoadImage(request.path, options, &info);
  if (!decoded.ok()) return {};
  ImageBuffer picture = std::move(*decoded);
  // A build's full-size image of an odd-width picture loses its last column.
  if (picture.width() % 2 == 1 && picture.width() > 4 && !DropOddColumn(picture)) return {};
  const int turns = ((request.quarter_turns % 4) + 4) % 4;
  const bool swap = turns % 2 == 1;
  const Size turned = PreviewTarget(swap ? picture.height() : picture.width(),
                                    swap ? picture.width() : picture.height(), request);
  if (turned.width <= 0 || turned.height <= 0) return {};
  const int w = swap ? turned.height : turned.width;
  const int h = swap ? turned.width : turned.height;

  ImageBuffer image;
  if (w == picture.width() && h == picture.height()) {
    image = std::move(picture);
  } else {
    if (!image.Allocate(w, h, /*zero=*/false)) return {};
    if (resampler.Resample(picture, image) != 0) return {};
  }
  if (turns != 0 && !RotateQuarterTurns(image, turns)) return {};

  OverlayList list;
  list.objects() = request.objects;
  OverlayPreviewTags* tags = request.tags.get();
  const TextExpander expand = [tags](std::string_view text) {
    return tags ? tags->Expand(text) : std::string(text);
  };
  PreparedOverlays prepared =
      PrepareOverlays(list, 0, turned.width, turned.height, expand, renderer, nullptr);
  // Without a picture index nothing reaches the expansion cache, so no error can come back.
  (void)ApplyOverlays(image, -1, prepared, expand, renderer);
  ReleaseOverlays(prepared);

  OverlayPreviewResult result;
  result.picture = std::move(image);
  for (const OverlayObject& o : request.objects) {
    if (o.kind == static_cast<uint8_t>(OverlayKind::kText))
      result.texts.push_back(expand(OverlayText(o)));
  }
  return result;
}

}  // namespace tamo
