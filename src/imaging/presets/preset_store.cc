/*
 * Finds, names, writes and deletes preset files in two folders, the user's and the installation's.
 * Listing and the search for a free name look at both, while writing and deleting touch the user
 * folder alone. A preset's name is its file name without the extension, so the name checks also
 * keep the built paths inside the folder. No list is cached: each call looks at the disk afresh.
 */
#include "imaging/presets/preset_store.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "imaging/presets/preset_format.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/paths.h"

namespace tamo {

namespace fs = std::filesystem;

namespace {

// The link itself is examined, not its target, so a dangling link still counts as a taken name.
bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// Ten bytes are the magic and the version byte; a file that ends after the magic is not listed.
bool StartsWithMagic(const fs::path& path) {
  Result<std::vector<uint8_t>> head = ReadFileStart(path.string(), 10);
  if (!head || head->size() != 10) return false;
  return HasPresetMagic(std::span<const uint8_t>(head->data(), 9));
}

std::string PresetPath(const std::string& folder, std::string_view name) {
  return JoinPath(folder, std::string(name) + std::string(kPresetExtension));
}

bool NameTaken(const PresetFolders& folders, const std::string& name) {
  return (!folders.user.empty() && Exists(PresetPath(folders.user, name))) ||
         (!folders.installation.empty() && Exists(PresetPath(folders.installation, name)));
}

}  // namespace

PresetFolders DefaultPresetFolders() {
  return {JoinPath(UserDataFolder(), "Presets"), JoinPath(InstallationFolder(), "Presets")};
}

std::vector<PresetEntry> ListPresets(const PresetFolders& folders) {
  std::vector<PresetEntry> out;
  // The user folder comes first, so a user preset hides an installed one of the same name. A user
  // file without the magic never enters the list and hides nothing.
  for (const std::string* base : {&folders.user, &folders.installation}) {
    if (base->empty()) continue;
    std::error_code ec;
    // A folder that is missing or can't be read sets ec and ends its loop without an exception;
    // entries found so far are kept.
    for (fs::directory_iterator it(*base, ec), end; !ec && it != end; it.increment(ec)) {
      std::string file = it->path().filename().string();
      if (it->is_directory(ec) || !HasExtension(file, kPresetExtension)) continue;
      std::string name(StemOf(file));
      bool hidden =
          std::any_of(out.begin(), out.end(), [&](const PresetEntry& e) { return e.name == name; });
      if (!hidden && StartsWithMagic(it->path())) out.push_back({name, it->path().string()});
    }
  }
  // The exact name breaks ties between names that differ only in case, so "Blur" comes before
  // "blur" whatever order the folder yields.
  std::sort(out.begin(), out.end(), [](const PresetEntry& a, const PresetEntry& b) {
    std::string la = ToLowerAscii(a.name), lb = ToLowerAscii(b.name);
    return la != lb ? la < lb : a.name < b.name;
  });
  return out;
}

// An empty name passes this test; DeletePreset refuses it separately.
bool CanDeletePreset(std::string_view name) { return !name.starts_with('+'); }

Result<std::string> UniquePresetPath(const PresetFolders& folders, std::string_view name) {
  if (name.empty() || std::any_of(name.begin(), name.end(),
                                  [](char c) { return IsPathSeparator(c) || c == '\0'; })) {
    return Error{"A preset name cannot be empty or contain '/' or '\\'"};
  }
  std::string chosen(name);
  // Each try starts from the given name: if "Glow" and "Glow[2]" are taken in either folder, the
  // next is "Glow[3]", not "Glow[2][3]".
  for (int n = 2; NameTaken(folders, chosen); ++n) {
    chosen = std::string(name) + "[" + std::to_string(n) + "]";
  }
  return PresetPath(folders.user, chosen);
}

Result<std::string> WritePresetFile(const PresetFolders& folders, std::string_view name,
                                    std::span<const uint8_t> bytes) {
  Result<std::string> path = UniquePresetPath(folders, name);
  if (!path) return path;
  std::error_code ec;
  // The error code is not looked at, since a folder that could not be made shows up as a failed
  // write.
  fs::create_directories(folders.user, ec);
  if (Status s = WriteFileAtomic(*path, bytes); !s) return s.error();
  return path;
}

Status DeletePreset(const PresetFolders& folders, std::string_view name) {
  if (!CanDeletePreset(name)) return Error{"Presets whose name begins with '+' are kept"};
  if (name.empty() || std::any_of(name.begin(), name.end(), IsPathSeparator)) {
    return Error{"No such preset"};
  }
  std::string path = PresetPath(folders.user, name);
  std::error_code ec;
  // The call returns false both for a failure, with ec set, and for a file that isn't there, with
  // ec clear. The latter covers installed presets, whose folder is not tried.
  if (!fs::remove(path, ec)) {
    return Error{ec ? "Can't delete " + path + ": " + ec.message()
                    : "Only presets saved by the user can be deleted"};
  }
  return Status::Ok();
}

}  // namespace tamo
