/*
 * Lets the user pick a screen colour with one held mouse button. The press starts the pick, each
 * move then emits either a sampled colour or a request to restore the earlier one, and the release
 * ends it. Qt keeps sending moves to the pressed widget after the pointer leaves it, which makes
 * sampling elsewhere possible. The picking and hot flags also choose the painted look.
 */
#include "ui/screen_pipette.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>

#include "ui/app_colors.h"

namespace tamo {

ScreenPipette::ScreenPipette(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::PointingHandCursor);
  const QString tip = tr("Click and hold left button mouse\nto pick a color from the screen");
  setToolTip(tip);
  setAccessibleName(tr("Pick a colour from the screen"));
  setAccessibleDescription(tip);
  setAttribute(Qt::WA_Hover);
  resize(sizeHint());
}

QSize ScreenPipette::sizeHint() const { return {32, 32}; }

std::optional<QColor> ScreenPipette::SampleScreen(QPoint global) {
  QScreen* screen = QGuiApplication::screenAt(global);
  if (!screen) return std::nullopt;
  // The grab takes coordinates relative to the screen: on a screen starting at x = 1920, global
  // 2000 becomes 80.
  const QPoint local = global - screen->geometry().topLeft();
  const QImage pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
  // A platform may refuse the grab and give a null image; the move then emits nothing.
  if (pixel.isNull()) return std::nullopt;
  return QColor(pixel.pixel(0, 0));
}

void ScreenPipette::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (picking_) {
    p.setPen(Qt::black);
    p.setBrush(kHotFillColor);
    p.drawRoundedRect(r, 3, 3);
  } else if (hot_) {
    p.setPen(kFrameInnerColor);
    p.setBrush(kHotFillColor);
    p.drawRoundedRect(r, 3, 3);
  }
  // An eyedropper lying from the top right down to the bottom left.
  const qreal s = std::min(width(), height()) / 32.0;
  // Drawing below uses a 32-unit box centred on the origin, so a 64-pixel widget gets scale 2. The
  // one-pixel shift while picking makes the icon look pressed.
  p.translate(width() / 2.0 + (picking_ ? 1 : 0), height() / 2.0 + (picking_ ? 1 : 0));
  p.rotate(45);
  p.scale(s, s);
  p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2));
  p.setBrush(QColor(0xF4, 0xF4, 0xF8));
  p.drawRoundedRect(QRectF(-2.5, -6, 5, 16), 1, 1);  // glass tube
  QPainterPath tip;
  tip.moveTo(-1.2, 10);
  tip.lineTo(1.2, 10);
  tip.lineTo(0, 14);
  tip.closeSubpath();
  p.drawPath(tip);
  p.setBrush(QColor(0x30, 0x60, 0xC0));
  p.drawRect(QRectF(-3.5, -8, 7, 2.5));            // collar
  p.drawRoundedRect(QRectF(-3, -14, 6, 6), 3, 3);  // bulb
}

void ScreenPipette::enterEvent(QEnterEvent*) {
  hot_ = true;
  update();
}

void ScreenPipette::leaveEvent(QEvent*) {
  hot_ = false;
  update();
}

void ScreenPipette::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  picking_ = true;
  setCursor(Qt::CrossCursor);
  update();
  emit pickStarted();
}

void ScreenPipette::mouseMoveEvent(QMouseEvent* event) {
  // Moves also arrive while another button is held, and those must not sample.
  if (!picking_) return;
  if (rect().contains(event->position().toPoint())) {
    emit restored();
    return;
  }
  if (const std::optional<QColor> c = SampleScreen(event->globalPosition().toPoint())) {
    emit picked(*c);
  }
}

void ScreenPipette::mouseReleaseEvent(QMouseEvent* event) {
  if (!picking_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  picking_ = false;
  setCursor(Qt::PointingHandCursor);
  update();
  emit pickEnded();
}

}  // namespace tamo
