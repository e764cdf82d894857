/*
 * Keeps the button previews current on a background thread. SetPaths and SetCorrection store the
 * newest state under the mutex and raise a generation number; Run copies that state out and calls
 * Work without the lock, so a slow decode never holds up a caller. Work reuses decoded pictures
 * from its cache, recolours the GIFs and hands the finished set to the callback.
 */
#include "editors/navigation/rules/button_preview_worker.h"

#include "editors/navigation/rules/navigation_dialog_rules.h"
#include "imaging/buttons/button_pictures.h"

namespace tamo {

ImageBuffer OverPageColor(const ImageBuffer& picture, uint32_t page) {
  ImageBuffer out;
  if (picture.empty() || !out.Allocate(picture.width(), picture.height(), false)) return out;
  // The page colour has red in its low byte while a pixel has blue there, so the two are unpacked
  // in opposite orders.
  const uint32_t pb = (page >> 16) & 0xFF;
  const uint32_t pg = (page >> 8) & 0xFF;
  const uint32_t pr = page & 0xFF;
  for (int y = 0; y < picture.height(); ++y) {
    const uint32_t* in = picture.Row(y);
    uint32_t* to = out.Row(y);
    for (int x = 0; x < picture.width(); ++x) {
      const uint32_t p = in[x];
      const uint32_t a = p >> 24;
      const uint32_t na = 255 - a;
      // Adding 127 rounds to the nearest value: blue 201 at alpha 128 over page blue 0 gives
      // (25728 + 127) / 255 = 101, where plain division would give 100.
      const uint32_t b = ((p & 0xFF) * a + pb * na + 127) / 255;
      const uint32_t g = (((p >> 8) & 0xFF) * a + pg * na + 127) / 255;
      const uint32_t r = (((p >> 16) & 0xFF) * a + pr * na + 127) / 255;
      to[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  }
  return out;
}

ButtonPreviewWorker::ButtonPreviewWorker(uint32_t page_color, Deliver deliver)
    : page_color_(page_color), deliver_(std::move(deliver)) {
  thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

ButtonPreviewWorker::~ButtonPreviewWorker() {
  thread_.request_stop();
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

uint64_t ButtonPreviewWorker::SetPaths(const std::array<std::string, kButtonSlots>& paths) {
  uint64_t g;
  {
    std::lock_guard lock(mutex_);
    paths_ = paths;
    g = ++requested_;
  }
  wake_.notify_all();
  return g;
}

uint64_t ButtonPreviewWorker::SetCorrection(const ColorCorrection& c) {
  uint64_t g;
  {
    std::lock_guard lock(mutex_);
    correction_ = c;
    g = ++requested_;
  }
  wake_.notify_all();
  return g;
}

ColorCorrection ButtonPreviewWorker::correction() const {
  std::lock_guard lock(mutex_);
  return correction_;
}

void ButtonPreviewWorker::Run(std::stop_token stop) {
  uint64_t done = 0;
  while (true) {
    std::array<std::string, kButtonSlots> paths;
    ColorCorrection c;
    uint64_t generation;
    {
      std::unique_lock lock(mutex_);
      // The wait returns the predicate's value when stop is requested, so a request still pending
      // then is worked and delivered before the thread ends.
      if (!wake_.wait(lock, stop, [&] { return requested_ != done; })) return;
      paths = paths_;
      c = correction_;
      generation = requested_;
    }
    Work(paths, c, generation);
    // Takes the generation that was copied, not requested_: a request made during Work leaves the
    // two unequal and the loop runs again at once.
    done = generation;
  }
}

void ButtonPreviewWorker::Work(const std::array<std::string, kButtonSlots>& paths,
                               const ColorCorrection& c, uint64_t generation) {
  auto result = std::make_shared<ButtonPreviews>();
  result->generation = generation;
  result->correction = c;
  for (int slot = 0; slot < kButtonSlots; ++slot) {
    ButtonPreviewSlot& cached = cache_[slot];
    // The flag records an attempt, not a success, so a picture that failed to load is not tried
    // again until its path changes.
    if (!cached.decoded || cached.path != paths[slot]) {
      cached = ButtonPreviewSlot{};
      cached.path = paths[slot];
      cached.gif = IsGifPath(paths[slot]);
      cached.decoded = true;
      if (!paths[slot].empty()) {
        ButtonImages one;
        one[slot].path = paths[slot];
        ButtonPictures decoded = LoadButtonPictures(one);
        if (!decoded[slot].empty()) {
          cached.plain = std::make_shared<ImageBuffer>(OverPageColor(decoded[slot], page_color_));
          cached.source = std::make_shared<ImageBuffer>(std::move(decoded[slot]));
        }
      }
    }
    ButtonPreviewSlot& out = result->buttons[slot];
    out = cached;
    out.corrected.reset();
    if (cached.gif && cached.source) {
      // Corrects a clone, so each correction starts from the decoded colours, and does so before
      // blending, so the page colour is not recoloured.
      ImageBuffer work = cached.source->Clone();
      CorrectPixels(work, c);
      out.corrected = std::make_shared<ImageBuffer>(OverPageColor(work, page_color_));
    }
  }
  deliver_(std::move(result));
}

}  // namespace tamo
