/*
 * Shows the document's FTP record in a form and writes it back as one unit. Reading works on
 * normalised copies, so opening the page leaves the record alone. Storing builds a complete copy,
 * lets StoreFtpDialogSettings decide whether to take it, and only then marks the workspace, deals
 * with the secret store and reads the page again. The password travels beside the record in both
 * directions.
 */
#include "app/options/ftp_settings_page.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/dialogs/ftp_upload_dialog.h"
#include "document/storage/gallery_document.h"
#include "publish/ftp_settings.h"
#include "publish/password_store.h"

namespace tamo {
namespace {

void Tip(QWidget* w, const QString& tip) {
  w->setToolTip(tip);
  w->setAccessibleDescription(tip);
}

}  // namespace

FtpSettingsPage::FtpSettingsPage(OptionsContext& context, QWidget* parent)
    : OptionsPage(parent), context_(context) {
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  server_ = MakeEdit("ftpServer", 127, this);
  directory_ = MakeEdit("ftpDirectory", 511, this);
  port_ = new QSpinBox(this);
  port_->setObjectName("ftpPort");
  port_->setRange(1, 65535);
  port_->setButtonSymbols(QAbstractSpinBox::NoButtons);
  user_ = MakeEdit("ftpUser", 127, this);
  password_ = MakeEdit("ftpPassword", 127, this);
  password_->setEchoMode(QLineEdit::Password);
  Tip(server_, "Server name");
  Tip(directory_, "Remote directory");
  Tip(port_, "Port");
  Tip(user_, "User name");
  Tip(password_, "Password");
  form->addRow("Server name", server_);
  form->addRow("Remote directory", directory_);
  form->addRow("Port", port_);
  form->addRow("User name", user_);
  form->addRow("Password", password_);
  layout->addLayout(form);
  remember_ = MakeCheck("Remember password", "ftpRemember", this, "Remember password");
  passive_ = MakeCheck("Passive mode  ", "ftpPassive", this, "Passive mode");
  overwrite_ =
      MakeCheck("Overwrite existing files", "ftpOverwrite", this, "Overwrite existing files");
  delete_aborted_ = MakeCheck("Delete uploaded files if aborted by user", "ftpDeleteAborted", this,
                              "Delete uploaded files if aborted by user");
  // The box stays hidden but is still filled and read, so a store hands on the delete-if-aborted
  // bit as it was read.
  delete_aborted_->hide();
  for (QCheckBox* box : {remember_, passive_, overwrite_, delete_aborted_}) {
    layout->addWidget(box);
  }
  layout->addStretch();
}

void FtpSettingsPage::Initialise() {
  FtpSettings shown = context_.doc.ftp();
  NormaliseFtpSettings(shown);
  // A remembered password with none in the record is fetched from the secret store.
  std::string password = UnscrambledPassword(shown);
  if (password.empty() && (shown.flags & kFtpRememberPassword)) {
    // The lookup gets its own copy, so whatever it does to that record cannot change the fields
    // and flags shown below.
    FtpSettings probe = shown;
    password = TakeFtpPassword(probe).password;
  }
  ShowText(server_, FieldText(shown.server));
  ShowText(directory_, FieldText(shown.remote_directory));
  port_->setValue(EffectivePort(shown));
  ShowText(user_, FieldText(shown.user_name));
  ShowText(password_, password);
  remember_->setChecked(shown.flags & kFtpRememberPassword);
  passive_->setChecked(shown.flags & kFtpPassive);
  overwrite_->setChecked(shown.flags & kFtpOverwriteExisting);
  delete_aborted_->setChecked(shown.flags & kFtpDeleteIfAborted);
}

void FtpSettingsPage::Store() {
  FtpSettings& stored = context_.doc.ftp();
  // Read before the record is replaced, because the old flag can no longer be seen afterwards.
  const bool was_remembered = stored.flags & kFtpRememberPassword;
  // Starting from the stored record carries over whatever the form has no control for.
  FtpSettings copy = stored;
  // The edits limit characters but the fields hold bytes: 100 letters "é" take 200 bytes in UTF-8.
  // FitUtf8 cuts to the bytes that leave room for the terminator.
  SetText(copy.server, FitUtf8(EditText(server_), sizeof copy.server - 1));
  SetText(copy.remote_directory, FitUtf8(EditText(directory_), sizeof copy.remote_directory - 1));
  SetText(copy.user_name, FitUtf8(EditText(user_), sizeof copy.user_name - 1));
  // The spin box keeps the port within 1 to 65535, so the cast to 16 bits loses nothing.
  copy.port = static_cast<uint16_t>(port_->value());
  auto set_flag = [&copy](uint32_t bit, bool on) {
    copy.flags = on ? (copy.flags | bit) : (copy.flags & ~bit);
  };
  set_flag(kFtpRememberPassword, remember_->isChecked());
  set_flag(kFtpPassive, passive_->isChecked());
  set_flag(kFtpOverwriteExisting, overwrite_->isChecked());
  set_flag(kFtpDeleteIfAborted, delete_aborted_->isChecked());
  const std::string password(FitUtf8(EditText(password_), sizeof copy.password - 1));
  if (!StoreFtpDialogSettings(stored, copy, password, true)) return;
  context_.doc.workspace().flags().workspace_modified = true;
  // Clearing the flag counts too: with it set before and off now, the secret store still has to be
  // told, so either state leads to the call.
  if (was_remembered || (stored.flags & kFtpRememberPassword)) {
    const Status kept = RememberFtpPassword(stored, password);
    if (!kept.ok()) {
      QMessageBox::warning(this, "FTP Settings",
                           QString::fromUtf8(kNoSecretStoreText.data(),
                                             static_cast<qsizetype>(kNoSecretStoreText.size())));
    }
  }
  // What the page shows follows the record as stored (normalised).
  Initialise();
}

}  // namespace tamo
