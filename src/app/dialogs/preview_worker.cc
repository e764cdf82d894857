/*
 * Runs picture decoding on one thread fed by a single waiting slot instead of a queue. Request
 * fills the slot and wakes the thread, and Run empties it, decodes without the lock and delivers
 * only if the number is still the newest. The mutex guards the slot and the counter.
 */
#include "app/dialogs/preview_worker.h"

#include <utility>

namespace tamo {

PreviewWorker::PreviewWorker(Deliver deliver) : deliver_(std::move(deliver)) {
  thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

PreviewWorker::~PreviewWorker() {
  // The stop request ends the wait in Run, but a decode in progress is finished first, so the join
  // can take that long.
  thread_.request_stop();
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

uint64_t PreviewWorker::Request(std::string path, QSize box, FitRule rule,
                                qreal device_pixel_ratio) {
  uint64_t number;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    number = ++latest_;
    waiting_ = Job{number, std::move(path), box, rule, device_pixel_ratio};
  }
  wake_.notify_one();
  return number;
}

void PreviewWorker::Cancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Moving the number on makes a picture being decoded fail the comparison in Run, although no new
  // request is waiting.
  ++latest_;
  waiting_.reset();
}

uint64_t PreviewWorker::latest() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return latest_;
}

void PreviewWorker::Run(std::stop_token stop) {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Returns false only when a stop was requested and nothing is waiting.
      if (!wake_.wait(lock, stop, [this] { return waiting_.has_value(); })) return;
      job = std::move(*waiting_);
      waiting_.reset();
    }
    FittedPicture picture = LoadFittedPicture(job.path, job.box, job.rule, job.dpr);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Overtaken: the newer request is already waiting and is drawn next.
      if (job.number != latest_) continue;
    }
    if (stop.stop_requested()) return;
    // Called without the lock, so the callback may call latest(). A newer request can still slip
    // in after the check above, so the receiver has to compare the number again.
    deliver_(job.number, std::move(picture));
  }
}

}  // namespace tamo
