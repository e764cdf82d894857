/*
 * Hosts a settings page in a sheet, passing enabled changes down to it and reporting hides through
 * sheetHidden.
 */
#include "ui/sheet_container.h"

#include <QEvent>
#include <QHideEvent>

#include "ui/app_colors.h"
#include "ui/rules/sheet_placement.h"
#include "ui/scale.h"

namespace tamo {

SheetContainer::SheetContainer(const QString& title, QWidget* parent) : QWidget(parent) {
  setWindowTitle(title);
  setAccessibleName(title);
  ApplyPanelPalette(this);
  setAutoFillBackground(true);
}

void SheetContainer::SetPage(QWidget* page) {
  page_ = page;
  if (!page) return;
  page->setParent(this);
  page->move(0, 5);
  page->setEnabled(isEnabled());
  // Reparenting hides a widget in Qt, so the page has to be shown again.
  page->show();
}

void SheetContainer::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Spontaneous hides come from the window system, such as when the window is minimised, and are
  // not reported; hides made by the program are.
  if (!event->spontaneous()) emit sheetHidden();
}

void SheetContainer::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange && page_) page_->setEnabled(isEnabled());
}

QRect SheetGeometry(QSize client, const QWidget* main_window) {
  // 130 vertical dialog units of the dialog font: about 211 pixels at 96 dpi.
  const int bottom = ScaledUnits(211, UiScale(main_window));
  const GridRect r = SheetPlacement(client.width(), client.height(), bottom);
  return QRect(r.x, r.y, r.width, r.height);
}

}  // namespace tamo
