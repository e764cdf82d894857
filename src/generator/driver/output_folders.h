// Output folders of a build: creating a folder with all its missing parents, and clearing the
// files directly inside a folder. Stateless; any thread.
#pragma once

#include <string>
#include <string_view>

namespace tamo {

// The longest folder or file path a build accepts (the stored records' 260-byte fields).
inline constexpr size_t kMaxBuildPath = 259;

// Creates `folder` and every missing parent; an existing folder counts as success.
bool CreateFolderPath(const std::string& folder);

// True when `name` (levels separated by "/" or a backslash) stays below the folder it is
// joined to: not absolute and no ".." level. Settings from a workspace file may hold anything.
bool StaysBelow(std::string_view name);

// Deletes every file directly inside `folder` (folders inside are not entered); failures are
// ignored.
void DeleteFilesInFolder(const std::string& folder);

}  // namespace tamo
