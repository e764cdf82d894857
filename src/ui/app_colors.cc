/*
 * Edits a copy of the widget's palette and sets it back, then turns on background filling, without
 * which a plain child widget would show its parent through.
 */
#include "ui/app_colors.h"

#include <QPalette>
#include <QWidget>

namespace tamo {

void ApplyPanelPalette(QWidget* widget) {
  QPalette p = widget->palette();
  p.setColor(QPalette::Window, kPanelColor);
  p.setColor(QPalette::Button, kPanelColor);
  p.setColor(QPalette::Base, kEditColor);
  p.setColor(QPalette::WindowText, Qt::black);
  p.setColor(QPalette::Text, Qt::black);
  p.setColor(QPalette::ButtonText, Qt::black);
  widget->setPalette(p);
  widget->setAutoFillBackground(true);
}

}  // namespace tamo
