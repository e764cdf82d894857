#include "app/app_environment.h"

#include <QDesktopServices>

#include "document/preferences_store.h"
#include "platform/folders.h"

namespace tamo {

AppEnvironment DefaultAppEnvironment() {
  AppEnvironment env;
  env.installation_folder = InstallationFolder();
  env.user_data_folder = UserDataFolder();
  env.store_path = DefaultPreferencesStorePath();
  env.open_url = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  return env;
}

}  // namespace tamo
