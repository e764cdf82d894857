// Where the desktop program finds its data and keeps the user's, and how it hands a page to
// the desktop: the installation folder, the user data folder, the preferences store and the
// URL opener. main() fills it from the platform's folders; tests give private folders.
#pragma once

#include <QUrl>
#include <functional>
#include <string>

namespace tamo {

struct AppEnvironment {
  std::string installation_folder;
  std::string user_data_folder;
  std::string store_path;  // the preferences store file
  // Opens a gallery page or a help topic in the user's browser.
  std::function<void(const QUrl&)> open_url;
};

// The platform's folders, the preferences store of the user and QDesktopServices::openUrl.
AppEnvironment DefaultAppEnvironment();

}  // namespace tamo
