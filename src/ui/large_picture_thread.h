// The frame gallery types' large-picture thread: decodes the grid's current picture for the
// picture frame, turned by its rotation. The grid files a request (path, quarter turns, a
// request number, the size it needs at least) and wakes the thread; the thread decodes without
// any lock and delivers the image only if no newer request came meanwhile, so a quickly moving
// selection never shows an older picture last. Request and Stop are for the grid's (user
// interface) thread; `deliver` runs on this thread and must hand the image on.
#pragma once

#include <QImage>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "imaging/photo/photo_loader.h"

namespace tamo {

class LargePictureThread {
 public:
  // The image (null when the file could not be decoded) and the request it answers.
  using Deliver = std::function<void(QImage image, int request)>;

  explicit LargePictureThread(Deliver deliver);
  LargePictureThread(const LargePictureThread&) = delete;
  LargePictureThread& operator=(const LargePictureThread&) = delete;
  ~LargePictureThread();  // Stop()

  // A new picture for the frame; returns its request number. JPEGs are decoded at the smallest
  // scale that still covers min_width x min_height; `photo` says whether the picture is turned
  // upright and converted to sRGB first (its transforms are the thread's own).
  int Request(std::string path, int quarter_turns, int min_width, int min_height,
              PhotoOptions photo = {});
  // The latest request number.
  int latest() const;
  void Stop();

 private:
  void Run(std::stop_token stop);

  Deliver deliver_;
  mutable std::mutex mutex_;
  std::condition_variable_any wake_;
  std::string path_;
  int turns_ = 0;
  int min_width_ = 0, min_height_ = 0;
  PhotoOptions photo_;
  ColorTransforms transforms_;  // used by the thread only
  int request_ = 0;
  int served_ = 0;
  std::jthread thread_;
};

// Decodes `path` for showing (opaque), upright and in sRGB as `photo` asks, then turned by
// `quarter_turns`; null on failure.
QImage DecodePictureImage(const std::string& path, int quarter_turns, int min_width = 0,
                          int min_height = 0, const PhotoOptions& photo = {});

}  // namespace tamo
