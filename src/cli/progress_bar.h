// A one-line progress bar on stderr for long jobs: percentage, items done of the total,
// elapsed time and an estimate of what is left. Drawn only when stderr is a terminal, always
// narrower than the terminal so that it is redrawn in place at any width.
#pragma once

#include <chrono>
#include <string>

namespace tamo::cli {

// The bar's line for a terminal of `columns` columns: at most columns - 1 characters (a line
// that reaches the last column wraps on some terminals). The bar shrinks first, then the
// estimate and the clock are left out, then the line is cut.
std::string FormatProgressLine(const std::string& label, int percent, int done, int total,
                               double elapsed_seconds, int columns);

class ProgressBar {
 public:
  // `enabled` false makes every call a no-op (not a terminal, or --quiet).
  ProgressBar(bool enabled, std::string label);
  ~ProgressBar();

  // Redraws with `percent` (0-100) and `done` of `total` items.
  void Update(int percent, int done, int total);

  // Clears the bar's line.
  void Finish();

 private:
  bool enabled_;
  bool drawn_ = false;
  std::string label_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_draw_{};
};

}  // namespace tamo::cli
