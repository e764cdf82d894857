// OverwriteGate: the decision made before every output file of a build is created. Always
// writes; Never writes only files that do not exist yet; Ask asks the front end about each
// existing file (Yes, No, Yes to all, optionally "Always overwrite "). Yes-to-all lasts one
// build. Every file the gate lets through can be recorded as written by the build. In Always
// and Never mode the gate is a pure test and may be used from any thread; in
// Ask mode it belongs to the thread that asks.
#pragma once

#include <functional>
#include <string>

#include "document/preferences.h"
#include "generator/driver/written_files.h"

namespace tamo {

enum class OverwriteAnswer { kYes, kNo, kYesToAll };

struct OverwriteReply {
  OverwriteAnswer answer = OverwriteAnswer::kNo;
  bool always_overwrite = false;  // the "Always overwrite " box was ticked
};

// Asks "Overwrite existing file ?" about `path`.
using AskOverwrite = std::function<OverwriteReply(const std::string& path)>;

class OverwriteGate {
 public:
  // Without `ask`, Ask mode skips every existing file.
  OverwriteGate(OverwriteMode mode, AskOverwrite ask) : mode_(mode), ask_(std::move(ask)) {}

  // Records every path let through below `output_folder` (ending in "/") into `written`.
  void RecordInto(WrittenFiles* written, std::string output_folder) {
    written_ = written;
    output_folder_ = std::move(output_folder);
  }

  // Records every path asked about below the output folder, let through or not, into `seen`:
  // the files the build writes or leaves as the user wanted them.
  void RecordSeenInto(WrittenFiles* seen) { seen_ = seen; }

  // True to write `path`, false to skip it (not an error).
  bool Confirm(const std::string& path);

  // The mode now: Ask becomes Always when the user ticked "Always overwrite ".
  OverwriteMode mode() const { return mode_; }
  // True when decisions need no question, so any thread may ask the gate.
  bool IsPure() const { return mode_ != kOverwriteAsk || yes_to_all_; }

 private:
  OverwriteMode mode_;
  AskOverwrite ask_;
  bool yes_to_all_ = false;
  WrittenFiles* written_ = nullptr;
  WrittenFiles* seen_ = nullptr;
  std::string output_folder_;

  bool Decide(const std::string& path);
};

// True when `path` exists and can be opened for reading.
bool FileExistsForReading(const std::string& path);

}  // namespace tamo
