// The files under a folder with their bytes, to compare what builds leave behind.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace tamo::test {

// Every regular file under `folder`, by its path relative to it, with its contents.
inline std::map<std::string, std::string> FileTree(const std::string& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::ifstream f(e.path(), std::ios::binary);
    files[fs::relative(e.path(), folder).string()] =
        std::string(std::istreambuf_iterator<char>(f), {});
  }
  return files;
}

}  // namespace tamo::test
