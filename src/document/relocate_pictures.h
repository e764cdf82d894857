// Rewriting picture paths that moved: every source path below an old prefix is put below a
// new one. Old prefixes may be written the Windows way ("C:\Photos"): separators compare
// alike, letters exactly (this file system tells cases apart), and a prefix matches whole
// path components only. Takes the picture list's lock; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "document/picture_list.h"
#include "platform/result.h"

namespace tamo {

// The path with `old_prefix` replaced by `new_prefix`, written with "/"; nothing when the path
// does not lie below the prefix.
std::optional<std::string> RelocatedPath(std::string_view path, std::string_view old_prefix,
                                         std::string_view new_prefix);

// Relocates every picture below `old_prefix` and returns how many moved. Fails, changing
// nothing, when a new path would be longer than kMaxSourcePathLength.
// Requires: old_prefix is not empty.
Result<int> RelocatePictures(PictureList& pictures, std::string_view old_prefix,
                             std::string_view new_prefix);

}  // namespace tamo
