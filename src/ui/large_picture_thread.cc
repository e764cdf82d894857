/*
 * There is one request slot, not a queue: Request() overwrites it and raises `request_`, and Run()
 * sleeps until that number differs from `served_`. Run() copies the slot under the lock, decodes
 * unlocked and delivers with the lock released. Requests overwritten before the thread gets to
 * them are never decoded.
 */
#include "ui/large_picture_thread.h"

#include "imaging/decode/image_loader.h"
#include "imaging/photo/photo_loader.h"
#include "imaging/resize/placement.h"
#include "ui/grid_render_thread.h"

namespace tamo {

QImage DecodePictureImage(const std::string& path, int quarter_turns, int min_width, int min_height,
                          const PhotoOptions& photo) {
  LoadOptions options;
  options.mode = LoadMode::kOpaque;
  options.jpeg_min_width = min_width;
  options.jpeg_min_height = min_height;
  Result<ImageBuffer> decoded = LoadPhoto(path, options, photo);
  if (!decoded.ok()) return {};
  ImageBuffer image = std::move(decoded).value();
  // The mask brings any count into 0 to 3: 5 turns become 1, and -1 becomes 3.
  if ((quarter_turns & 3) != 0 && !RotateQuarterTurns(image, quarter_turns & 3)) return {};
  return PreviewToImage(image.data(), image.width(), image.height());
}

LargePictureThread::LargePictureThread(Deliver deliver) : deliver_(std::move(deliver)) {
  thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

LargePictureThread::~LargePictureThread() { Stop(); }

// A decode under way is not interrupted, so this can wait for a whole picture; its image is then
// not delivered.
void LargePictureThread::Stop() {
  if (!thread_.joinable()) return;
  thread_.request_stop();
  wake_.notify_all();
  thread_.join();
}

int LargePictureThread::Request(std::string path, int quarter_turns, int min_width, int min_height,
                                PhotoOptions photo) {
  int request;
  {
    std::lock_guard lock(mutex_);
    path_ = std::move(path);
    turns_ = quarter_turns;
    min_width_ = min_width;
    min_height_ = min_height;
    photo_ = photo;
    request = ++request_;
  }
  wake_.notify_one();
  return request;
}

int LargePictureThread::latest() const {
  std::lock_guard lock(mutex_);
  return request_;
}

void LargePictureThread::Run(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    if (!wake_.wait(lock, stop, [&] { return served_ != request_; })) break;
    const std::string path = path_;
    const int turns = turns_, min_w = min_width_, min_h = min_height_, request = request_;
    PhotoOptions photo = photo_;
    // Replaces whatever the caller set, so only this thread uses the transforms.
    photo.transforms = &transforms_;
    // Marked before decoding starts: a request filed during the decode makes the numbers differ
    // again, and the next wait returns at once.
    served_ = request;
    lock.unlock();
    // An empty path delivers a null image without reading a file.
    QImage image = path.empty() ? QImage() : DecodePictureImage(path, turns, min_w, min_h, photo);
    lock.lock();
    if (request == request_ && !stop.stop_requested()) {
      // Unlocked so that the callback may itself call Request() or latest().
      lock.unlock();
      deliver_(std::move(image), request);
      lock.lock();
    }
  }
}

}  // namespace tamo
