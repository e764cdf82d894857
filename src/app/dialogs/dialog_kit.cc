/*
 * Gives dialogs their shared look and builds their buttons, setting the object name by which
 * findChild can find each one.
 */
#include "app/dialogs/dialog_kit.h"

#include "ui/app_colors.h"
#include "ui/tbutton.h"

namespace tamo {

void ApplyDialogLook(QWidget* dialog) { ApplyPanelPalette(dialog); }

TButton* MakeDialogButton(const QString& text, int id, const QString& name, QWidget* parent) {
  auto* button = new TButton(text, id, ButtonKind::kPush, parent);
  button->setObjectName(name);
  return button;
}

}  // namespace tamo
