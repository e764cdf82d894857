/*
 * Turns a picture file into a finished thumbnail: it finds the upright size, plans the resize from
 * it, decodes no more detail than needed, applies the quarter turns, resizes, renders the effects,
 * cuts out the trimmed part and encodes or returns it. The plan is always computed from the
 * source's own size, so a reduced decode changes the input to the resampler but not the size of
 * the result. One EffectState carries the resized picture into RenderEffects and the composite and
 * trimmed rectangle back out. The settings sheet's preview enters halfway, through
 * ResizeForEffects, and renders by itself.
 */
#include "imaging/effects/make_thumbnail.h"

#include <algorithm>
#include <cstring>

#include "imaging/decode/image_loader.h"
#include "imaging/effects/render_effects.h"
#include "imaging/encode/jpeg_encoder.h"
#include "imaging/resize/geometry.h"
#include "imaging/resize/placement.h"

namespace tamo {

namespace {

// The resized picture of a state: the source turned, evened and sized by the resize mode.
bool ResizeForThumbnail(const ImageBuffer& picture, const ThumbnailGeometry& g, int box_w,
                        int box_h, const ResamplerLibrary& resampler, EffectState& s) {
  // A blank geometry skips the resampler and leaves a zeroed box, with the crop movement still at
  // its default of 0.
  if (g.blank) return s.resized.Allocate(box_w, box_h);  // all zero
  ImageBuffer target;
  if (!target.Allocate(g.resample.width, g.resample.height, /*zero=*/false)) return false;
  // A picture already at the target size is copied as it is, without a pass through the resampler.
  if (picture.width() == target.width() && picture.height() == target.height()) {
    std::memcpy(target.data(), picture.data(), picture.pixel_bytes());
  } else if (resampler.Resample(picture, target) != 0) {
    return false;
  }
  auto* p = reinterpret_cast<uint32_t*>(target.data());
  // The effect stages expect alpha 255 in the picture, since the framed buffer tells picture from
  // border (254) and outside (0) by alpha.
  for (size_t i = 0, n = static_cast<size_t>(target.width()) * target.height(); i < n; ++i) {
    p[i] |= 0xFF000000u;
  }
  s.crop_move = g.movement;
  switch (static_cast<ResizeMode>(s.values.resize_mode)) {
    case ResizeMode::kCrop:
      if (!CropToBox(target, box_w, box_h, g.crop_x, g.crop_y)) return false;
      break;
    case ResizeMode::kBestFitAndFill: {
      // The fitted picture at the start of a box-sized buffer; the fill stage spreads it.
      ImageBuffer box;
      if (!box.Allocate(box_w, box_h)) return false;
      // The rows are packed at the fitted width, not the box width: a 120 x 80 picture in a 120 x
      // 100 box fills the first 9600 pixels and leaves 2400 zero. The fitted size must be noted
      // before target is replaced by the box, because the fill stage needs it to find the rows.
      std::memcpy(box.data(), target.data(), target.pixel_bytes());
      s.fitted_width = target.width();
      s.fitted_height = target.height();
      target = std::move(box);
      break;
    }
    default:
      break;
  }
  s.resized = std::move(target);
  return true;
}

}  // namespace

bool ResizeForEffects(const ImageBuffer& picture, const ResamplerLibrary& resampler,
                      EffectState& state) {
  const int box_w = state.values.thumb_width, box_h = state.values.thumb_height;
  const ImageBuffer* source = &picture;
  ImageBuffer even;
  // An odd width loses one column, so 101 becomes 100, while widths up to 4 stay as they are. The
  // column is dropped from a clone because the caller's picture is const.
  if (picture.width() % 2 == 1 && picture.width() > 4) {
    even = picture.Clone();
    if (even.empty() || !DropOddColumn(even)) return false;
    source = &even;
  }
  ThumbnailGeometry g =
      ThumbnailSize(static_cast<ResizeMode>(state.values.resize_mode), source->width(),
                    source->height(), box_w, box_h, state.crop_x, state.crop_y);
  return ResizeForThumbnail(*source, g, box_w, box_h, resampler, state);
}

ThumbnailResult MakeThumbnail(const LiveEffectSettings& live, const ResamplerLibrary& resampler,
                              const ThumbnailRequest& request) {
  // From here on the work uses copies, so later edits in the sheet don't affect a thumbnail
  // already under way.
  EffectSettings settings = live.Snapshot();
  int pw, ph;
  live.GetPreviewCanvasSize(pw, ph);
  return MakeThumbnail(settings, resampler, request, pw, ph);
}

ThumbnailPlan PlanThumbnail(const EffectSettings& settings, bool highlighted, int src_width,
                            int src_height, int quarter_turns, int crop_x, int crop_y) {
  EffectValues v = StateValues(settings, highlighted);
  ThumbnailPlan plan;
  // An odd number of quarter turns exchanges the sides before the width is evened, so 4001 x 3000
  // plans as 4000 x 3000 unturned but as 3000 x 4001 after one turn. The height may stay odd.
  const bool swap = (quarter_turns & 1) != 0;
  int w = swap ? src_height : src_width, h = swap ? src_width : src_height;
  if (w % 2 == 1 && w > 4) --w;
  plan.turned = Size{w, h};
  plan.geometry = ThumbnailSize(static_cast<ResizeMode>(v.resize_mode), w, h, v.thumb_width,
                                v.thumb_height, crop_x, crop_y);
  return plan;
}

ThumbnailResult MakeThumbnailFromPicture(const EffectSettings& settings,
                                         const ResamplerLibrary& resampler,
                                         const ThumbnailRequest& request,
                                         const ImageBuffer& picture, int src_width, int src_height,
                                         int preview_width, int preview_height,
                                         EffectState* reuse) {
  ThumbnailResult out;
  EffectState s =
      MakeEffectState(StateValues(settings, request.highlighted), settings.jpeg_quality);
  s.preview_width = std::max(preview_width, 1);
  s.preview_height = std::max(preview_height, 1);
  s.crop_x = request.crop_x;
  s.crop_y = request.crop_y;
  const int box_w = s.values.thumb_width, box_h = s.values.thumb_height;
  // The geometry comes from the picture's own size; `picture` may be a reduced decode of it.
  ThumbnailPlan plan = PlanThumbnail(settings, request.highlighted, src_width, src_height,
                                     request.quarter_turns, s.crop_x, s.crop_y);
  out.source_width = src_width;
  out.source_height = src_height;
  const ImageBuffer* source = &picture;
  ImageBuffer even;
  // The plan's width is already even, so a full decode 4001 wide meets a plan of 4000 and drops
  // its last odd column here. A reduced decode doesn't match and goes to the resampler whole.
  if (picture.width() == plan.turned.width + 1) {  // decoded at full size with an odd width
    even = picture.Clone();
    if (even.empty() || !DropOddColumn(even)) {
      out.error = "Not enough memory.";
      return out;
    }
    source = &even;
  }
  // The order matters: RenderEffects requires the resized picture, and the short circuit keeps it
  // from running when the resize failed.
  if (!ResizeForThumbnail(*source, plan.geometry, box_w, box_h, resampler, s) ||
      !RenderEffects(s, reuse)) {
    out.error = "Not enough memory.";
    return out;
  }
  ImageBuffer trimmed = CutOut(s.composite, s.trimmed);
  if (trimmed.empty()) {
    out.error = "Not enough memory.";
    return out;
  }
  out.width = trimmed.width();
  out.height = trimmed.height();
  out.crop_move = s.crop_move;
  out.result = 1;
  if (!request.output_path.empty()) {
    // The encoder's return value replaces the 1 set above. A failed encode doesn't stop the
    // function: the pixels and the reusable state are still handed over.
    out.result = EncodeJpegFile(request.output_path, trimmed, s.jpeg_quality, &out.error);
  }
  // Moved only now, because the encoder and the size fields above read the trimmed picture.
  if (request.want_pixels) out.pixels = std::move(trimmed);
  // The earlier error returns skip this, so only a fully rendered state replaces the one kept for
  // the next call.
  if (reuse) *reuse = std::move(s);
  return out;
}

ThumbnailResult MakeThumbnail(const EffectSettings& settings, const ResamplerLibrary& resampler,
                              const ThumbnailRequest& request, int preview_width,
                              int preview_height) {
  ThumbnailResult out;
  // Size first: a JPEG can then be decoded at the smallest DCT scale that still leaves twice
  // the resampling target.
  int src_w = 0, src_h = 0;
  if (LoadImageFile(request.picture, {}, &src_w, &src_h, &out.error) != kLoadOk) return out;
  const PhotoFacts facts = ReadPhotoFactsFor(request.picture, request.photo);
  // Applies the photo's orientation to the stored size, so that the plan and the reported source
  // size are both upright.
  UprightSize(facts, &src_w, &src_h);
  // Keeps the turns within 0 to 3; 5 counts as 1.
  const int turns = request.quarter_turns & 3;
  const bool swap = (turns & 1) != 0;
  ThumbnailPlan plan = PlanThumbnail(settings, request.highlighted, src_w, src_h, turns,
                                     request.crop_x, request.crop_y);
  LoadOptions options;
  if (!plan.geometry.blank) {
    // The plan describes the turned picture but decoding comes before the turn, so the sides are
    // exchanged back: a 120 x 90 target after one turn asks for at least 180 x 240.
    options.jpeg_min_width =
        2 * (swap ? plan.geometry.resample.height : plan.geometry.resample.width);
    options.jpeg_min_height =
        2 * (swap ? plan.geometry.resample.width : plan.geometry.resample.height);
  }
  Result<ImageBuffer> decoded = LoadPhoto(request.picture, options, facts, request.photo);
  if (!decoded.ok()) {
    out.error = decoded.error().message;
    return out;
  }
  ImageBuffer picture = std::move(decoded.value());
  if (turns != 0 && !RotateQuarterTurns(picture, turns)) {
    out.source_width = src_w;
    out.source_height = src_h;
    out.error = "Not enough memory.";
    return out;
  }
  // The size passed on is the one before the quarter turns, since the plan is worked out again
  // there and exchanges the sides itself.
  return MakeThumbnailFromPicture(settings, resampler, request, picture, src_w, src_h,
                                  preview_width, preview_height);
}

}  // namespace tamo
