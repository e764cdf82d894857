// The originals step of a build whose thumbnails link to copies of the original pictures: each
// shown picture's source file is copied byte for byte into the gallery's originals folder
// (originals.h), keeping its modification time. A changed-only build keeps a copy that still
// has its source's size and time. Build thread.
#pragma once

#include <functional>
#include <string>

#include "generator/driver/build_gallery.h"
#include "generator/driver/overwrite_gate.h"
#include "generator/driver/written_files.h"
#include "generator/pages/build_context.h"

namespace tamo {

struct OriginalsStep {
  const BuildContext& ctx;
  OverwriteGate& gate;
  int pictures = 0;              // the first pictures of ctx.pictures to copy
  bool keep_unchanged = false;   // a changed-only build
  WrittenFiles* kept = nullptr;  // receives the copies kept; may be null
  BuildStats* stats = nullptr;   // files_copied and files_kept; may be null
  // Told of each original that could not be copied; the build goes on. May be empty.
  std::function<void(const std::string&)> notice;
};

// Copies the originals. The originals folder must exist.
void CopyOriginals(const OriginalsStep& step);

}  // namespace tamo
