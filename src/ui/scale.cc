/*
 * Converts a widget's horizontal logical DPI to a layout factor, 120 giving 1.25, and rounds
 * scaled lengths.
 */
#include "ui/scale.h"

#include <QWidget>
#include <cmath>

namespace tamo {

double UiScale(const QWidget* widget) {
  const int dpi = widget->logicalDpiX();
  return dpi > 0 ? dpi / 96.0 : 1.0;
}

int ScaledUnits(int value, double scale) { return static_cast<int>(std::lround(value * scale)); }

}  // namespace tamo
