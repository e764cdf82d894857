// The image settings sheet's worker: makes the current picture's full-size image as a build
// does (decode, turns, fit, resample) and, with the JPEG preview on, measures its JPEG size at
// the sheet's quality and keeps the round-tripped pixels as the display copy. One std::jthread
// per worker; the newest request wins: a request that arrives while an older one is running is
// taken as soon as the running step ends, and older ones are never finished. The worker never
// touches a widget: it calls `ready` from its own thread after each finished request, and the
// owner takes the results on its own thread (Qt: a queued call). Decodes are kept while the
// picture, its turns and its decode scale stay; the full-size image while its size stays too.
// Request, Result and DisplayCopy may be called from any thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "editors/image_sheet/rules/full_size_picture.h"
#include "imaging/image_buffer.h"
#include "imaging/resize/resampler.h"

namespace tamo {

struct SizeRequest {
  FullSizeRequest picture;
  int quality = 80;
  bool measure = false;  // the JPEG preview is on
};

// What the worker made for one request.
struct SizeResult {
  uint64_t request = 0;                      // Request()'s number; 0 before the first
  std::shared_ptr<const ImageBuffer> image;  // the full-size image (shared, never changed)
  bool decode_failed = false;
  int measured_quality = -1;  // -1 when not measured
  int bytes = 0;              // the JPEG size at measured_quality; 0 when none
};

class JpegSizeWorker {
 public:
  // `ready` runs on the worker thread after every finished request.
  JpegSizeWorker(const ResamplerLibrary& resampler, std::function<void()> ready);
  // Stops the thread (the running step ends first) and waits for it.
  ~JpegSizeWorker();
  JpegSizeWorker(const JpegSizeWorker&) = delete;
  JpegSizeWorker& operator=(const JpegSizeWorker&) = delete;

  // Replaces any request not yet taken; returns its number (1, 2, ...).
  uint64_t Request(SizeRequest request);
  // The latest finished result.
  SizeResult Result() const;
  // Runs `use` with the display copy (the pixels after the JPEG round trip of the latest
  // measurement; empty when none) under its lock.
  void WithDisplayCopy(const std::function<void(const ImageBuffer&)>& use) const;

 private:
  void Run(std::stop_token stop);
  void Process(const SizeRequest& request, uint64_t number);

  const ResamplerLibrary& resampler_;
  std::function<void()> ready_;

  mutable std::mutex state_mutex_;  // pending_, result_
  std::condition_variable_any wake_;
  std::optional<SizeRequest> pending_;
  uint64_t requested_ = 0;
  SizeResult result_;

  mutable std::mutex display_mutex_;
  ImageBuffer display_;

  // The worker thread's own caches.
  std::string decoded_path_;
  int decoded_turns_ = -1;
  int decoded_scale_ = 0;
  std::optional<DecodedPicture> decoded_;
  int image_type_ = -1, image_width_ = 0, image_height_ = 0;
  bool image_small_ = false;
  std::shared_ptr<const ImageBuffer> image_;

  std::jthread thread_;  // last: started after, stopped before everything above
};

}  // namespace tamo
