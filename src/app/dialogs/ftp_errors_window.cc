/*
 * Shows a multi-line text in a read-only box that the constructor builds once and SetList refills.
 * The box is kept in no member: SetList and list() look it up by its object name "list" and use
 * the result unchecked, so the name must stay the same in all three places.
 */
#include "app/dialogs/ftp_errors_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/dialogs/dialog_kit.h"
#include "publish/upload_report.h"
#include "ui/scale.h"
#include "ui/tbutton.h"

namespace tamo {

FtpErrorsWindow::FtpErrorsWindow(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("FTP Upload Errors"));
  setObjectName(QStringLiteral("ftpErrors"));
  // Modeless, so show() returns at once and the code that opened the window carries on.
  setModal(false);
  ApplyDialogLook(this);
  const double s = UiScale(owner ? owner : this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(
      QString::fromUtf8(kFailedFilesText.data(), static_cast<qsizetype>(kFailedFilesText.size())),
      this));
  auto* list = new QPlainTextEdit(this);
  list->setObjectName(QStringLiteral("list"));
  list->setReadOnly(true);
  list->setMinimumSize(ScaledUnits(320, s), ScaledUnits(160, s));
  layout->addWidget(list);
  auto* row = new QHBoxLayout;
  TButton* close =
      MakeDialogButton(QStringLiteral("Close"), kIdCancel, QStringLiteral("close"), this);
  row->addStretch();
  row->addWidget(close);
  row->addStretch();
  layout->addLayout(row);
  // Closing only hides: the window lives as long as the upload dialog.
  connect(close, &TButton::activated, this, [this] { hide(); });
}

void FtpErrorsWindow::SetList(const QString& list) {
  // Replaces the whole text, so nothing of an earlier run's list remains.
  findChild<QPlainTextEdit*>(QStringLiteral("list"))->setPlainText(list);
}

QString FtpErrorsWindow::list() const {
  return findChild<QPlainTextEdit*>(QStringLiteral("list"))->toPlainText();
}

}  // namespace tamo
