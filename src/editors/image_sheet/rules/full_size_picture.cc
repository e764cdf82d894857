/*
 * Makes the pixels of a full-size image in two steps. DecodeForFullSize asks for the file's size,
 * decodes at a scale that leaves enough detail and applies the quarter turns; MakeFullSizeImage
 * then fits and resamples the outcome. BuildDecodeScale works out the scale alone, so a caller can
 * tell whether pixels it has kept still serve a changed request.
 */
#include "editors/image_sheet/rules/full_size_picture.h"

#include <algorithm>

#include "editors/image_sheet/rules/preview_layout.h"
#include "imaging/decode/image_loader.h"
#include "imaging/effects/make_thumbnail.h"
#include "imaging/resize/placement.h"

namespace tamo {
namespace {

constexpr int kBlankWidth = 600;
constexpr int kBlankHeight = 400;

ImageSettings SettingsOf(const FullSizeRequest& r) {
  ImageSettings s{};
  s.resize_type = r.resize_type;
  s.width = r.width;
  s.height = r.height;
  return s;
}

// The decode must leave twice every resampling target on both axes (turned sides).
Size DecodeMinimum(const FullSizeRequest& r, int src_w, int src_h) {
  const bool swap = r.quarter_turns & 1;
  const int w = swap ? src_h : src_w, h = swap ? src_w : src_h;
  const Size image = FullSizeResult(w, h, SettingsOf(r), r.resize_small);
  Size need{2 * image.width, 2 * image.height};
  if (r.thumbnails) {
    for (bool lit : {false, true}) {
      // The lit thumbnail counts only with the rollover on; otherwise it must not force a larger
      // decode.
      if (lit && !r.thumbnails->rollover) continue;
      ThumbnailPlan plan =
          PlanThumbnail(*r.thumbnails, lit, src_w, src_h, r.quarter_turns, r.crop_x, r.crop_y);
      if (plan.geometry.blank) continue;
      need.width = std::max(need.width, 2 * plan.geometry.resample.width);
      need.height = std::max(need.height, 2 * plan.geometry.resample.height);
    }
  }
  // The decoder works on the unturned file, so the sides are swapped back: a need of 540 x 720
  // after one turn is returned as 720 x 540.
  return swap ? Size{need.height, need.width} : need;
}

}  // namespace

int BuildDecodeScale(const FullSizeRequest& request) {
  int w = 0, h = 0;
  if (!DecodesReduced(request.path)) return 1;
  if (LoadImageFile(request.path, {}, &w, &h) != kLoadOk || w <= 0 || h <= 0) return 1;
  const Size need = DecodeMinimum(request, w, h);
  return PickJpegScaleDenom(w, h, need.width, need.height);
}

DecodedPicture DecodeForFullSize(const FullSizeRequest& request) {
  DecodedPicture d;
  int w = 0, h = 0;
  if (!request.path.empty() && LoadImageFile(request.path, {}, &w, &h) == kLoadOk && w > 0 &&
      h > 0) {
    LoadOptions options;
    if (DecodesReduced(request.path)) {
      const Size need = DecodeMinimum(request, w, h);
      options.jpeg_min_width = need.width;
      options.jpeg_min_height = need.height;
    }
    LoadInfo info;
    Result<ImageBuffer> decoded = LoadImage(request.path, options, &info);
    if (decoded.ok()) {
      d.pixels = std::move(decoded.value());
      // The mask brings any count into 0 to 3, so 5 turns become 1 and -1 becomes 3. A failed turn
      // falls through to the blank picture.
      if (RotateQuarterTurns(d.pixels, request.quarter_turns & 3)) {
        d.source_width = w;
        d.source_height = h;
        d.scale_denom = info.scale_denom;
        d.full_scale = info.scale_denom == 1;
        return d;
      }
    }
  }
  // Starts afresh because a failed turn leaves decoded pixels in d.
  d = DecodedPicture{};
  d.failed = true;
  d.source_width = kBlankWidth;
  d.source_height = kBlankHeight;
  if (!d.pixels.Allocate(kBlankWidth, kBlankHeight, /*zero=*/true)) d.pixels = ImageBuffer{};
  return d;
}

ImageBuffer MakeFullSizeImage(const DecodedPicture& picture, const FullSizeRequest& request,
                              const ResamplerLibrary& resampler) {
  if (picture.pixels.empty()) return {};
  // Every size comes from the source's own size, whatever scale it was decoded at.
  const bool swap = (request.quarter_turns & 1) && !picture.failed;
  // The blank picture is never turned, so its sides are not swapped; a real 4000 x 3000 source
  // with one turn is fitted as 3000 x 4000.
  const int w = swap ? picture.source_height : picture.source_width;
  const int h = swap ? picture.source_width : picture.source_height;
  const Size target = FullSizeResult(w, h, SettingsOf(request), request.resize_small);

  const ImageBuffer* source = &picture.pixels;
  ImageBuffer even;
  // FullSizeResult takes the odd column off the target, so a whole decode must lose it too: 641 x
  // 480 without bounds then matches its 640 x 480 target and is copied, not resampled. The work is
  // done on a clone because the caller's picture is const and may be used again.
  if (picture.full_scale && source->width() % 2 == 1 && source->width() > 4) {
    even = source->Clone();
    if (even.empty() || !DropOddColumn(even)) return {};
    source = &even;
  }
  if (source->width() == target.width && source->height() == target.height) {
    return source->Clone();
  }
  ImageBuffer image;
  if (!image.Allocate(target.width, target.height, /*zero=*/false)) return {};
  // The buffer was not zeroed, so a failed resample returns an empty image instead of unset
  // pixels.
  if (resampler.Resample(*source, image) != 0) return {};
  return image;
}

}  // namespace tamo
