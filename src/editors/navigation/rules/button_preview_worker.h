// The preview worker of the navigation buttons dialog. It decodes the eight button pictures
// when their paths change, draws each over the page colour, and runs the current colour
// correction on every GIF button. The dialog changes the paths and the correction under the
// worker's lock and wakes it; requests that arrive while it works are merged, so the newest
// one always wins and none is waited for. Results go to `deliver` on the worker's thread.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "imaging/buttons/button_sets.h"
#include "imaging/buttons/color_correction.h"
#include "imaging/image_buffer.h"

namespace tamo {

struct ButtonPreviewSlot {
  std::string path;                              // the picture these previews are of
  bool gif = false;                              // recoloured by the correction
  std::shared_ptr<const ImageBuffer> source;     // decoded; null when missing or undecodable
  std::shared_ptr<const ImageBuffer> plain;      // over the page colour, uncorrected
  std::shared_ptr<const ImageBuffer> corrected;  // over the page colour; GIFs only
  bool decoded = false;                          // the path has been tried
};

struct ButtonPreviews {
  uint64_t generation = 0;  // of the newest request these answer
  ColorCorrection correction;
  std::array<ButtonPreviewSlot, kButtonSlots> buttons;
};

// Draws `picture` over `page` (0x00BBGGRR) into an opaque copy.
ImageBuffer OverPageColor(const ImageBuffer& picture, uint32_t page);

class ButtonPreviewWorker {
 public:
  using Deliver = std::function<void(std::shared_ptr<const ButtonPreviews>)>;

  ButtonPreviewWorker(uint32_t page_color, Deliver deliver);
  // Stops the thread and waits for it.
  ~ButtonPreviewWorker();
  ButtonPreviewWorker(const ButtonPreviewWorker&) = delete;
  ButtonPreviewWorker& operator=(const ButtonPreviewWorker&) = delete;

  // Each returns the generation of the request it makes.
  uint64_t SetPaths(const std::array<std::string, kButtonSlots>& paths);
  uint64_t SetCorrection(const ColorCorrection& c);
  ColorCorrection correction() const;

 private:
  void Run(std::stop_token stop);
  void Work(const std::array<std::string, kButtonSlots>& paths, const ColorCorrection& c,
            uint64_t generation);

  const uint32_t page_color_;
  const Deliver deliver_;
  mutable std::mutex mutex_;
  std::condition_variable_any wake_;
  std::array<std::string, kButtonSlots> paths_;
  ColorCorrection correction_;
  uint64_t requested_ = 0;
  // Worker thread only: the decoded pictures of the paths last seen.
  std::array<ButtonPreviewSlot, kButtonSlots> cache_;
  std::jthread thread_;
};

}  // namespace tamo
