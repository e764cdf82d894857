// Saves a picture of a widget for people to look at: <build>/screenshots/<name>.png, or
// <name>@2x.png when the widget is painted at device pixel ratio 2.
#pragma once

#include <QString>

class QWidget;

namespace tamo::test {

void SaveScreenshot(QWidget* widget, const QString& name);

}  // namespace tamo::test
