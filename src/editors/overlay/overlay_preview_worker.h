// OverlayPreviewWorker: renders overlay previews on its own thread. A new request replaces one
// that has not started; each finished picture goes to the callback (on the worker thread) with
// the request's generation, so the caller can drop a stale one. Destroying the worker waits
// for the render in progress. Qt-free.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "editors/overlay/overlay_preview_render.h"

namespace tamo {

class OverlayPreviewWorker {
 public:
  using Done = std::function<void(uint64_t generation, OverlayPreviewResult result)>;

  // Requires: `resampler` outlives the worker.
  OverlayPreviewWorker(const ResamplerLibrary& resampler, Done done);
  ~OverlayPreviewWorker();
  OverlayPreviewWorker(const OverlayPreviewWorker&) = delete;
  OverlayPreviewWorker& operator=(const OverlayPreviewWorker&) = delete;

  void Request(OverlayPreviewRequest request, uint64_t generation);

 private:
  void Run(std::stop_token stop);

  const ResamplerLibrary& resampler_;
  Done done_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::optional<OverlayPreviewRequest> pending_;
  uint64_t pending_generation_ = 0;
  std::jthread thread_;  // last: started after, and stopped before, the members above
};

}  // namespace tamo
