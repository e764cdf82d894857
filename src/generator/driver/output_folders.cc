#include "generator/driver/output_folders.h"

#include <filesystem>
#include <system_error>

namespace tamo {

namespace fs = std::filesystem;

bool CreateFolderPath(const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  fs::create_directories(folder, ec);
  return fs::is_directory(folder, ec);
}

bool StaysBelow(std::string_view name) {
  if (!name.empty() && (name.front() == '/' || name.front() == '\\')) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

void DeleteFilesInFolder(const std::string& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (it->is_directory(type_ec)) continue;
    std::error_code rm_ec;
    fs::remove(it->path(), rm_ec);
  }
}

}  // namespace tamo
