// Where the desktop program finds its data and keeps the user's, and how it hands a page to
// the desktop: the installation folder, the user data folder, the preferences store and the
// URL opener. main() fills it from the platform's folders; tests give private folders.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <string>

class QWidget;

namespace tamo {

// One file to choose for loading or saving: the dialog's title, start folder, proposed name,
// filters and default suffix.
struct FileChoice {
  QString title;
  QString folder;
  QString proposed_name;  // saving only
  QStringList filters;
  QString default_suffix;
  bool save = false;
};

struct AppEnvironment {
  std::string installation_folder;
  std::string user_data_folder;
  std::string store_path;  // the preferences store file
  // Opens a gallery page or a help topic in the user's browser.
  std::function<void(const QUrl&)> open_url;
  // Asks for a file; empty when the user cancels.
  std::function<QString(QWidget* owner, const FileChoice& choice)> choose_file;
};

// The file dialog: an existing file for loading, any name (asking before replacing) for saving.
QString ChooseFileWithDialog(QWidget* owner, const FileChoice& choice);

// The platform's folders, the preferences store of the user, QDesktopServices::openUrl and
// the file dialog.
AppEnvironment DefaultAppEnvironment();

}  // namespace tamo
