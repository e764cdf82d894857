// NotificationQueue<T>: the thread-safe, first-in first-out queue through which worker threads
// report to a front end (in place of window messages posted to a main window). Workers Push();
// the front end drains with TryPop() on its own thread or blocks in WaitPop(), or installs a
// waker that every Push() calls so that its own event loop drains the queue. Any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace tamo {

template <typename T>
class NotificationQueue {
 public:
  void Push(T item) {
    std::function<void()> waker;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      items_.push_back(std::move(item));
      waker = waker_;
    }
    ready_.notify_one();
    if (waker) waker();
  }

  // Called after every Push(), on the pushing thread and outside the queue's lock (empty: none).
  // The waker must be cheap and must not pop.
  void SetWaker(std::function<void()> waker) {
    std::lock_guard<std::mutex> lock(mutex_);
    waker_ = std::move(waker);
  }

  std::optional<T> TryPop() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (items_.empty()) return std::nullopt;
    T item = std::move(items_.front());
    items_.pop_front();
    return item;
  }

  // Waits at most `timeout` for an item.
  template <typename Rep, typename Period>
  std::optional<T> WaitPop(std::chrono::duration<Rep, Period> timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!ready_.wait_for(lock, timeout, [this] { return !items_.empty(); })) return std::nullopt;
    T item = std::move(items_.front());
    items_.pop_front();
    return item;
  }

  size_t size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return items_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<T> items_;
  std::function<void()> waker_;
};

}  // namespace tamo
