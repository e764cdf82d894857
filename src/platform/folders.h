// The folders Tamo reads and writes outside a gallery: the installation folder (templates,
// button sets, styles, presets), the per-user data folder (what the user saves: default.gs,
// styles, presets, button sets), the per-user config folder (the preferences store), the
// per-user cache folder (records of past builds) and the default output folder. Each is computed
// from the environment on every call, so there is no shared state; any thread may call them.
#pragma once

#include <string>
#include <string_view>

namespace tamo {

// $TAMO_DATA_DIR when set, else <folder of the running program>/../share/tamo.
std::string InstallationFolder();

// $XDG_DATA_HOME/tamo, default ~/.local/share/tamo. Not created here.
std::string UserDataFolder();

// $XDG_CONFIG_HOME/tamo, default ~/.config/tamo. Not created here.
std::string ConfigFolder();

// $XDG_CACHE_HOME/tamo, default ~/.cache/tamo: what the program can make again (the records of
// past builds). Not created here.
std::string CacheFolder();

// The user's pictures folder: $XDG_PICTURES_DIR, else the one user-dirs.dirs names (in
// $XDG_CONFIG_HOME, default ~/.config), else ~/Pictures.
std::string PicturesFolder();

// <pictures folder>/Tamo/output: the desktop program's default output folder.
std::string DefaultOutputFolder();

// <pictures folder>/Tamo/NAME, with "/" in NAME made "_": a gallery's own default output
// folder, so that galleries built without one named do not share a folder.
std::string GalleryOutputFolder(std::string_view name);

// The user's home folder ($HOME, else the password database entry).
std::string HomeFolder();

}  // namespace tamo
