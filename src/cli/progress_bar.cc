#include "cli/progress_bar.h"

#include <cstdio>
#include <utility>

namespace tamo::cli {

ProgressBar::ProgressBar(bool enabled, std::string label)
    : enabled_(enabled), label_(std::move(label)), start_(std::chrono::steady_clock::now()) {}

ProgressBar::~ProgressBar() { Finish(); }

static std::string Clock(double seconds) {
  int s = static_cast<int>(seconds + 0.5);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
  return buf;
}

void ProgressBar::Update(int percent, int done, int total) {
  if (!enabled_) return;
  auto now = std::chrono::steady_clock::now();
  // A terminal redrawn more than ~20 times a second only costs time.
  if (drawn_ && percent < 100 && now - last_draw_ < std::chrono::milliseconds(50)) return;
  last_draw_ = now;
  double elapsed = std::chrono::duration<double>(now - start_).count();
  std::string eta = percent > 0 && percent < 100
                        ? " ~" + Clock(elapsed * (100 - percent) / percent) + " left"
                        : std::string();
  constexpr int kWidth = 30;
  int filled = percent * kWidth / 100;
  std::string bar(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(kWidth - filled), '-');
  std::fprintf(stderr, "\r\033[K%s [%s] %3d%%  %d/%d  %s%s", label_.c_str(), bar.c_str(), percent,
               done, total, Clock(elapsed).c_str(), eta.c_str());
  std::fflush(stderr);
  drawn_ = true;
}

void ProgressBar::Finish() {
  if (!enabled_ || !drawn_) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  drawn_ = false;
}

}  // namespace tamo::cli
