/*
 * Turns a path that cannot be opened into one that can, trying the learned prefix pairs in list
 * order before asking the user. A located file yields a new pair for later calls.
 */
#include "shell/missing_file.h"

namespace tamo {

std::optional<Relocation> LearnRelocationFrom(const std::string& old_path,
                                              const std::string& new_path) {
  if (old_path.starts_with(new_path)) return std::nullopt;
  size_t o = old_path.size(), n = new_path.size();
  // "/old/trip/a.jpg" and "/new/trip/a.jpg" share "/trip/a.jpg", which leaves "/old" and "/new".
  while (o > 0 && n > 0 && old_path[o - 1] == new_path[n - 1]) {
    --o;
    --n;
  }
  if (o == 0 || n == 0) return std::nullopt;
  // Up to and including the first character, from the end, that differs.
  return Relocation{old_path.substr(0, o), new_path.substr(0, n)};
}

std::optional<std::string> ResolveMissingFile(
    PictureList& list, const std::string& missing, const AskMissingFile& ask,
    const std::function<bool(const std::string&)>& exists) {
  if (list.IgnoreAllMissing()) return std::nullopt;
  for (const Relocation& r : list.Relocations()) {
    if (r.old_prefix.empty() || !missing.starts_with(r.old_prefix)) continue;
    std::string moved = r.new_prefix + missing.substr(r.old_prefix.size());
    // A learned prefix can end in the middle of a name and match unrelated folders, so only a path
    // that exists is accepted; otherwise the next pair is tried.
    if (moved.size() <= kMaxSourcePathLength && exists(moved)) return moved;
  }
  if (!ask) return std::nullopt;
  MissingFileAnswer answer = ask(missing);
  switch (answer.kind) {
    case MissingFileAnswer::kLocated:
      // An empty or overlong choice counts as ignoring this file, and nothing is learned from it.
      if (answer.path.empty() || answer.path.size() > kMaxSourcePathLength) return std::nullopt;
      if (std::optional<Relocation> r = LearnRelocationFrom(missing, answer.path)) {
        list.LearnRelocation(std::move(*r));
      }
      return answer.path;
    case MissingFileAnswer::kIgnoreAll:
      list.SetIgnoreAllMissing(true);
      return std::nullopt;
    case MissingFileAnswer::kIgnore:
      break;
  }
  return std::nullopt;
}

}  // namespace tamo
