// The image settings sheet's background image loader: decodes the image pages' background
// picture with the engine's decoder on its own std::jthread, so that a large or slow file
// never holds up the window. Transparent parts come out white, as a page without a colour
// shows them. The newest request wins: one that arrives while an older load runs is taken
// when that load ends, and the older result is still reported, with its own number, for the
// owner to drop. `ready` runs on the loader's thread after each finished load; the owner
// takes the result on its own thread (Qt: a queued call). Request and Result may be called
// from any thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "imaging/image_buffer.h"

namespace tamo {

struct BackgroundLoad {
  uint64_t request = 0;  // Request()'s number; 0 before the first
  std::string path;
  // The decoded picture (shared, never changed); null when the file can't be loaded.
  std::shared_ptr<const ImageBuffer> image;
};

class BackgroundLoader {
 public:
  explicit BackgroundLoader(std::function<void()> ready);
  // Stops the thread (a running decode ends first) and waits for it.
  ~BackgroundLoader();
  BackgroundLoader(const BackgroundLoader&) = delete;
  BackgroundLoader& operator=(const BackgroundLoader&) = delete;

  // Replaces any request not yet taken; returns its number (1, 2, ...).
  uint64_t Request(std::string path);
  // The latest finished load.
  BackgroundLoad Result() const;

 private:
  void Run(std::stop_token stop);

  std::function<void()> ready_;
  mutable std::mutex mutex_;  // pending_, requested_, result_
  std::condition_variable_any wake_;
  std::optional<std::string> pending_;
  uint64_t requested_ = 0;
  BackgroundLoad result_;
  std::jthread thread_;  // last: started after, stopped before everything above
};

}  // namespace tamo
