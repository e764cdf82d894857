/*
 * Loads the stored preferences into a workspace and turns the names given to `prefs` into
 * settings-table keys.
 */
#include "cli/stored_preferences.h"

#include "document/session_state.h"

namespace tamo::cli {

void UseStoredPreferences(Workspace& workspace, const PreferencesStore& store) {
  RestorePreferencesAfterLoad(store, &workspace.preferences());
}

Result<std::string> PreferenceKey(std::string_view key) {
  // Has to come before the prefix test, which would accept this name as an ordinary "ftp." key.
  if (key == "ftp.directory") {
    return Error{
        "ftp.directory is not a preference: the remote directory comes from a workspace file "
        "or from 'tamo-cli upload --remote-dir'"};
  }
  if (key.starts_with(kPreferencesKeyPrefix) || key.starts_with(kFtpKeyPrefix)) {
    return std::string(key);
  }
  // Names are not looked up here; a dotless one just gets the prefix.
  if (key.find('.') == std::string_view::npos) {
    return std::string(kPreferencesKeyPrefix) + std::string(key);
  }
  return Error{std::string(key) +
               " is a gallery setting, not a preference: change it with 'tamo-cli set "
               "WORKSPACE.gw' or 'tamo-cli build --set'"};
}

}  // namespace tamo::cli
