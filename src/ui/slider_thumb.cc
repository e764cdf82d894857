/*
 * Draws the slider's knob and turns a mouse drag into offsets along the track. It remembers where
 * the pointer and the knob were at the press, adds the pointer's movement to that start, and
 * leaves moving the knob to the slider. The dragging flag is also read by the slider, which
 * refuses outside positions and keys while it is set.
 */
#include "ui/slider_thumb.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/app_colors.h"
#include "ui/slider.h"

namespace tamo {

SliderThumb::SliderThumb(Slider* slider) : QWidget(slider), slider_(slider) {
  // Focus belongs to the slider, which handles the keys and takes it in BeginThumbDrag.
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
}

void SliderThumb::SetImages(const QImage& enabled, const QImage& disabled) {
  enabled_ = enabled;
  disabled_ = disabled;
  update();
}

void SliderThumb::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QImage& image = isEnabled() ? enabled_ : disabled_;
  if (!image.isNull()) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), image);
    return;
  }
  // Factory knob: a raised face with a groove along the slider's axis.
  const int w = width();
  const int h = height();
  p.fillRect(rect(), isEnabled() ? kHotFillColor : kPanelColor);
  p.fillRect(0, 0, w, 1, Qt::white);
  p.fillRect(0, 0, 1, h, Qt::white);
  p.fillRect(0, h - 1, w, 1, kFrameShadowColor);
  p.fillRect(w - 1, 0, 1, h, kFrameShadowColor);
  p.fillRect(1, h - 2, w - 2, 1, kFrameInnerColor);
  p.fillRect(w - 2, 1, 1, h - 2, kFrameInnerColor);
  const QColor groove = isEnabled() ? kFrameInnerColor : kEmbossColor;
  if (slider_->orientation() == Qt::Horizontal) {
    p.fillRect(w / 2 - 1, 4, 1, h - 8, groove);
    p.fillRect(w / 2, 4, 1, h - 8, Qt::white);
  } else {
    p.fillRect(4, h / 2 - 1, w - 8, 1, groove);
    p.fillRect(4, h / 2, w - 8, 1, Qt::white);
  }
}

void SliderThumb::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  dragging_ = true;
  // Global coordinates are needed because the knob moves under the pointer, which would shift
  // local ones.
  drag_start_ = event->globalPosition().toPoint();
  thumb_start_ = pos();
  slider_->BeginThumbDrag();
}

void SliderThumb::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  const QPoint moved = event->globalPosition().toPoint() - drag_start_;
  const bool horizontal = slider_->orientation() == Qt::Horizontal;
  // A knob pressed at 40 and dragged 25 pixels asks for 65; the slider clamps values beyond the
  // track.
  slider_->DragThumbTo(horizontal ? thumb_start_.x() + moved.x() : thumb_start_.y() + moved.y());
}

void SliderThumb::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  // Cleared first, because DropThumb emits signals and a handler's SetPosition would be refused
  // while the flag is set.
  dragging_ = false;
  slider_->DropThumb();
}

void SliderThumb::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    // A disabled widget receives no mouse release, so a flag left set would keep the slider
    // refusing positions.
    dragging_ = false;
    setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
  }
  QWidget::changeEvent(event);
}

}  // namespace tamo
