// Output folders of a build: creating a folder with all its missing parents, and clearing the
// files directly inside a folder. Stateless; any thread.
#pragma once

#include <string>

namespace tamo {

// The longest folder or file path a build accepts (the stored records' 260-byte fields).
inline constexpr size_t kMaxBuildPath = 259;

// Creates `folder` and every missing parent; an existing folder counts as success.
bool CreateFolderPath(const std::string& folder);

// Deletes every file directly inside `folder` (folders inside are not entered); failures are
// ignored.
void DeleteFilesInFolder(const std::string& folder);

}  // namespace tamo
