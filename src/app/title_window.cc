/*
 * Sizes and centres a frameless splash window once, in the constructor, and draws its gradient,
 * border and texts anew at each paint.
 */
#include "app/title_window.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "app/client_frame.h"

namespace tamo {

TitleWindow::TitleWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setWindowTitle(QStringLiteral("Tamo"));
  resize(420, 220);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // An available area of 1920 by 1040 at the origin has its centre at (959, 519), which puts the
    // window at (749, 409). A screen too small for it gives 0, not a negative position.
    move(std::max(0, area.center().x() - width() / 2),
         std::max(0, area.center().y() - height() / 2));
  }
}

void TitleWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, QColor(200, 202, 212));
  g.setColorAt(1, kMainBackgroundColor);
  p.fillRect(rect(), g);
  p.setPen(QPen(kFrameDarkColor, 2));
  // Inset by 1 so that the whole 2 pixel pen falls inside the widget.
  p.drawRect(rect().adjusted(1, 1, -1, -1));
  QFont big = font();
  big.setPointSizeF(big.pointSizeF() * 3.5);
  big.setBold(true);
  p.setFont(big);
  p.setPen(QColor(40, 40, 70));
  p.drawText(rect().adjusted(0, 0, 0, -40), Qt::AlignCenter, QStringLiteral("Tamo"));
  QFont small = font();
  p.setFont(small);
  p.drawText(rect().adjusted(0, 100, 0, 0), Qt::AlignCenter,
             QStringLiteral("Web photo galleries from your pictures"));
}

}  // namespace tamo
