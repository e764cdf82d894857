/*
 * Supplies the desktop defaults of AppEnvironment: folder strings read once when it is built, and
 * two callables that reach the desktop only when invoked.
 */
#include "app/app_environment.h"

#include <QDesktopServices>
#include <QFileDialog>

#include "document/preferences_store.h"
#include "platform/folders.h"

namespace tamo {

AppEnvironment DefaultAppEnvironment() {
  AppEnvironment env;
  env.installation_folder = InstallationFolder();
  env.user_data_folder = UserDataFolder();
  env.store_path = DefaultPreferencesStorePath();
  env.open_url = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  env.choose_file = ChooseFileWithDialog;
  return env;
}

QString ChooseFileWithDialog(QWidget* owner, const FileChoice& choice) {
  QFileDialog dialog(owner, choice.title, choice.folder);
  dialog.setNameFilters(choice.filters);
  // Qt appends the suffix to a typed name that has none: "a" with suffix "txt" comes back as
  // "a.txt".
  dialog.setDefaultSuffix(choice.default_suffix);
  if (choice.save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!choice.proposed_name.isEmpty()) dialog.selectFile(choice.proposed_name);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  // Cancelling and accepting without a file both give an empty string, so callers have one case to
  // test.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

}  // namespace tamo
