// A one-line progress bar on stderr for long jobs: percentage, items done of the total,
// elapsed time and an estimate of what is left. Drawn only when stderr is a terminal.
#pragma once

#include <chrono>
#include <string>

namespace tamo::cli {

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
