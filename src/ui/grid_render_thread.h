// The gallery grid's render thread: turns the pictures' stored previews into thumbnail images of
// the cells' sizes. The grid posts a new generation whenever every cell must be drawn again and
// then one render request per cell; the thread serves a request only while its generation is
// the grid's current one, so the requests of a page the user has left are dropped unserved. A
// new generation makes the thread wait 50 ms first, which folds bursts of page turns into one.
// The thread reads the picture list only under its lock and never touches a widget: finished
// images go to the `deliver` callback, which must hand them to the user interface thread.
// Post and Stop are for the grid's (user interface) thread.
#pragma once

#include <QImage>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tamo {

class PictureList;

// A 15-bit counter in the high half of a 32-bit word.
inline constexpr uint32_t NextRenderGeneration(uint32_t generation) {
  return (generation + 0x10000u) & 0x7FFF0000u;
}

struct RenderedCell {
  uint32_t cell_and_generation = 0;  // cell number + generation
  QImage image;
};

// Converts a bottom-up blue-green-red-alpha preview into an opaque image.
QImage PreviewToImage(const uint8_t* pixels, int width, int height);

class GridRenderThread {
 public:
  using Deliver = std::function<void(RenderedCell)>;

  // Requires: `list` outlives the thread; `current_generation` is the grid's, read here.
  GridRenderThread(const PictureList& list, const std::atomic<uint32_t>& current_generation,
                   Deliver deliver);
  GridRenderThread(const GridRenderThread&) = delete;
  GridRenderThread& operator=(const GridRenderThread&) = delete;
  ~GridRenderThread();  // Stop()

  void PostNewGeneration(uint32_t generation);
  // Picture `index` into cell `cell` at width x height.
  void PostRender(int index, int cell, int width, int height);
  // Ends the thread (pending requests are dropped) and waits for it.
  void Stop();

  // Requests served and dropped so far (for tests). Any thread.
  int served() const { return served_.load(); }
  int dropped() const { return dropped_.load(); }

 private:
  struct Message {
    bool new_generation = false;
    uint32_t word1 = 0;  // generation, or picture index x 65536 + cell
    uint32_t word2 = 0;  // thumbnail height x 65536 + width
  };
  void Run(std::stop_token stop);
  void Serve(const Message& m, uint32_t generation);

  const PictureList& list_;
  const std::atomic<uint32_t>& current_generation_;
  Deliver deliver_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<Message> queue_;
  std::atomic<int> served_{0}, dropped_{0};
  std::jthread thread_;
};

}  // namespace tamo
