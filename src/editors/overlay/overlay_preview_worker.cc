/*
 * Runs a single thread that sleeps until a request is pending, renders it outside the lock and
 * passes the result to the callback. The one pending slot is shared under the mutex, so a burst of
 * requests leaves just the newest.
 */
#include "editors/overlay/overlay_preview_worker.h"

#include <utility>

namespace tamo {

OverlayPreviewWorker::OverlayPreviewWorker(const ResamplerLibrary& resampler, Done done)
    : resampler_(resampler),
      done_(std::move(done)),
      thread_([this](std::stop_token stop) { Run(stop); }) {}

OverlayPreviewWorker::~OverlayPreviewWorker() {
  thread_.request_stop();
  wake_.notify_all();
}

void OverlayPreviewWorker::Request(OverlayPreviewRequest request, uint64_t generation) {
  {
    std::lock_guard lock(mutex_);
    pending_ = std::move(request);
    pending_generation_ = generation;
  }
  wake_.notify_all();
}

void OverlayPreviewWorker::Run(std::stop_token stop) {
  TextRenderer renderer;  // this thread's own
  while (true) {
    OverlayPreviewRequest request;
    uint64_t generation = 0;
    {
      std::unique_lock lock(mutex_);
      // If a stop comes while a request is pending, the wait still returns true; that request is
      // rendered and its result dropped below.
      if (!wake_.wait(lock, stop, [this] { return pending_.has_value(); })) return;
      request = std::move(*pending_);
      pending_.reset();
      generation = pending_generation_;
    }
    OverlayPreviewResult result = RenderOverlayPreview(request, resampler_, renderer);
    if (stop.stop_requested()) return;
    done_(generation, std::move(result));
  }
}

}  // namespace tamo
