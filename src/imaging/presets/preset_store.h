// The effect presets on disk: "Presets" folders in the user data folder (where saved presets
// go) and in the installation folder, listing, the unique-name rule, deleting and writing
// preset files. Presets whose name begins with "+" are the installation's and cannot be deleted.
// Functions read the file system on every call and keep no state; any thread may call them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace tamo {

struct PresetFolders {
  std::string user;  // searched first; saved presets go here
  std::string installation;
};

// <UserDataFolder>/Presets and <InstallationFolder>/Presets.
PresetFolders DefaultPresetFolders();

struct PresetEntry {
  std::string name;  // the file name without ".ge"
  std::string path;
};

// Every "*.ge" file (extension in any letter case) that starts with the preset magic, from
// both folders, sorted by name ignoring letter case; a user preset hides an installation
// preset of the same name.
std::vector<PresetEntry> ListPresets(const PresetFolders& folders);

// True unless the name begins with "+".
bool CanDeletePreset(std::string_view name);

// The user folder's path for a new preset called `name`: name + ".ge", or name + "[n]" + ".ge"
// with the smallest n >= 2 that no preset of either folder uses. Fails for an empty name or
// one that holds a path separator.
Result<std::string> UniquePresetPath(const PresetFolders& folders, std::string_view name);

// Writes a preset file under the unique name for `name` (the whole file at once, so a failure
// leaves nothing behind) and returns its path.
Result<std::string> WritePresetFile(const PresetFolders& folders, std::string_view name,
                                    std::span<const uint8_t> bytes);

// Deletes the user's preset `name`. Fails for "+" names and for presets that exist only in
// the installation folder.
Status DeletePreset(const PresetFolders& folders, std::string_view name);

}  // namespace tamo
