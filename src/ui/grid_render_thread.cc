/*
 * Requests travel through one queue, guarded by `mutex_`, from the posting thread to Run(), which
 * takes them in order and hands render requests to Serve(). The generation is not stored in a
 * render request: Run() remembers the last one it took from the queue, so a generation has to be
 * posted before the requests that belong to it. Serve() compares it with the grid's live counter,
 * copies the preview out of the list, converts and scales it, and delivers the result.
 */
#include "ui/grid_render_thread.h"

#include <chrono>
#include <cstring>
#include <vector>

#include "document/picture_list.h"

namespace tamo {

QImage PreviewToImage(const uint8_t* pixels, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // The image is null when the size is not positive or the memory could not be had; callers must
  // check.
  if (image.isNull()) return image;
  const size_t stride = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    // Rows are stored bottom-up; a little-endian word reads 0xAARRGGBB as RGB32 wants.
    std::memcpy(image.scanLine(y), pixels + stride * static_cast<size_t>(height - 1 - y), stride);
  }
  return image;
}

GridRenderThread::GridRenderThread(const PictureList& list,
                                   const std::atomic<uint32_t>& current_generation, Deliver deliver)
    : list_(list), current_generation_(current_generation), deliver_(std::move(deliver)) {
  // Started last, when every member that Run() uses exists.
  thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

GridRenderThread::~GridRenderThread() { Stop(); }

void GridRenderThread::Stop() {
  // Makes a second call harmless, as when the destructor follows an explicit Stop().
  if (!thread_.joinable()) return;
  thread_.request_stop();
  wake_.notify_all();
  thread_.join();
}

void GridRenderThread::PostNewGeneration(uint32_t generation) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({true, generation, 0});
  }
  wake_.notify_one();
}

void GridRenderThread::PostRender(int index, int cell, int width, int height) {
  {
    std::lock_guard lock(mutex_);
    // Two 16-bit halves per word: picture 3 into cell 5 gives 3 * 65536 + 5 = 196613. Each of the
    // four numbers must lie in 0 to 65535, or it spills into the other half.
    queue_.push_back({false, static_cast<uint32_t>(index) * 65536u + static_cast<uint32_t>(cell),
                      static_cast<uint32_t>(height) * 65536u + static_cast<uint32_t>(width)});
  }
  wake_.notify_one();
}

void GridRenderThread::Run(std::stop_token stop) {
  uint32_t generation = 0;
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    if (!wake_.wait(lock, stop, [&] { return !queue_.empty(); })) break;
    const Message m = queue_.front();
    queue_.pop_front();
    if (m.new_generation) {
      generation = m.word1;
      // Let a burst of page turns settle; the stop request cuts the wait short.
      wake_.wait_for(lock, stop, std::chrono::milliseconds(50), [] { return false; });
      continue;
    }
    // Rendering runs unlocked so that posting never waits for a picture.
    lock.unlock();
    Serve(m, generation);
    lock.lock();
  }
}

void GridRenderThread::Serve(const Message& m, uint32_t generation) {
  // Checked once, before the work. A page turned later does not stop this picture, but the image
  // still carries its old generation.
  if (generation != current_generation_.load()) {
    ++dropped_;
    return;
  }
  const int index = static_cast<int>(m.word1 >> 16);
  const int cell = static_cast<int>(m.word1 & 0xFFFFu);
  const int width = static_cast<int>(m.word2 & 0xFFFFu);
  const int height = static_cast<int>(m.word2 >> 16);
  std::vector<uint8_t> pixels;
  int pw = 0, ph = 0;
  {
    // The list stays locked only for the copy; converting and scaling work on `pixels`.
    auto list_lock = list_.LockList();
    if (index >= list_.count()) return;
    const PictureEntry& e = list_.At(index);
    if (e.preview.empty()) return;  // released far from the view; drawn again by the loader
    pw = e.preview_width;
    ph = e.preview_height;
    const size_t bytes = static_cast<size_t>(pw) * static_cast<size_t>(ph) * 4;
    // Sizes that do not fit the stored buffer are refused before the copy reads from it.
    if (pw <= 0 || ph <= 0 || bytes > e.preview.allocated_bytes()) return;
    pixels.assign(e.preview.data(), e.preview.data() + bytes);
  }
  QImage image = PreviewToImage(pixels.data(), pw, ph);
  if (image.isNull()) return;
  if (image.width() != width || image.height() != height) {
    image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  ++served_;
  // The sum keeps both numbers apart because a generation's low half is zero: 0x20000 and cell 5
  // give 0x20005.
  deliver_({static_cast<uint32_t>(cell) + generation, std::move(image)});
}

}  // namespace tamo
