// The display scale of the layout numbers, which are given for a 96-dpi display: sx = sy =
// logical DPI / 96. For the user interface thread.
#pragma once

class QWidget;

namespace tamo {

// The scale of the screen `widget` is on (1.0 without a screen).
double UiScale(const QWidget* widget);
// `value` 96-dpi units at `scale`, rounded.
int ScaledUnits(int value, double scale);

}  // namespace tamo
