/*
 * Decides per output path whether it may be written, cheapest test first: the mode, then whether
 * the file exists, then the question, and notes the path in the recorders that are set.
 */
#include "generator/driver/overwrite_gate.h"

#include <fcntl.h>
#include <unistd.h>

namespace tamo {

bool FileExistsForReading(const std::string& path) {
  // Without blocking: a FIFO there must not stall the build (it is refused when written).
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool OverwriteGate::Confirm(const std::string& path) {
  // Noted before the decision, so that a declined path is in this record too, though not in
  // written_.
  if (seen_) seen_->Add(output_folder_, path);
  if (!Decide(path)) return false;
  if (written_) written_->Add(output_folder_, path);
  return true;
}

bool OverwriteGate::Decide(const std::string& path) {
  if (mode_ == kOverwriteAlways || yes_to_all_) return true;
  if (!FileExistsForReading(path)) return true;
  if (mode_ == kOverwriteNever || !ask_) return false;
  OverwriteReply reply = ask_(path);
  // Applies whatever the answer: No with the box ticked skips this file, yet later ones are
  // written unasked.
  if (reply.always_overwrite) mode_ = kOverwriteAlways;
  switch (reply.answer) {
    case OverwriteAnswer::kNo:
      return false;
    case OverwriteAnswer::kYesToAll:
      yes_to_all_ = true;
      return true;
    case OverwriteAnswer::kYes:
      return true;
  }
  return false;
}

}  // namespace tamo
