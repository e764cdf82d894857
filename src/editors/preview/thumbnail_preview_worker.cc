/*
 * Renders preview frames on one background thread and passes them to a callback. A caller stores a
 * view under the mutex with a new generation number; the thread copies it, marks that number as
 * rendered and works unlocked. Each render reuses the last decode where it can, then runs the
 * thumbnail stages against the effect state left by the frame before. The decode and effect caches
 * are the thread's own, while the request, the generations and the decode count are shared under
 * the mutex.
 */
#include "editors/preview/thumbnail_preview_worker.h"

#include <cstring>
#include <utility>

#include "imaging/decode/image_loader.h"
#include "imaging/effects/make_thumbnail.h"
#include "imaging/effects/render_effects.h"
#include "imaging/resize/placement.h"

namespace tamo {

namespace {

// What the sheet shows for a picture that cannot be decoded.
constexpr int kStandInWidth = 600, kStandInHeight = 400;

}  // namespace

ThumbnailPreviewWorker::ThumbnailPreviewWorker(const LiveEffectSettings& live,
                                               const ResamplerLibrary& resampler, Deliver deliver)
    : live_(live),
      resampler_(resampler),
      deliver_(std::move(deliver)),
      thread_([this](std::stop_token stop) { Run(stop); }) {}

// The stop request ends the wait or the render loop; thread_ is then joined as the first member
// destroyed, while the state it uses still exists.
ThumbnailPreviewWorker::~ThumbnailPreviewWorker() {
  thread_.request_stop();
  wake_.notify_all();
}

uint64_t ThumbnailPreviewWorker::Request(PreviewRequest request) {
  uint64_t generation;
  {
    std::lock_guard lock(mu_);
    // Numbering and storing under one lock keeps the highest generation with the newest view; a
    // number set by the caller is overwritten.
    request.generation = generation = ++next_generation_;
    pending_ = std::move(request);
  }
  wake_.notify_all();
  return generation;
}

// Gives the view already in pending_ a new number, which is enough for Run() to see work to do.
uint64_t ThumbnailPreviewWorker::Wake() {
  uint64_t generation;
  {
    std::lock_guard lock(mu_);
    pending_.generation = generation = ++next_generation_;
  }
  wake_.notify_all();
  return generation;
}

int ThumbnailPreviewWorker::decode_count() const {
  std::lock_guard lock(mu_);
  return decode_count_;
}

void ThumbnailPreviewWorker::Run(std::stop_token stop) {
  for (;;) {
    PreviewRequest request;
    {
      std::unique_lock lock(mu_);
      // Both generations start at 0, so the thread sleeps until the first request. False comes
      // back only when a stop was requested with nothing pending; with work pending, the stop is
      // noticed after the render.
      if (!wake_.wait(lock, stop, [&] { return pending_.generation != rendered_generation_; })) {
        return;
      }
      // Copied, not moved, because a later Wake() asks for the same view again.
      request = pending_;
      // Marked before rendering, so that a request arriving meanwhile makes the two numbers differ
      // and is not lost.
      rendered_generation_ = request.generation;
    }
    // Render, then once more for as long as the settings moved on while this frame was made.
    EffectSettings settings = live_.Snapshot();
    for (;;) {
      PreviewFrame frame = Render(request, settings);
      if (stop.stop_requested()) return;
      {
        std::lock_guard lock(mu_);
        // The finished frame is dropped undelivered; the wait above then returns at once, as the
        // generations still differ.
        if (pending_.generation != rendered_generation_) break;  // a newer view: render that
      }
      deliver_(std::move(frame));
      EffectSettings now = live_.Snapshot();
      if (std::memcmp(&now, &settings, sizeof settings) == 0) break;
      settings = now;
    }
  }
}

const ThumbnailPreviewWorker::Decoded& ThumbnailPreviewWorker::DecodeFor(
    const PreviewRequest& request, const EffectSettings& settings) {
  // Masking brings negative and large counts into 0..3: -1 becomes 3 and 5 becomes 1.
  const int turns = request.quarter_turns & 3;
  PhotoOptions photo;
  photo.auto_orient = request.auto_orient;
  photo.convert_to_srgb = request.convert_to_srgb;
  photo.transforms = &transforms_;
  // The picture's own size, upright, is read once per path; slider moves read no file.
  if (!header_read_ || header_path_ != request.path || header_orient_ != request.auto_orient ||
      header_convert_ != request.convert_to_srgb) {
    std::string error;
    header_readable_ =
        LoadImageFile(request.path, {}, &header_width_, &header_height_, &error) == kLoadOk;
    header_facts_ = ReadPhotoFactsFor(request.path, photo);
    UprightSize(header_facts_, &header_width_, &header_height_);
    header_path_ = request.path;
    header_orient_ = request.auto_orient;
    header_convert_ = request.convert_to_srgb;
    header_read_ = true;
  }
  const bool readable = header_readable_;
  const int src_w = header_width_, src_h = header_height_;
  // The decode scale a build would pick for this box: at least twice the resampling target.
  int min_w = 0, min_h = 0;
  if (readable) {
    ThumbnailPlan plan = PlanThumbnail(settings, request.highlighted, src_w, src_h, turns,
                                       request.crop_x, request.crop_y);
    if (!plan.geometry.blank) {
      // The plan measures the turned picture but the file is decoded unturned, so odd turns swap
      // the sides: a 300 x 200 target after one turn asks for at least 400 x 600.
      const bool swap = (turns & 1) != 0;
      min_w = 2 * (swap ? plan.geometry.resample.height : plan.geometry.resample.width);
      min_h = 2 * (swap ? plan.geometry.resample.width : plan.geometry.resample.height);
    }
  }
  if (!decoded_.picture.empty() && decoded_.path == request.path &&
      decoded_.quarter_turns == turns && decoded_.min_width == min_w &&
      decoded_.min_height == min_h && decoded_.auto_orient == request.auto_orient &&
      decoded_.convert_to_srgb == request.convert_to_srgb) {
    return decoded_;
  }
  decoded_ =
      Decoded{request.path,  turns, min_w, min_h, request.auto_orient, request.convert_to_srgb,
              ImageBuffer{}, src_w, src_h, false};
  {
    std::lock_guard lock(mu_);
    ++decode_count_;
  }
  if (readable) {
    LoadOptions options;
    options.jpeg_min_width = min_w;
    options.jpeg_min_height = min_h;
    Result<ImageBuffer> picture = LoadPhoto(request.path, options, header_facts_, photo);
    if (picture.ok()) {
      decoded_.picture = std::move(picture.value());
      decoded_.ok = turns == 0 || RotateQuarterTurns(decoded_.picture, turns);
      if (!decoded_.ok) decoded_.picture = ImageBuffer{};
    }
  }
  if (!decoded_.ok) {
    decoded_.source_width = kStandInWidth;
    decoded_.source_height = kStandInHeight;
    if (!decoded_.picture.Allocate(kStandInWidth, kStandInHeight)) decoded_.picture = {};
  }
  return decoded_;
}

PreviewFrame ThumbnailPreviewWorker::Render(const PreviewRequest& request,
                                            const EffectSettings& settings) {
  PreviewFrame frame;
  frame.request = request;
  frame.settings = settings;
  const Decoded& picture = DecodeFor(request, settings);
  frame.decoded = picture.ok;
  frame.source_width = picture.source_width;
  frame.source_height = picture.source_height;
  if (picture.picture.empty()) return frame;

  ThumbnailRequest thumb;
  thumb.want_pixels = true;
  thumb.highlighted = request.highlighted;
  // The stand-in is planned as it is, unturned.
  thumb.quarter_turns = picture.ok ? picture.quarter_turns : 0;
  thumb.crop_x = request.crop_x;
  thumb.crop_y = request.crop_y;
  ThumbnailResult result = MakeThumbnailFromPicture(
      settings, resampler_, thumb, picture.picture, picture.source_width, picture.source_height,
      request.canvas_width, request.canvas_height, &cache_);
  if (result.result != 1) return frame;

  if (request.jpeg_preview) {
    // Once more with the JPEG stage; every cached stage carries over.
    EffectState js = MakeEffectState(cache_.values, cache_.jpeg_quality);
    js.preview_width = cache_.preview_width;
    js.preview_height = cache_.preview_height;
    js.crop_x = cache_.crop_x;
    js.crop_y = cache_.crop_y;
    js.crop_move = cache_.crop_move;
    js.fitted_width = cache_.fitted_width;
    js.fitted_height = cache_.fitted_height;
    // Cloned, since cache_ is still handed to RenderEffects() as the state before.
    js.resized = cache_.resized.Clone();
    js.jpeg_preview = true;
    if (js.resized.empty() || !RenderEffects(js, &cache_)) {
      // The next frame starts from an empty state rather than from one that a failed render was
      // given to work on.
      cache_ = EffectState{};
      return frame;
    }
    cache_ = std::move(js);
    result.pixels = CutOut(cache_.composite, cache_.trimmed);
    if (result.pixels.empty()) return frame;
  }

  ThumbnailPlan plan =
      PlanThumbnail(settings, request.highlighted, picture.source_width, picture.source_height,
                    thumb.quarter_turns, request.crop_x, request.crop_y);
  frame.cover_width = plan.geometry.resample.width;
  frame.cover_height = plan.geometry.resample.height;
  frame.box_width = cache_.values.thumb_width;
  frame.box_height = cache_.values.thumb_height;
  frame.crop_move = result.crop_move;
  frame.jpeg_bytes = request.jpeg_preview ? cache_.jpeg_bytes : -1;
  frame.thumbnail = std::move(result.pixels);
  frame.canvas = cache_.preview.Clone();
  if (frame.canvas.empty()) return frame;
  // The composite sits centered on the canvas and the thumbnail is cut out of it: canvas 400,
  // composite 300 and trimmed.x 20 give 50 + 20 = 70.
  frame.thumbnail_x = (cache_.preview.width() - cache_.composite.width()) / 2 + cache_.trimmed.x;
  frame.thumbnail_y = (cache_.preview.height() - cache_.composite.height()) / 2 + cache_.trimmed.y;
  frame.ok = true;
  return frame;
}

}  // namespace tamo
