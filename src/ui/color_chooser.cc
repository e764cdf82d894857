#include "ui/color_chooser.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QPalette>

#include "ui/app_colors.h"
#include "ui/rules/color_ref.h"

namespace tamo {

QColor ColorFromRef(uint32_t c) {
  return QColor(ColorRefRed(c), ColorRefGreen(c), ColorRefBlue(c));
}

uint32_t RefFromColor(const QColor& color) {
  return MakeColorRef(color.red(), color.green(), color.blue());
}

std::unique_ptr<QColorDialog> MakeColorChooser(QWidget* owner, uint32_t initial,
                                               const QString& title) {
  auto dialog = std::make_unique<QColorDialog>(ColorFromRef(initial), owner);
  // Qt's own dialog carries the screen colour picker; the desktop's native one may not.
  dialog->setOption(QColorDialog::DontUseNativeDialog);
  dialog->setWindowTitle(title.left(127));
  dialog->setWindowModality(Qt::WindowModal);
  ApplyPanelPalette(dialog.get());
  return dialog;
}

}  // namespace tamo
