/*
 * Puts the overwrite question in a modal dialog and turns the way it ended into an OverwriteReply.
 * Each button ends the dialog with its own id, exec() returns that id, and the switch at the end
 * maps it to an answer. The check box is read separately, so its state is reported with a NO as
 * well.
 */
#include "app/dialogs/overwrite_dialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "app/dialogs/dialog_kit.h"
#include "ui/scale.h"
#include "ui/tbutton.h"

namespace tamo {

OverwriteReply AskOverwriteDialog(QWidget* owner, const std::string& path) {
  // On the heap: the owner may go while the question is up, and takes its children along.
  QPointer<QDialog> guard = new QDialog(owner);
  QDialog& dialog = *guard;
  dialog.setWindowTitle(QStringLiteral("Overwrite file ?"));
  dialog.setObjectName(QStringLiteral("overwrite"));
  ApplyDialogLook(&dialog);
  const double s = UiScale(owner ? owner : &dialog);

  auto* question = new QLabel(QStringLiteral("Overwrite existing file ?"), &dialog);
  auto* file = new QLabel(FromUtf8(path), &dialog);
  file->setObjectName(QStringLiteral("path"));
  file->setTextInteractionFlags(Qt::TextSelectableByMouse);
  file->setWordWrap(true);
  file->setMinimumWidth(ScaledUnits(360, s));
  auto* always = new QCheckBox(QStringLiteral("Always overwrite "), &dialog);
  always->setObjectName(QStringLiteral("always"));
  TButton* yes = MakeDialogButton(QStringLiteral("Yes"), kIdYes, QStringLiteral("yes"), &dialog);
  TButton* no = MakeDialogButton(QStringLiteral("NO"), kIdNo, QStringLiteral("no"), &dialog);
  TButton* all = MakeDialogButton(QStringLiteral("Yes to all"), kIdYesToAll,
                                  QStringLiteral("yesToAll"), &dialog);

  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(question);
  layout->addWidget(file);
  layout->addSpacing(ScaledUnits(6, s));
  auto* row = new QHBoxLayout;
  row->addWidget(always);
  row->addStretch();
  for (TButton* b : {yes, no, all}) row->addWidget(b);
  layout->addLayout(row);

  // The button pressed is the dialog's result; closing it (Esc, the close box) gives NO.
  for (TButton* b : {yes, no, all}) {
    QObject::connect(b, &TButton::activated, &dialog, [&dialog](int id) { dialog.done(id); });
  }
  yes->setFocus();
  const int result = dialog.exec();

  OverwriteReply reply;
  // The guard is null when the owner was destroyed during exec(). The dialog reference and the
  // check box pointer then dangle, so the default reply is returned without touching either.
  if (!guard) return reply;
  // The check box is a child of the dialog, so it has to be read before the delete.
  reply.always_overwrite = always->isChecked();
  delete guard.data();
  switch (result) {
    case kIdYes:
      reply.answer = OverwriteAnswer::kYes;
      break;
    case kIdYesToAll:
      reply.answer = OverwriteAnswer::kYesToAll;
      break;
    // Esc and the close box end exec() with QDialog::Rejected, which is 0 and lands here together
    // with kIdNo.
    default:
      reply.answer = OverwriteAnswer::kNo;
      break;
  }
  return reply;
}

}  // namespace tamo
