/*
 * Builds a panel around one centred, wrapping text; the layout and label are children of the
 * returned widget, so they are deleted with it.
 */
#include "app/sheet_placeholder.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/app_colors.h"

namespace tamo {

QWidget* SheetPlaceholder(const QString& text, QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setAutoFillBackground(true);
  ApplyPanelPalette(w);
  auto* layout = new QVBoxLayout(w);
  auto* label = new QLabel(text, w);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  layout->addWidget(label);
  return w;
}

}  // namespace tamo
