/*
 * Rewrites picture paths in two passes: the first works out every new path, the second stores
 * them, so an error in the first leaves all entries untouched. Prefixes are matched on copies
 * written with forward slashes.
 */
#include "document/relocate_pictures.h"

#include <utility>
#include <vector>

#include "platform/paths.h"

namespace tamo {

namespace {

// Keeps the last character, so a root "/" does not become an empty prefix.
std::string_view TrimTrailingSeparators(std::string_view s) {
  while (s.size() > 1 && IsPathSeparator(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<std::string> RelocatedPath(std::string_view path, std::string_view old_prefix,
                                         std::string_view new_prefix) {
  std::string old_form = ToForwardSlashes(TrimTrailingSeparators(old_prefix));
  std::string path_form = ToForwardSlashes(path);
  if (old_form.empty() || !path_form.starts_with(old_form)) return std::nullopt;
  std::string_view rest = std::string_view(path_form).substr(old_form.size());
  // The prefix "/a/pics" takes "/a/pics/x.jpg" but not "/a/pics2/x.jpg", whose rest begins with
  // "2". A root prefix already ends in the separator.
  if (!rest.empty() && rest[0] != '/' && old_form.back() != '/') return std::nullopt;
  while (!rest.empty() && rest[0] == '/') rest.remove_prefix(1);
  std::string out = ToForwardSlashes(TrimTrailingSeparators(new_prefix));
  if (!rest.empty()) out = JoinPath(out, rest);
  return out;
}

Result<int> RelocatePictures(PictureList& pictures, std::string_view old_prefix,
                             std::string_view new_prefix) {
  // Held over both passes so that the collected indexes still name the same entries.
  auto lock = pictures.LockList();
  std::vector<std::pair<int, std::string>> moves;
  for (int i = 0; i < pictures.count(); ++i) {
    std::optional<std::string> moved =
        RelocatedPath(pictures.At(i).source_path, old_prefix, new_prefix);
    if (!moved) continue;
    if (moved->size() > kMaxSourcePathLength) {
      return Error{"the new path is longer than " + std::to_string(kMaxSourcePathLength) +
                   " bytes: " + *moved};
    }
    moves.emplace_back(i, std::move(*moved));
  }
  for (auto& [index, path] : moves) {
    PictureEntry& e = pictures.At(index);
    e.source_path = std::move(path);
    e.flags |= NeedsLoad;
  }
  return static_cast<int>(moves.size());
}

}  // namespace tamo
