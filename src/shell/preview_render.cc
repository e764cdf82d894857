/*
 * Draws one picture file as a small preview, either straight from the decoded photo or through the
 * effect pipeline. Both ways trim an odd pixel column, work out a size within the preview box and
 * resample with FitInto. The ok field is set last, so a caller must check it before using the
 * sizes or pixels, which may be partly filled after a failure.
 */
#include "shell/preview_render.h"

#include <algorithm>
#include <cstring>

#include "document/picture_entry.h"
#include "imaging/decode/image_loader.h"
#include "imaging/effects/make_thumbnail.h"
#include "imaging/resize/geometry.h"
#include "imaging/resize/placement.h"

namespace tamo {
namespace {

// Resamples `src` into a new buffer of w x h, or a black one for a source too small to
// resample (narrower than 4 or lower than 2 pixels).
bool FitInto(const ImageBuffer& src, const ResamplerLibrary& resampler, int w, int h,
             ImageBuffer& out) {
  if (!out.Allocate(w, h, true)) return false;
  if (src.width() < 4 || src.height() < 2) {
    for (int y = 0; y < h; ++y) {
      uint32_t* row = out.Row(y);
      for (int x = 0; x < w; ++x) row[x] = 0xFF000000u;
    }
    return true;
  }
  // Zero means success here, whereas a zero result from MakeThumbnail means failure.
  return resampler.Resample(src, out) == 0;
}

}  // namespace

RenderedPreview RenderPlainPreview(const std::string& path, const ResamplerLibrary& resampler,
                                   int quarter_turns, const PhotoOptions& photo) {
  RenderedPreview r;
  LoadOptions options;
  options.mode = LoadMode::kOpaque;
  // Twice the preview's size leaves the resampler enough to work with.
  options.jpeg_min_width = 2 * kPreviewWidth;
  options.jpeg_min_height = 2 * kPreviewHeight;
  LoadInfo info;
  Result<ImageBuffer> decoded = LoadPhoto(path, options, photo, &info);
  if (!decoded.ok()) return r;
  ImageBuffer picture = std::move(*decoded);
  r.picture_width = info.source_width;
  r.picture_height = info.source_height;
  // The size is fitted from the source's width, made even: 4001 counts as 4000, while
  // picture_width still reports 4001. The decoded buffer can be smaller than the source, so its
  // own width is tested separately before a column is dropped.
  int width = r.picture_width;
  if (width > 4 && width % 2 == 1) {
    --width;
    if (picture.width() % 2 == 1 && picture.width() > 4 && !DropOddColumn(picture)) return r;
  }
  Size fit = FitSize(width, r.picture_height, kPreviewWidth, kPreviewHeight, true, true);
  if (!FitInto(picture, resampler, fit.width, fit.height, r.pixels)) return r;
  // Turned after fitting, so the box applies to the unturned picture and a quarter turn swaps the
  // preview's sides.
  if (quarter_turns % 4 != 0 && !RotateQuarterTurns(r.pixels, quarter_turns)) return r;
  r.ok = true;
  return r;
}

// Fits the width first and switches to the height if the result is too tall, then rounds both down
// to even, with 2 as the least. For 100 x 300, the height would be 720, so it becomes 160 and the
// width 53, then 52. Requires a width above 0.
void EffectPreviewSize(int width, int height, int* preview_width, int* preview_height) {
  int w = kPreviewWidth;
  int h = static_cast<int>(static_cast<int64_t>(kPreviewWidth) * height / width);
  if (h >= kPreviewHeight + 1) {
    h = kPreviewHeight;
    w = static_cast<int>(static_cast<int64_t>(kPreviewHeight) * width / height);
  }
  *preview_width = std::max(2, w & ~1);
  *preview_height = std::max(2, h & ~1);
}

RenderedPreview RenderEffectPreview(const std::string& path, const LiveEffectSettings& effects,
                                    const ResamplerLibrary& resampler, int quarter_turns,
                                    int crop_x, int crop_y, const PhotoOptions& photo) {
  RenderedPreview r;
  ThumbnailRequest request;
  request.picture = path;
  request.want_pixels = true;
  // The pipeline does the turning, so here the preview box applies to the picture as turned.
  request.quarter_turns = quarter_turns % 4;
  request.crop_x = crop_x;
  request.crop_y = crop_y;
  request.photo = photo;
  ThumbnailResult thumb = MakeThumbnail(effects, resampler, request);
  if (thumb.result == 0 || thumb.pixels.empty()) return r;
  // The source's dimensions are reported, not those of the thumbnail.
  r.picture_width = thumb.source_width;
  r.picture_height = thumb.source_height;
  ImageBuffer& pixels = thumb.pixels;
  if (pixels.width() > 4 && pixels.width() % 2 == 1 && !DropOddColumn(pixels)) return r;
  int w = 0, h = 0;
  EffectPreviewSize(pixels.width(), pixels.height(), &w, &h);
  if (!FitInto(pixels, resampler, w, h, r.pixels)) return r;
  r.ok = true;
  return r;
}

}  // namespace tamo
