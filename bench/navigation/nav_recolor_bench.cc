// Slider steps through the navigation dialog's preview worker on the installed "tamo" set (or
// the set named on the command line): for each step, the time from the new correction to the
// delivery of the eight recoloured previews. Prints the median and the 95th percentile.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "editors/navigation/rules/button_preview_worker.h"
#include "editors/navigation/rules/navigation_dialog_rules.h"

using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  const std::string set = argc > 1 ? argv[1] : "tamo";
  tamo::ButtonSetFolders folders{"", std::string(TAMO_STAGE_DIR) + "/Navigation/Advanced"};
  const tamo::ButtonImages images = tamo::LoadButtonSet(folders, set);
  std::array<std::string, tamo::kButtonSlots> paths;
  for (int i = 0; i < tamo::kButtonSlots; ++i) paths[i] = images[i].path;

  std::mutex mutex;
  std::condition_variable cv;
  uint64_t delivered = 0;
  int pixels = 0;
  tamo::ButtonPreviewWorker worker(0xECECF2, [&](std::shared_ptr<const tamo::ButtonPreviews> p) {
    std::lock_guard lock(mutex);
    delivered = p->generation;
    pixels = 0;
    for (const auto& b : p->buttons) {
      if (b.corrected) pixels += b.corrected->width() * b.corrected->height();
    }
    cv.notify_all();
  });
  auto wait_for = [&](uint64_t g) {
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return delivered >= g; });
  };
  wait_for(worker.SetPaths(paths));  // the decode, once

  std::vector<double> ms;
  for (int step = 0; step < 400; ++step) {
    tamo::CorrectionSliders s{1 + step % 101, 50, 30 + step % 40};
    const auto start = Clock::now();
    wait_for(worker.SetCorrection(tamo::CorrectionOf(s)));
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("set %s: %d recoloured pixels per step, %zu steps: median %.3f ms, p95 %.3f ms\n",
              set.c_str(), pixels, ms.size(), ms[ms.size() / 2], ms[ms.size() * 95 / 100]);
  return 0;
}
