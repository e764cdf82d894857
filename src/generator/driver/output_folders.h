// Output folders of a build: creating a folder with all its missing parents, resolving paths
// so that two spellings of one folder compare equal, and the rule that keeps a build's names
// below its output folder. Stateless; any thread.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace tamo {

// The longest folder or file path a build accepts (the stored records' 260-byte fields).
inline constexpr size_t kMaxBuildPath = 259;

// Creates `folder` and every missing parent; an existing folder counts as success. On failure
// the error says why (a file in the way reads as "Not a directory").
std::error_code CreateFolderPath(const std::string& folder);

// True when `name` (levels separated by "/" or a backslash) stays below the folder it is
// joined to: not absolute and no ".." level. Settings from a workspace file may hold anything.
bool StaysBelow(std::string_view name);

// `path` made absolute with every symbolic link, "." and ".." resolved as far as it exists,
// without a trailing "/" (except for "/" itself). Parts that do not exist yet are kept as
// written.
std::string ResolvedPath(std::string_view path);

// True when the resolved path `path` is `folder` or lies anywhere below it (both resolved).
bool IsAtOrBelow(std::string_view path, std::string_view folder);

}  // namespace tamo
