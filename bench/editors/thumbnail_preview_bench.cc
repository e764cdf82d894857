// Slider move to new preview frame in the thumbnail settings sheet, on a 12 MP JPEG: for each
// slider, the settings change and the worker is woken as the sheet does it, and the time until
// the frame of those settings arrives is taken. Prints the first frame (which decodes the
// picture) and, per slider, the median and 95th percentile over the slider's positions.
//   thumbnail_preview_bench [PICTURE.jpg]   (default: a generated 4000 x 3000 picture)
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "bench/common/bench_pictures.h"
#include "editors/preview/thumbnail_preview_worker.h"
#include "editors/rules/thumbnail_sheet_rules.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace tamo;

struct Waiter {
  std::mutex mu;
  std::condition_variable cv;
  EffectSettings last{};
  bool any = false;
  int decoded_frames = 0;

  void Put(const PreviewFrame& f) {
    std::lock_guard lock(mu);
    last = f.settings;
    any = true;
    cv.notify_all();
  }
  void WaitFor(const EffectSettings& s) {
    std::unique_lock lock(mu);
    cv.wait(lock, [&] { return any && std::memcmp(&last, &s, sizeof s) == 0; });
  }
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  const std::string picture = argc > 1 ? argv[1] : bench::Generated12MpJpeg();
  if (picture.empty()) {
    std::fprintf(stderr, "thumbnail_preview_bench: cannot make the test picture\n");
    return 1;
  }
  Result<std::unique_ptr<ResamplerLibrary>> resampler = ResamplerLibrary::Load();
  if (!resampler.ok()) {
    std::fprintf(stderr, "thumbnail_preview_bench: %s\n", resampler.error().message.c_str());
    return 1;
  }
  LiveEffectSettings live;
  Waiter waiter;
  ThumbnailPreviewWorker worker(live, **resampler, [&](PreviewFrame f) { waiter.Put(f); });
  PreviewRequest request;
  request.path = picture;
  request.canvas_width = 542;
  request.canvas_height = 414;
  live.SetPreviewCanvasSize(request.canvas_width, request.canvas_height);

  const Clock::time_point t0 = Clock::now();
  worker.Request(request);
  waiter.WaitFor(live.Snapshot());
  std::printf("picture %s\nfirst frame (decode included): %.1f ms\n", picture.c_str(),
              Ms(Clock::now() - t0));

  for (SheetSlider slider :
       {SheetSlider::kShadowBlur, SheetSlider::kShadowShift, SheetSlider::kCornerRadius,
        SheetSlider::kBrightness, SheetSlider::kContrast, SheetSlider::kHue}) {
    if (slider == SheetSlider::kBrightness) {
      live.Update([](EffectSettings& s) { s.normal.light_enabled = 1; });
    }
    const SliderRange range = SheetSliderRange(slider);
    std::vector<double> times;
    for (int round = 0; round < 3; ++round) {
      for (int p = range.minimum; p <= range.maximum; ++p) {
        const Clock::time_point start = Clock::now();
        live.Update(
            [&](EffectSettings& s) { ApplySliderPosition(s, SheetTab::kNormal, slider, p); });
        worker.Wake();
        waiter.WaitFor(live.Snapshot());
        times.push_back(Ms(Clock::now() - start));
      }
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double p95 = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    std::printf("%-14s moves %4zu  median %6.2f ms  p95 %6.2f ms\n",
                slider == SheetSlider::kShadowBlur     ? "shadow blur"
                : slider == SheetSlider::kShadowShift  ? "shadow shift"
                : slider == SheetSlider::kCornerRadius ? "corner radius"
                : slider == SheetSlider::kBrightness   ? "brightness"
                : slider == SheetSlider::kContrast     ? "contrast"
                                                       : "hue",
                times.size(), median, p95);
  }
  std::printf("decodes: %d\n", worker.decode_count());
  return 0;
}
