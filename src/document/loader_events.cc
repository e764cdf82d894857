/*
 * Lets the loader sleep until one of three flags is raised. Setters raise a flag under the mutex
 * and then notify; both waits test the flags under that mutex and let TakeLocked choose one.
 */
#include "document/loader_events.h"

namespace tamo {

void LoaderEvents::Set(bool LoaderEvents::*event) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    this->*event = true;
  }
  changed_.notify_all();
}

void LoaderEvents::SetWork() { Set(&LoaderEvents::work_); }
void LoaderEvents::SetRedraw() { Set(&LoaderEvents::redraw_); }
void LoaderEvents::SetQuit() { Set(&LoaderEvents::quit_); }

void LoaderEvents::ResetQuit() {
  std::lock_guard<std::mutex> lock(mutex_);
  quit_ = false;
}

// The caller holds mutex_. Repeated sets before a wait merge into one wake-up.
LoaderWake LoaderEvents::TakeLocked() {
  if (quit_) return LoaderWake::kQuit;
  if (work_) {
    work_ = false;
    return LoaderWake::kWork;
  }
  if (redraw_) {
    redraw_ = false;
    return LoaderWake::kRedraw;
  }
  return LoaderWake::kTimeout;
}

LoaderWake LoaderEvents::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return quit_ || work_ || redraw_; });
  return TakeLocked();
}

LoaderWake LoaderEvents::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The result is not needed, since TakeLocked reads the flags again.
  changed_.wait_for(lock, timeout, [this] { return quit_ || work_ || redraw_; });
  return TakeLocked();
}

}  // namespace tamo
