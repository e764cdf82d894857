// Stands in for a settings sheet that a later version of the program fills: a panel that says
// so, shown where the sheet goes.
#pragma once

#include <QString>

class QWidget;

namespace tamo {

QWidget* SheetPlaceholder(const QString& text, QWidget* parent);

}  // namespace tamo
