/*
 * Maps set names to folders on disk and a folder's files to the fixed button slots. Loading checks
 * the name, picks the user or installation folder, then matches the sorted file names against the
 * slot base names. Saving looks for a name free in both places, creates that folder under the user
 * one, copies each picture and recolours the copy, so the source files keep their colours. Listing
 * and loading treat a folder that can't be opened as an empty one.
 */
#include "imaging/buttons/button_sets.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "imaging/buttons/gif_recolor.h"
#include "platform/folders.h"
#include "platform/paths.h"

namespace tamo {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSetsSubfolder = "Navigation/Advanced";

// Links are not followed, so a dangling link still counts as existing. A path that can't be
// examined counts as absent.
bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// A set name becomes one folder name: no separators, not "." or "..".
bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // A NUL would end the path early in the system calls.
  return std::none_of(name.begin(), name.end(),
                      [](char ch) { return IsPathSeparator(ch) || ch == '\0'; });
}

// The byte comparison breaks ties: "Blue" sorts before "blue", and identical names end up
// adjacent, as std::unique needs.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
  std::string la = ToLowerAscii(a), lb = ToLowerAscii(b);
  return la != lb ? la < lb : a < b;
}

// The folder of set `name`: the user's when it exists there, else the installation's.
std::string SetFolder(const ButtonSetFolders& folders, std::string_view name) {
  std::string user = JoinPath(folders.user, name);
  if (!folders.user.empty() && IsFolder(user)) return user;
  return JoinPath(folders.installation, name);
}

// Looks in the installation too, so that a saved set doesn't take an installed set's name and
// shadow it.
bool NameTaken(const ButtonSetFolders& folders, const std::string& name) {
  return (!folders.user.empty() && Exists(JoinPath(folders.user, name))) ||
         (!folders.installation.empty() && Exists(JoinPath(folders.installation, name)));
}

}  // namespace

ButtonSetFolders DefaultButtonSetFolders() {
  return {JoinPath(UserDataFolder(), kSetsSubfolder),
          JoinPath(InstallationFolder(), kSetsSubfolder)};
}

std::vector<std::string> ListButtonSets(const ButtonSetFolders& folders) {
  std::vector<std::string> names;
  for (const std::string* base : {&folders.user, &folders.installation}) {
    if (base->empty()) continue;
    std::error_code ec;
    for (fs::directory_iterator it(*base, ec), end; !ec && it != end; it.increment(ec)) {
      // The increment resets ec, so an entry whose type can't be read is skipped without ending
      // the scan.
      if (it->is_directory(ec)) names.push_back(it->path().filename().string());
    }
  }
  std::sort(names.begin(), names.end(), LessIgnoringCase);
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

ButtonImages LoadButtonSet(const ButtonSetFolders& folders, std::string_view name) {
  ButtonImages images;
  if (!IsPlainName(name)) return images;
  std::string folder = SetFolder(folders, name);
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_directory(ec)) files.push_back(it->path().filename().string());
  }
  // Directory order is unspecified; sorting makes the choice repeatable. With "up.bmp" and
  // "up.gif" present, "up.bmp" wins.
  std::sort(files.begin(), files.end());
  for (int slot = 0; slot < kButtonSlots; ++slot) {
    // The dot keeps "up" from matching "upper.gif". The comparison is case-sensitive.
    std::string prefix = std::string(kButtonSlotNames[slot].base_name) + ".";
    auto match = std::find_if(files.begin(), files.end(),
                              [&](const std::string& f) { return f.starts_with(prefix); });
    if (match == files.end()) continue;
    images[slot].path = JoinPath(folder, *match);
    images[slot].recolorable = HasExtension(*match, ".gif");
  }
  return images;
}

Result<std::string> SaveButtonSetAs(const ButtonSetFolders& folders, std::string_view name,
                                    const ButtonImages& images, const ColorCorrection& c) {
  if (!IsPlainName(name)) {
    return Error{"A button set name cannot be empty or contain '/' or '\\'"};
  }
  std::string chosen(name);
  // Each try starts from the original name, so suffixes don't pile up: with "tamo" and "tamo[2]"
  // taken, the result is "tamo[3]".
  for (int n = 2; NameTaken(folders, chosen); ++n) {
    chosen = std::string(name) + "[" + std::to_string(n) + "]";
  }
  std::string folder = JoinPath(folders.user, chosen);
  std::error_code ec;
  fs::create_directories(folders.user, ec);
  // Creating a folder that already exists returns false, so one that appeared after the name check
  // is not filled. A missing parent fails here as well.
  if (!fs::create_directory(folder, ec) || ec) {
    return Error{"Can't create the folder " + folder + ": " + ec.message()};
  }
  for (int slot = 0; slot < kButtonSlots; ++slot) {
    const std::string& source = images[slot].path;
    if (source.empty()) continue;
    std::string_view ext = ExtensionOf(source);
    // Without an extension the copy is called "first.", which still has the prefix LoadButtonSet
    // looks for.
    std::string target = JoinPath(folder, std::string(kButtonSlotNames[slot].base_name) +
                                              std::string(ext.empty() ? "." : ext));
    if (!fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec)) {
      return Error{"Can't copy " + source + " to " + target + ": " + ec.message()};
    }
    // Non-GIF copies fail the signature test and stay as they are.
    RecolorGifFile(target, c);
  }
  return chosen;
}

}  // namespace tamo
