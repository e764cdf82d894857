/*
 * Builds a link between two folders by skipping the leading components they share, climbing out of
 * the rest of `from` and descending into the rest of `to`.
 */
#include "generator/pages/relative_link.h"

#include <vector>

namespace tamo {
namespace {

std::vector<std::string_view> Components(std::string_view folder) {
  std::vector<std::string_view> parts;
  // The output folder has no components; a single empty one would add a wrong "../" or "/" to
  // links.
  if (folder.empty()) return parts;
  size_t start = 0;
  while (true) {
    size_t slash = folder.find('/', start);
    if (slash == std::string_view::npos) {
      parts.push_back(folder.substr(start));
      return parts;
    }
    parts.push_back(folder.substr(start, slash - start));
    start = slash + 1;
  }
}

}  // namespace

std::string RelativeLink(std::string_view file_name, std::string_view from, std::string_view to) {
  if (from == to) return std::string(file_name);
  std::vector<std::string_view> a = Components(from);
  std::vector<std::string_view> b = Components(to);
  size_t common = 0;
  while (common < a.size() && common < b.size() && a[common] == b[common]) ++common;
  std::string link;
  // From "a/b" to "a/c" one component is shared, so "x.jpg" becomes "../c/x.jpg".
  for (size_t i = common; i < a.size(); ++i) link += "../";
  for (size_t i = common; i < b.size(); ++i) {
    link.append(b[i]);
    link += '/';
  }
  if (file_name.empty()) {
    // From "pages" to the output folder this turns "../" into "..".
    if (!link.empty() && link.back() == '/') link.pop_back();
  } else {
    link.append(file_name);
  }
  return link;
}

}  // namespace tamo
