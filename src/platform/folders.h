// The folders Tamo reads and writes outside a gallery: the installation folder (templates,
// button sets, styles, presets), the per-user data folder (what the user saves: default.gs,
// styles, presets, button sets), the per-user config folder (the preferences store), the
// per-user cache folder (records of past builds) and the default output folder. Each is computed
// from the environment on every call, so there is no shared state; any thread may call them.
#pragma once

#include <string>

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

// $XDG_PICTURES_DIR/Tamo/output, else ~/Pictures/Tamo/output.
std::string DefaultOutputFolder();

// The user's home folder ($HOME, else the password database entry).
std::string HomeFolder();

}  // namespace tamo
