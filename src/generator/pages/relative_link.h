// Relative links between the folders of a gallery's output tree. Folder names are relative to
// the output folder, use "/" between levels, and are empty for the output folder itself. Pure;
// any thread.
#pragma once

#include <string>
#include <string_view>

namespace tamo {

// The link from a page in `from` to `file_name` in `to` ("" file name: to the folder itself,
// without a trailing "/"). Components are compared whole and exactly.
std::string RelativeLink(std::string_view file_name, std::string_view from, std::string_view to);

}  // namespace tamo
