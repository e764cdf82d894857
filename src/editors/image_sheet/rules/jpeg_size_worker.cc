/*
 * Runs size requests one at a time on a worker thread. Run takes the waiting request, and Process
 * remakes only what its caches can't supply, measures if asked, publishes the result and calls
 * ready_. The two mutexes are never held together, and the caches need neither because only the
 * worker thread uses them.
 */
#include "editors/image_sheet/rules/jpeg_size_worker.h"

#include <algorithm>

#include "imaging/encode/jpeg_quality.h"

namespace tamo {

JpegSizeWorker::JpegSizeWorker(const ResamplerLibrary& resampler, std::function<void()> ready)
    : resampler_(resampler),
      ready_(std::move(ready)),
      thread_([this](std::stop_token stop) { Run(stop); }) {}

JpegSizeWorker::~JpegSizeWorker() {
  thread_.request_stop();
  wake_.notify_all();
}

uint64_t JpegSizeWorker::Request(SizeRequest request) {
  uint64_t number;
  {
    std::lock_guard lock(state_mutex_);
    pending_ = std::move(request);
    number = ++requested_;
  }
  wake_.notify_all();
  return number;
}

SizeResult JpegSizeWorker::Result() const {
  std::lock_guard lock(state_mutex_);
  return result_;
}

void JpegSizeWorker::WithDisplayCopy(const std::function<void(const ImageBuffer&)>& use) const {
  std::lock_guard lock(display_mutex_);
  // The callback runs with the lock held: it must not call WithDisplayCopy again, and a slow one
  // delays the worker's next store.
  use(display_);
}

void JpegSizeWorker::Run(std::stop_token stop) {
  while (true) {
    SizeRequest request;
    uint64_t number;
    {
      std::unique_lock lock(state_mutex_);
      if (!wake_.wait(lock, stop, [&] { return pending_.has_value(); })) return;
      request = std::move(*pending_);
      pending_.reset();
      number = requested_;
    }
    Process(request, number);
    if (stop.stop_requested()) return;
  }
}

void JpegSizeWorker::Process(const SizeRequest& request, uint64_t number) {
  const FullSizeRequest& p = request.picture;
  // Asked anew for every request, because a larger target can need a finer scale than the kept
  // decode has.
  const int scale = BuildDecodeScale(p);
  if (!decoded_ || decoded_path_ != p.path || decoded_turns_ != (p.quarter_turns & 3) ||
      decoded_scale_ != scale) {
    // The size test below doesn't look at the path, turns or scale, so an image made from the old
    // decode has to be dropped here.
    image_.reset();
    decoded_ = DecodeForFullSize(p);
    decoded_path_ = p.path;
    decoded_turns_ = p.quarter_turns & 3;
    decoded_scale_ = scale;
  }
  if (!image_ || image_type_ != p.resize_type || image_width_ != p.width ||
      image_height_ != p.height || image_small_ != p.resize_small) {
    image_ = std::make_shared<const ImageBuffer>(MakeFullSizeImage(*decoded_, p, resampler_));
    image_type_ = p.resize_type;
    image_width_ = p.width;
    image_height_ = p.height;
    image_small_ = p.resize_small;
  }

  SizeResult out;
  out.request = number;
  out.image = image_;
  out.decode_failed = decoded_->failed;
  // A newer request replaces this one before its measurement (or its result is shown).
  bool superseded;
  {
    std::lock_guard lock(state_mutex_);
    superseded = pending_.has_value();
  }
  // Nothing is published, but the caches stay for the next request. A request that arrives after
  // this check doesn't stop the measurement, and this result then goes out under its older number.
  if (superseded) return;
  if (request.measure && !image_->empty()) {
    JpegQualityMeasure m = MeasureJpegQuality(*image_, request.quality);
    out.measured_quality = request.quality;
    out.bytes = std::max(m.bytes, 0);
    // Stored before result_, so an owner who sees the new measurement finds a display copy at
    // least as new.
    std::lock_guard lock(display_mutex_);
    display_ = std::move(m.decoded);
  }
  {
    std::lock_guard lock(state_mutex_);
    result_ = std::move(out);
  }
  if (ready_) ready_();
}

}  // namespace tamo
