// ThumbnailPreviewWorker: the thumbnail settings sheet's renderer. One std::jthread renders the
// sheet's current picture through the same thumbnail pipeline a build uses
// (MakeThumbnailFromPicture on a snapshot of the live effect settings, taken under their lock) and
// hands each finished frame to a callback on the worker thread. The picture is decoded once per
// picture, rotation and decode scale, at the scale a build would use; the stages that did not
// change since the previous frame (frame, shadow, canvas) are taken over from it. A request
// replaces any request not yet started, and after each frame the worker renders again while the
// live settings differ from the ones it rendered, so the last frame delivered always shows the
// latest settings. Request() may be called from any thread; the callback must not call back into
// the worker.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "imaging/effects/effect_settings.h"
#include "imaging/effects/effect_state.h"
#include "imaging/effects/live_effect_settings.h"
#include "imaging/image_buffer.h"
#include "imaging/photo/photo_loader.h"
#include "imaging/resize/resampler.h"

namespace tamo {

// What the sheet shows: everything a frame depends on besides the live effect settings.
struct PreviewRequest {
  std::string path;  // the picture file; a file that fails to decode shows a 600 x 400 black one
  int quarter_turns = 0;
  int crop_x = 0, crop_y = 0;
  bool highlighted = false;   // the "Highlight" tab
  bool jpeg_preview = false;  // show the thumbnail as its JPEG decodes, and count its bytes
  int canvas_width = kPreviewCanvasWidth, canvas_height = kPreviewCanvasHeight;
  // Upright and in sRGB as the gallery's settings say (the worker brings its own transforms).
  bool auto_orient = false, convert_to_srgb = false;
  uint64_t generation = 0;  // set by Request()

  bool SameView(const PreviewRequest& o) const {
    return path == o.path && quarter_turns == o.quarter_turns && crop_x == o.crop_x &&
           crop_y == o.crop_y && highlighted == o.highlighted && jpeg_preview == o.jpeg_preview &&
           canvas_width == o.canvas_width && canvas_height == o.canvas_height &&
           auto_orient == o.auto_orient && convert_to_srgb == o.convert_to_srgb;
  }
};

struct PreviewFrame {
  PreviewRequest request;
  EffectSettings settings{};  // the snapshot that was rendered
  bool ok = false;            // false: out of memory or no resampler result; nothing to show
  bool decoded = false;       // false: the picture failed to decode (the black stand-in shows)
  ImageBuffer canvas;         // the preview canvas (alpha tells picture, border and background)
  ImageBuffer thumbnail;      // the trimmed thumbnail, as a build writes it
  int thumbnail_x = 0, thumbnail_y = 0;  // its place on the canvas, rows from the top
  int jpeg_bytes = -1;
  int crop_move = 0;                      // 1 sideways, 2 up and down, 0 fixed
  int cover_width = 0, cover_height = 0;  // the resized picture before the crop
  int box_width = 0, box_height = 0;
  int source_width = 0, source_height = 0;  // the picture's own size, before turns
};

class ThumbnailPreviewWorker {
 public:
  using Deliver = std::function<void(PreviewFrame frame)>;

  // Requires: `live` and `resampler` outlive the worker.
  ThumbnailPreviewWorker(const LiveEffectSettings& live, const ResamplerLibrary& resampler,
                         Deliver deliver);
  // Stops the thread after the frame it is rendering (its result is dropped).
  ~ThumbnailPreviewWorker();

  ThumbnailPreviewWorker(const ThumbnailPreviewWorker&) = delete;
  ThumbnailPreviewWorker& operator=(const ThumbnailPreviewWorker&) = delete;

  // Asks for a frame of `request` with the live settings as they are then; returns its
  // generation number. A picture file is read once per path: one changed on disk meanwhile
  // shows again after another picture was shown.
  uint64_t Request(PreviewRequest request);
  // Asks for the pending (or last) view again, after the live settings changed.
  uint64_t Wake();

  // How many times a picture was decoded (for tests and benchmarks).
  int decode_count() const;

 private:
  struct Decoded {
    std::string path;
    int quarter_turns = 0, min_width = 0, min_height = 0;
    bool auto_orient = false, convert_to_srgb = false;
    ImageBuffer picture;  // turned
    int source_width = 0, source_height = 0;
    bool ok = false;
  };

  void Run(std::stop_token stop);
  PreviewFrame Render(const PreviewRequest& request, const EffectSettings& settings);
  const Decoded& DecodeFor(const PreviewRequest& request, const EffectSettings& settings);

  const LiveEffectSettings& live_;
  const ResamplerLibrary& resampler_;
  Deliver deliver_;

  mutable std::mutex mu_;
  std::condition_variable_any wake_;
  PreviewRequest pending_;
  uint64_t next_generation_ = 0;
  uint64_t rendered_generation_ = 0;
  int decode_count_ = 0;

  // The worker thread's own.
  bool header_read_ = false, header_readable_ = false;
  std::string header_path_;
  bool header_orient_ = false, header_convert_ = false;  // what the facts were read for
  int header_width_ = 0, header_height_ = 0;
  PhotoFacts header_facts_;
  ColorTransforms transforms_;
  Decoded decoded_;
  EffectState cache_;

  std::jthread thread_;  // last: starts after everything above exists
};

}  // namespace tamo
