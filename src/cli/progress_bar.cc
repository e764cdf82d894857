/*
 * Keeps one status line on stderr and redraws it in place. Update drops calls that come too soon,
 * takes the time since construction, asks for the terminal's width at each draw and passes it all
 * to FormatProgressLine, which does no output and picks the fullest layout that fits. Finish wipes
 * the line and resets drawn_, so the destructor's own call after it writes nothing.
 */
#include "cli/progress_bar.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tamo::cli {

ProgressBar::ProgressBar(bool enabled, std::string label)
    : enabled_(enabled), label_(std::move(label)), start_(std::chrono::steady_clock::now()) {}

ProgressBar::~ProgressBar() { Finish(); }

static std::string Clock(double seconds) {
  // Rounding before the split turns 59.6 into "1:00" and not "0:60".
  int s = static_cast<int>(seconds + 0.5);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
  return buf;
}

std::string FormatProgressLine(const std::string& label, int percent, int done, int total,
                               double elapsed, int columns) {
  const size_t room = columns > 1 ? static_cast<size_t>(columns - 1) : 0;
  const std::string counts =
      " " + std::to_string(percent) + "%  " + std::to_string(done) + "/" + std::to_string(total);
  const std::string clock = "  " + Clock(elapsed);
  // At 25% after 10 seconds this gives 10 * 75 / 25 = 30, shown as " ~0:30 left". At 0% the
  // division would be by zero.
  const std::string eta = percent > 0 && percent < 100
                              ? " ~" + Clock(elapsed * (100 - percent) / percent) + " left"
                              : std::string();
  constexpr size_t kMaxBar = 30, kMinBar = 10;
  // Tails go from longest to shortest. For label "Build", 50%, 5/10 and 10 seconds in 40 columns,
  // the full tail needs 35 + 10 > 39, the clock alone needs 24 + 10, so the bar gets 15 cells, 7
  // of them filled.
  for (const std::string& tail : {clock + eta, clock, std::string()}) {
    size_t fixed = label.size() + 3 + counts.size() + tail.size();  // " [" and "]"
    if (fixed + kMinBar > room) continue;
    size_t width = std::min(kMaxBar, room - fixed);
    size_t filled = static_cast<size_t>(percent) * width / 100;
    std::string line = label + " [" + std::string(filled, '#') + std::string(width - filled, '-') +
                       "]" + counts + tail;
    return line;
  }
  std::string line = label + counts;
  if (line.size() > room) line.resize(room);
  return line;
}

// The terminal's width, from stderr; 80 when it can't be told.
static int TerminalColumns() {
  winsize ws{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  if (const char* env = std::getenv("COLUMNS")) {
    int n = std::atoi(env);
    if (n > 0) return n;
  }
  return 80;
}

void ProgressBar::Update(int percent, int done, int total) {
  if (!enabled_) return;
  auto now = std::chrono::steady_clock::now();
  // A terminal redrawn more than ~20 times a second only costs time.
  if (drawn_ && percent < 100 && now - last_draw_ < std::chrono::milliseconds(50)) return;
  // Skipped calls leave this alone, so calls every 30 ms still draw at 0, 60 and 120 ms.
  last_draw_ = now;
  double elapsed = std::chrono::duration<double>(now - start_).count();
  std::string line = FormatProgressLine(label_, percent, done, total, elapsed, TerminalColumns());
  // The erase removes what a longer earlier line would leave behind.
  std::fprintf(stderr, "\r\033[K%s", line.c_str());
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
