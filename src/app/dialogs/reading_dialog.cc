#include "app/dialogs/reading_dialog.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/dialogs/dialog_kit.h"
#include "ui/scale.h"
#include "ui/tbutton.h"

namespace tamo {

ReadingDialog::ReadingDialog(QWidget* owner, const QString& text) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Reading"));
  setModal(true);
  setObjectName(QStringLiteral("reading"));
  ApplyDialogLook(this);
  const double s = UiScale(owner ? owner : this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(ScaledUnits(12, s), ScaledUnits(12, s), ScaledUnits(12, s),
                             ScaledUnits(12, s));
  text_ = new QLabel(text, this);
  text_->setObjectName(QStringLiteral("text"));
  progress_ = new QLabel(this);
  progress_->setObjectName(QStringLiteral("progress"));
  // Room for the longest progress line, so that the dialog does not grow while it counts.
  progress_->setMinimumWidth(
      QFontMetrics(progress_->font())
          .horizontalAdvance(QStringLiteral("scanned 00000 folders / found 00000 pictures")));
  abort_ = MakeDialogButton(QStringLiteral("Abort"), kIdCancel, QStringLiteral("abort"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(abort_);
  buttons->addStretch();
  layout->addWidget(text_);
  layout->addWidget(progress_);
  layout->addSpacing(ScaledUnits(8, s));
  layout->addLayout(buttons);
  connect(abort_, &TButton::activated, this, [this] { reject(); });
  setFixedSize(sizeHint());
}

void ReadingDialog::SetProgressText(const QString& line) { progress_->setText(line); }

void ReadingDialog::Finish() { QDialog::accept(); }

// "Abort", Esc and the close box only ask the work to stop; the dialog stays until Finish().
void ReadingDialog::reject() {
  if (!aborted_) {
    aborted_ = true;
    abort_->setEnabled(false);
    emit abortRequested();
  }
}

}  // namespace tamo
