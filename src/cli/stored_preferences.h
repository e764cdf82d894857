// The user's preferences and FTP settings as tamo-cli uses them: kept in the preferences store
// the desktop program reads ($XDG_CONFIG_HOME/tamo/registry), never in workspace files, and
// edited by `tamo-cli prefs` under the "preferences.*" and "ftp.*" keys of the settings table.
#pragma once

#include <string>
#include <string_view>

#include "document/preferences_store.h"
#include "document/storage/gallery_document.h"
#include "platform/result.h"

namespace tamo::cli {

inline constexpr std::string_view kPreferencesKeyPrefix = "preferences.";
inline constexpr std::string_view kFtpKeyPrefix = "ftp.";

// Puts the stored preferences into the workspace, over the factory ones or a file's copy; the
// workspace keeps its own when the store holds none.
void UseStoredPreferences(Workspace& workspace, const PreferencesStore& store);

// The settings-table key a `prefs` argument names: "ftp.*" and "preferences.*" as they are,
// anything without a dot as a preference ("resize_small" is "preferences.resize_small").
// Fails for other keys and for the remote directory, which only a workspace file keeps.
Result<std::string> PreferenceKey(std::string_view key);

}  // namespace tamo::cli
