/*
 * Path rules that the build's other steps rely on. ResolvedPath brings paths to one spelling,
 * which IsAtOrBelow needs because it compares plain text.
 */
#include "generator/driver/output_folders.h"

#include <filesystem>

namespace tamo {

namespace fs = std::filesystem;

std::error_code CreateFolderPath(const std::string& folder) {
  if (folder.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::error_code type_ec;
  if (fs::is_directory(folder, type_ec)) return {};
  // When creation reported no error yet no folder is there, something else holds the name.
  return ec ? ec : std::make_error_code(std::errc::not_a_directory);
}

bool StaysBelow(std::string_view name) {
  if (!name.empty() && (name.front() == '/' || name.front() == '\\')) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    // Compares whole levels: "a/../b" fails at its second level, while "a..b" passes.
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string ResolvedPath(std::string_view path) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path.empty() ? std::string_view(".") : path), ec);
  if (ec) return std::string(path);
  fs::path resolved = fs::weakly_canonical(p, ec);
  std::string out = (ec ? p : resolved).lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

bool IsAtOrBelow(std::string_view path, std::string_view folder) {
  if (!path.starts_with(folder)) return false;
  // A shared prefix must end at a level: "/output/x" starts with "/out", but its next character is
  // "p", so it is not below. "/" already ends in its separator and needs its own case.
  return path.size() == folder.size() || folder == "/" || path[folder.size()] == '/';
}

}  // namespace tamo
