// The three events that drive the picture loader: work (auto-reset; pictures to load), redraw
// (auto-reset; previews to draw again) and quit (manual-reset; the loader should end). Any
// thread may set them; the loader waits on all three at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tamo {

enum class LoaderWake { kQuit, kWork, kRedraw, kTimeout };

class LoaderEvents {
 public:
  void SetWork();
  void SetRedraw();
  // Stays set until ResetQuit().
  void SetQuit();
  void ResetQuit();

  // Waits until one event is set and returns it, quit first, then work, then redraw; the
  // returned auto-reset event is reset, the other stays as it is.
  LoaderWake Wait();
  // As Wait(), but gives up after `timeout` with kTimeout.
  LoaderWake WaitFor(std::chrono::milliseconds timeout);

 private:
  void Set(bool LoaderEvents::*event);
  LoaderWake TakeLocked();

  std::mutex mutex_;
  std::condition_variable changed_;
  bool work_ = false;
  bool redraw_ = false;
  bool quit_ = false;
};

}  // namespace tamo
