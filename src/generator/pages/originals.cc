#include "generator/pages/originals.h"

#include <algorithm>

#include "document/fixed_text.h"
#include "generator/pages/name_escape.h"
#include "generator/pages/relative_link.h"
#include "platform/paths.h"

namespace tamo {
namespace {

constexpr std::string_view kFileScheme = "file://";

// A role folder name as it names a folder: "/" between levels and none at the end.
std::string FolderKey(std::string_view name) {
  std::string key = ToForwardSlashes(name);
  while (!key.empty() && key.back() == '/') key.pop_back();
  return key;
}

// Uses the same test as BuildContext::RoleFolder, and returns the names as typed.
std::vector<std::string> RoleFoldersInUse(const AdvancedSettings& s) {
  std::vector<std::string> names;
  for (size_t role = 0; role < std::size(s.folder_names); ++role) {
    std::string_view name = TextOf(s.folder_names[role]);
    if (s.in_subfolder[role] == 1 && !name.empty()) names.emplace_back(name);
  }
  return names;
}

}  // namespace

std::string OriginalsFolder(const AdvancedSettings& settings) {
  std::vector<std::string> taken = RoleFoldersInUse(settings);
  // Names are compared in one form, so that a role folder typed as "originals/" also counts as
  // taken.
  for (std::string& name : taken) name = FolderKey(name);
  std::string name(kOriginalsFolderName);
  // Four roles can take at most four of the names.
  for (int n = 2; std::find(taken.begin(), taken.end(), name) != taken.end(); ++n) {
    // With "originals" and "originals2" both taken, the result is "originals3".
    name = std::string(kOriginalsFolderName) + std::to_string(n);
  }
  return name;
}

bool CopiesOriginals(const AdvancedSettings& settings, bool copy_originals) {
  return copy_originals && settings.link_target == kLinkOriginalImage;
}

std::string OriginalFileName(const PictureEntry& picture) {
  const std::string& source = picture.source_path;
  // A base name is used as it is; only a name taken from the source path is cleaned here.
  std::string name = picture.base_name.empty() ? SafeFileName(StemOf(source)) : picture.base_name;
  name += SafeFileName(ExtensionOf(source));
  // Never a name that leads out of the originals folder or names the folder itself.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of("/\\") != std::string::npos) {
    return {};
  }
  return name;
}

std::string OriginalLink(const BuildContext& ctx, const PictureEntry& picture,
                         std::string_view from) {
  if (CopiesOriginals(ctx)) {
    std::string name = OriginalFileName(picture);
    // A bare "#" keeps the thumbnail's link on its own page when the copy has no name.
    if (name.empty()) return "#";
    return RelativeLink(name, from, OriginalsFolder(ctx.settings));
  }
  // An absolute path already starts with its "/".
  std::string path = ToForwardSlashes(picture.source_path);
  return std::string(kFileScheme) + (!path.empty() && path[0] == '/' ? "" : "/") + path;
}

// The scheme is kept out of the encoding, and "#" is returned unchanged so that it stays a
// fragment.
std::string EncodeOriginalLink(std::string_view link) {
  if (link.starts_with(kFileScheme)) {
    return std::string(kFileScheme) + EncodeUrlPath(link.substr(kFileScheme.size()));
  }
  return link == "#" ? std::string(link) : EncodeUrlPath(link);
}

std::vector<std::string> GallerySubfolders(const AdvancedSettings& settings, bool copy_originals) {
  std::vector<std::string> names = RoleFoldersInUse(settings);
  if (CopiesOriginals(settings, copy_originals)) names.push_back(OriginalsFolder(settings));
  return names;
}

}  // namespace tamo
