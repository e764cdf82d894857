// PageStep: what the page writers share while one build writes its pages: the build context,
// the main tag table and the build driver's overwrite decision. Belongs to the build thread.
#pragma once

#include <functional>
#include <string>

#include "generator/pages/build_context.h"
#include "generator/tags/expand.h"
#include "generator/tags/tag_table.h"

namespace tamo {

// Asked before every page is created: true writes it, false skips it (not an error).
using ConfirmOverwrite = std::function<bool(const std::string& path)>;

struct PageStep {
  BuildContext& ctx;
  TagTable& tags;             // the main table, its values reset for the build
  ConfirmOverwrite confirm;   // empty: always write
  TemplateFiles templates{};  // each template read once per build

  bool ShouldWrite(const std::string& path) const { return !confirm || confirm(path); }
};

// The messages of the page step, with the system's reason after them when it is known.
inline std::string CannotReadMessage(const std::string& path, const std::string& reason = {}) {
  return "Can't read from file " + path + (reason.empty() ? "" : ": " + reason);
}
inline std::string CannotWriteMessage(const std::string& path, const std::string& reason = {}) {
  return "Can't write to file " + path + (reason.empty() ? "" : ": " + reason);
}

}  // namespace tamo
