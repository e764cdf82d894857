// "FTP Upload Errors": the files of the last upload run that could not be sent, in a read-only
// list under "Files have NOT been uploaded:", with a "Close" button. Modeless and owned by the
// upload dialog; Close and the close box only hide it. User interface thread.
#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;

namespace tamo {

class FtpErrorsWindow : public QDialog {
  Q_OBJECT

 public:
  explicit FtpErrorsWindow(QWidget* owner);

  void SetList(const QString& list);
  QString list() const;
};

}  // namespace tamo
