/*
 * Grabs a widget into a pixmap and writes it as a PNG, making the directory first because saving
 * does not create it.
 */
#include "screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <cmath>

namespace tamo::test {

void SaveScreenshot(QWidget* widget, const QString& name) {
  const QPixmap shot = widget->grab();
  // Rounded to the nearest whole number, so 1.25 keeps the plain name and 1.5 gets @2x.
  const int ratio = static_cast<int>(std::lround(shot.devicePixelRatio()));
  const QString file = ratio > 1 ? QStringLiteral("%1@%2x.png").arg(name).arg(ratio)
                                 : QStringLiteral("%1.png").arg(name);
  QDir().mkpath(QStringLiteral(TAMO_SCREENSHOT_DIR));
  shot.save(QDir(QStringLiteral(TAMO_SCREENSHOT_DIR)).filePath(file));
}

}  // namespace tamo::test
