/*
 * Gathers the resolved folders a build writes into as a list of roots, then tests each picture and
 * each copy list source against them. The first hit is returned as the context spells it, not in
 * its resolved form. Verdicts are remembered per parent folder for the length of one call.
 */
#include "generator/driver/input_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "generator/driver/output_folders.h"
#include "generator/pages/originals.h"
#include "platform/paths.h"

namespace tamo {

std::optional<std::string> FirstInputInOutput(const BuildContext& ctx, bool with_pictures,
                                              size_t first_copy) {
  std::vector<std::string> roots{ResolvedPath(ctx.output_folder)};
  for (FolderRoleIndex role : {kImagesFolder, kThumbsFolder, kPagesFolder, kGraphicsFolder}) {
    std::string_view name = ctx.RoleFolder(role);
    if (name.empty()) continue;
    std::string folder = ResolvedPath(ctx.OutputPath(name, ""));
    // Only a folder that leads out of the output folder becomes a root of its own. With output
    // "/out", a plain "/out/images" is already covered, but an images folder linked to
    // "/data/pics" adds that path.
    if (!IsAtOrBelow(folder, roots.front())) roots.push_back(std::move(folder));
  }
  if (CopiesOriginals(ctx)) {
    std::string folder = ResolvedPath(ctx.OutputPath(OriginalsFolder(ctx.settings), ""));
    if (!IsAtOrBelow(folder, roots.front())) roots.push_back(std::move(folder));
  }
  auto below_a_root = [&](const std::string& resolved) {
    return std::any_of(roots.begin(), roots.end(),
                       [&](const std::string& r) { return IsAtOrBelow(resolved, r); });
  };
  // Pictures mostly share a few folders; each is resolved once.
  std::unordered_map<std::string, bool> folder_inside;
  auto inside = [&](const std::string& path) {
    std::string folder = ToForwardSlashes(FolderPart(path));
    // With no folder part, a path that starts with a separator belongs to "/", and a bare name
    // such as "a.jpg" to the current folder.
    if (folder.empty()) folder = IsPathSeparator(path.empty() ? '.' : path.front()) ? "/" : ".";
    auto [at, added] = folder_inside.try_emplace(std::move(folder), false);
    if (added) at->second = below_a_root(ResolvedPath(at->first));
    if (at->second) return true;
    // A link elsewhere that leads into the output would have its target replaced.
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && below_a_root(ResolvedPath(path));
  };
  if (with_pictures) {
    for (const PictureEntry* p : ctx.pictures) {
      if (inside(p->source_path)) return p->source_path;
    }
  }
  for (size_t i = first_copy; i < ctx.copy_list.size(); ++i) {
    if (inside(ctx.copy_list[i].source)) return ctx.copy_list[i].source;
  }
  return std::nullopt;
}

}  // namespace tamo
