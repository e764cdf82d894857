/*
 * Draws a framed row of dots and moves the lit dot one place to the right at each timer tick. The
 * timer is also the running state: Start and Stop switch it, and painting asks it whether to light
 * the moving dot or the resting first one.
 */
#include "app/loading_indicator.h"

#include <QPainter>

namespace tamo {

namespace {
constexpr int kFrames = 8;
}

LoadingIndicator::LoadingIndicator(QWidget* parent) : QWidget(parent) {
  timer_.setInterval(100);
  connect(&timer_, &QTimer::timeout, this, [this] {
    frame_ = (frame_ + 1) % kFrames;
    update();
  });
}

void LoadingIndicator::Start() {
  if (!timer_.isActive()) timer_.start();
}

void LoadingIndicator::Stop() {
  timer_.stop();
  frame_ = 0;
  update();
}

void LoadingIndicator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A photograph frame with a row of dots; while loading, one dot after the other lights up.
  const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
  p.setPen(QPen(QColor(95, 95, 119), 1));
  p.setBrush(QColor(232, 234, 246));
  p.drawRoundedRect(r, 3, 3);
  // Nine gaps for eight dots leave a margin at both ends: a width of 90 gives a step of 10 and
  // centres 10 to 80 from the left edge.
  const double d = r.width() / (kFrames + 1);
  for (int i = 0; i < kFrames; ++i) {
    const bool lit = running() ? i == frame_ : i == 0;
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? QColor(40, 90, 200) : QColor(168, 168, 192));
    p.drawEllipse(QPointF(r.left() + d * (i + 1), r.center().y()), d * 0.3, d * 0.3);
  }
}

}  // namespace tamo
