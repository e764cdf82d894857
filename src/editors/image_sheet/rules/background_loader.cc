/*
 * Decodes one background picture at a time on a thread of its own. Request leaves a path in
 * pending_ and wakes the thread; Run takes it, decodes without holding the lock, stores the
 * outcome in result_ and calls ready_.
 */
#include "editors/image_sheet/rules/background_loader.h"

#include <utility>

#include "imaging/decode/image_loader.h"

namespace tamo {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;  // pixel word: blue, green, red, alpha

}  // namespace

BackgroundLoader::BackgroundLoader(std::function<void()> ready)
    : ready_(std::move(ready)), thread_([this](std::stop_token stop) { Run(stop); }) {}

BackgroundLoader::~BackgroundLoader() {
  thread_.request_stop();
  wake_.notify_all();
}

uint64_t BackgroundLoader::Request(std::string path) {
  uint64_t number;
  {
    std::lock_guard lock(mutex_);
    pending_ = std::move(path);
    // Counted under the same lock that stores the path, so the number Run reads belongs to the
    // path it takes. If requests 1 and 2 both arrive during a load, only 2 is ever loaded.
    number = ++requested_;
  }
  wake_.notify_all();
  return number;
}

BackgroundLoad BackgroundLoader::Result() const {
  std::lock_guard lock(mutex_);
  return result_;
}

void BackgroundLoader::Run(std::stop_token stop) {
  while (true) {
    BackgroundLoad load;
    {
      std::unique_lock lock(mutex_);
      if (!wake_.wait(lock, stop, [&] { return pending_.has_value(); })) return;
      load.path = std::move(*pending_);
      pending_.reset();
      load.request = requested_;
    }
    LoadOptions options;
    options.mode = LoadMode::kOverColor;
    options.fill = kWhite;
    auto decoded = LoadImage(load.path, options);
    // A failed or empty decode leaves the image null but is still published, so the owner hears of
    // it.
    if (decoded.ok() && !decoded->empty()) {
      load.image = std::make_shared<const ImageBuffer>(std::move(*decoded));
    }
    if (stop.stop_requested()) return;
    {
      std::lock_guard lock(mutex_);
      result_ = std::move(load);
    }
    // Called with the mutex released, so the callback may call Result. It is not tested first and
    // must hold a callable.
    ready_();
  }
}

}  // namespace tamo
