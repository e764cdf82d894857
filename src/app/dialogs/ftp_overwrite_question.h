// The upload's question "Overwrite file": "Overwrite exsiting file?" with the file name on its
// own line and the buttons "&Yes", "&No", "Yes to &All" and "N&o to All". Only the buttons
// close it. Modal over the upload dialog; user interface thread.
#pragma once

#include <QPointer>
#include <QString>

class QDialog;
class QWidget;

namespace tamo {

// The OverwriteAction (1-4) of the button pressed, or kUploadSkipOne when the question was
// closed by its owner (`shown`, when given, points at the question while it is up so that the
// owner can close it with QDialog::done(action)).
int AskFtpOverwrite(QWidget* owner, const QString& name, QPointer<QDialog>* shown = nullptr);

}  // namespace tamo
