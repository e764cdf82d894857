// Navigation button sets: folders below "Navigation/Advanced" holding one picture per button
// (first, prev, up, next, last, play, pause, home with any picture extension). Sets come from
// the installation folder and from the user data folder, where saved sets go; a user set
// shadows an installation set of the same name. Functions read the file system on every call
// and keep no state; any thread may call them.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/buttons/color_correction.h"
#include "platform/result.h"

namespace tamo {

inline constexpr int kButtonSlots = 8;

struct ButtonSlot {
  std::string_view base_name;  // file name without extension
  std::string_view label;      // shown in the navigation buttons dialog
};

// Slot order is fixed: it is the order of the navigation set-up record.
inline constexpr std::array<ButtonSlot, kButtonSlots> kButtonSlotNames = {{
    {"first", "First"},
    {"prev", "Previous"},
    {"up", "Up"},
    {"next", "Next"},
    {"last", "Last"},
    {"play", "Play"},
    {"pause", "Pause"},
    {"home", "Home"},
}};

// The set a new navigation set-up uses.
inline constexpr std::string_view kDefaultButtonSet = "tamo";

// The two "Navigation/Advanced" folders that hold sets.
struct ButtonSetFolders {
  std::string user;  // searched first; saved sets go here
  std::string installation;
};

// <UserDataFolder>/Navigation/Advanced and <InstallationFolder>/Navigation/Advanced.
ButtonSetFolders DefaultButtonSetFolders();

struct ButtonImage {
  std::string path;          // empty: the slot has no image
  bool recolorable = false;  // a ".gif" file (any letter case)
};
using ButtonImages = std::array<ButtonImage, kButtonSlots>;

// The names of every set in either folder, each once, sorted by name ignoring letter case.
std::vector<std::string> ListButtonSets(const ButtonSetFolders& folders);

// The image of each slot of set `name`: in the set folder, the first file (in byte order of
// the names) called base name + "." + anything. Slots without such a file, and every slot of
// a set that does not exist, have no image.
ButtonImages LoadButtonSet(const ButtonSetFolders& folders, std::string_view name);

// Saves a copy of `images` recoloured by `c` as a new set in the user folder and returns its
// name: `name`, or `name` + "[n]" with the smallest n >= 2 that names no existing set. Each
// copy is base name + the source's extension ("." when it has none); GIF copies are
// recoloured. Fails when the name is not a plain folder name, the folder cannot be made or a
// copy fails (the copies made so far stay).
Result<std::string> SaveButtonSetAs(const ButtonSetFolders& folders, std::string_view name,
                                    const ButtonImages& images, const ColorCorrection& c);

}  // namespace tamo
