/*
 * Asks the question in a nested event loop and returns the number of the chosen action. Each
 * button's command id is its action, so the choice travels from TButton::activated through
 * QDialog::done to the result of exec without a lookup.
 */
#include "app/dialogs/ftp_overwrite_question.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/dialogs/dialog_kit.h"
#include "publish/upload_job.h"
#include "publish/upload_report.h"
#include "ui/scale.h"
#include "ui/tbutton.h"

namespace tamo {
namespace {

// Esc and the close box do nothing: the worker waits for a real answer.
class OverwriteQuestion : public QDialog {
 public:
  using QDialog::QDialog;
  void reject() override {}
};

}  // namespace

int AskFtpOverwrite(QWidget* owner, const QString& name, QPointer<QDialog>* shown) {
  // Held on the heap behind a QPointer because the owner may be destroyed while exec runs, and
  // would delete this child with it.
  QPointer<QDialog> guard = new OverwriteQuestion(owner);
  QDialog& dialog = *guard;
  dialog.setWindowTitle(QStringLiteral("Overwrite file"));
  dialog.setObjectName(QStringLiteral("ftpOverwrite"));
  ApplyDialogLook(&dialog);
  const double s = UiScale(owner ? owner : &dialog);

  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(
      new QLabel(QString::fromUtf8(kOverwriteQuestionText.data(),
                                   static_cast<qsizetype>(kOverwriteQuestionText.size())),
                 &dialog));
  auto* file = new QLabel(name, &dialog);
  file->setObjectName(QStringLiteral("name"));
  file->setTextInteractionFlags(Qt::TextSelectableByMouse);
  file->setMinimumWidth(ScaledUnits(280, s));
  layout->addWidget(file);
  layout->addSpacing(ScaledUnits(6, s));
  auto* row = new QHBoxLayout;
  struct Choice {
    const char* text;
    int action;
    const char* name;
  };
  static constexpr Choice kChoices[] = {
      {"&Yes", kUploadAskOverwrite, "yes"},
      {"&No", kUploadSkipOne, "no"},
      {"Yes to &All", kUploadOverwriteAll, "yesToAll"},
      {"N&o to All", kUploadOverwriteNone, "noToAll"},
  };
  TButton* first = nullptr;
  for (const Choice& c : kChoices) {
    TButton* b = MakeDialogButton(QString::fromLatin1(c.text), c.action,
                                  QString::fromLatin1(c.name), &dialog);
    QObject::connect(b, &TButton::activated, &dialog, [&dialog](int id) { dialog.done(id); });
    row->addWidget(b);
    if (!first) first = b;
  }
  layout->addLayout(row);
  first->setFocus();

  // Must be set before exec, which does not return until the question is closed.
  if (shown) *shown = guard;
  const int result = dialog.exec();
  // With the guard empty the dialog is already deleted, so neither `dialog` nor delete may be
  // used.
  if (!guard) return kUploadSkipOne;
  delete guard.data();
  // A result outside the four actions, such as a plain done(0), counts as skipping this one file.
  if (result < kUploadAskOverwrite || result > kUploadOverwriteNone) return kUploadSkipOne;
  return result;
}

}  // namespace tamo
