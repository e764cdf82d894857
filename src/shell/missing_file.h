// What the picture loader does about a picture file it cannot open: learned relocations first,
// then the front end's "Browse file" question, whose "Locate file" answer teaches a relocation
// for the files that follow; "Ignore All" silences the question until the list is cleared.
// Paths compare exactly (this file system tells letter cases apart). Any thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "document/picture_list.h"

namespace tamo {

struct MissingFileAnswer {
  enum Kind { kLocated, kIgnore, kIgnoreAll } kind = kIgnore;
  std::string path;  // kLocated: the file chosen
};

// Asks the user about a missing file; the front end shows its modal dialog and returns.
using AskMissingFile = std::function<MissingFileAnswer(const std::string& missing)>;

// The relocation two paths of one file teach: the parts before their longest common ending.
// None when the new path is a prefix of the old one or nothing differs.
std::optional<Relocation> LearnRelocationFrom(const std::string& old_path,
                                              const std::string& new_path);

// The path to use for `missing`, or none when it is ignored. Learns what the answer teaches
// into `list`. `exists` says whether a file can be opened; `ask` may be empty (ignored).
std::optional<std::string> ResolveMissingFile(
    PictureList& list, const std::string& missing, const AskMissingFile& ask,
    const std::function<bool(const std::string&)>& exists);

}  // namespace tamo
