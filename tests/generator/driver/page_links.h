// What the pages of a built gallery point at: every file name a page refers to, in attributes
// and script strings alike, that is not in the output.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace tamo::testing {

// "page: link" for each link that names no file. Links out of the gallery (with a scheme) and
// fragments are not looked at.
inline std::vector<std::string> DanglingLinks(const std::string& out) {
  namespace fs = std::filesystem;
  static const std::regex kQuoted(
      R"re(["']([^"'<>\s]+\.(?:jpg|htm|gif|png|js))(?:#[^"']*)?["'])re");
  std::vector<std::string> dangling;
  for (const auto& e : fs::recursive_directory_iterator(out)) {
    if (e.path().extension() != ".htm") continue;
    std::ifstream f(e.path());
    std::string page((std::istreambuf_iterator<char>(f)), {});
    for (std::sregex_iterator m(page.begin(), page.end(), kQuoted), end; m != end; ++m) {
      std::string link = (*m)[1];
      if (link.find(':') != std::string::npos) continue;
      // The slide show's script compares a source with the spacer's bare name.
      if (m->position() >= 8 && page.compare(m->position() - 8, 8, "indexOf(") == 0) continue;
      if (!fs::exists(e.path().parent_path() / link)) {
        dangling.push_back(fs::relative(e.path(), out).string() + ": " + link);
      }
    }
  }
  return dangling;
}

}  // namespace tamo::testing
