// The "FTP Settings" page: the workspace's FTP record (server, remote directory, port, user,
// password and the upload flags), normalised when the page opens and when it stores. The
// record is replaced, and the workspace marked changed, only when something differs; a
// remembered password goes to the desktop secret store, never into a file. User interface
// thread.
#pragma once

#include <string>

#include "app/options/options_page.h"

class QSpinBox;

namespace tamo {

class FtpSettingsPage : public OptionsPage {
  Q_OBJECT

 public:
  FtpSettingsPage(OptionsContext& context, QWidget* parent = nullptr);
  void Initialise() override;
  void Store() override;

 private:
  OptionsContext& context_;
  QLineEdit* server_;
  QLineEdit* directory_;
  QSpinBox* port_;
  QLineEdit* user_;
  QLineEdit* password_;
  QCheckBox* remember_;
  QCheckBox* passive_;
  QCheckBox* overwrite_;
  QCheckBox* delete_aborted_;
};

}  // namespace tamo
