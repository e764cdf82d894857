// PreviewWorker: a dialog's own preview thread. It draws one request at a time (a picture file
// fitted into a box); a request made while another is drawn replaces any waiting one, and the
// result of a request that a newer one has overtaken is dropped, never delivered. Results are
// handed to a callback on the worker's thread, which must pass them on to the user interface
// thread (a queued call) and must not touch a widget. Request is for the user interface
// thread; the destructor stops the thread and waits for it.
#pragma once

#include <QSize>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/dialogs/fitted_picture.h"

namespace tamo {

class PreviewWorker {
 public:
  using Deliver = std::function<void(uint64_t request, FittedPicture picture)>;

  explicit PreviewWorker(Deliver deliver);
  ~PreviewWorker();
  PreviewWorker(const PreviewWorker&) = delete;
  PreviewWorker& operator=(const PreviewWorker&) = delete;

  // Asks for `path` fitted into `box`; returns the request's number (increasing from 1).
  uint64_t Request(std::string path, QSize box, FitRule rule, qreal device_pixel_ratio);
  // Drops the waiting request and makes every result on its way stale.
  void Cancel();
  // The newest request's number: only its result counts.
  uint64_t latest() const;

 private:
  struct Job {
    uint64_t number = 0;
    std::string path;
    QSize box;
    FitRule rule = FitRule::kEvenSides;
    qreal dpr = 1.0;
  };
  void Run(std::stop_token stop);

  Deliver deliver_;
  mutable std::mutex mutex_;
  std::condition_variable_any wake_;
  std::optional<Job> waiting_;
  uint64_t latest_ = 0;
  std::jthread thread_;
};

}  // namespace tamo
