/*
 * Draws the latest preview frame centred in the widget and reports mouse actions on it as signals.
 * ShowFrame splits a frame into an opaque image for painting and a separate alpha plane, which
 * HitAt reads to tell what lies under a point. The two have the same size and must be replaced
 * together. The crop movement code decides both the cursor and whether a press on the picture
 * starts a drag; the canvas reports the drag's positions and moves nothing itself.
 */
#include "editors/thumbnail_preview_canvas.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace tamo {

ThumbnailPreviewCanvas::ThumbnailPreviewCanvas(QWidget* parent) : QWidget(parent) {
  // Without tracking, move events arrive only while a button is down and the cursor would not
  // change on hovering.
  setMouseTracking(true);
  setMinimumSize(kPreviewCanvasWidth, kPreviewCanvasHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setAccessibleName(tr("Thumbnail preview"));
}

QSize ThumbnailPreviewCanvas::sizeHint() const { return {360, 260}; }
QSize ThumbnailPreviewCanvas::minimumSizeHint() const {
  return {kPreviewCanvasWidth, kPreviewCanvasHeight};
}

QSize ThumbnailPreviewCanvas::CanvasSize() const {
  // Clearing the lowest bit makes the size even: 361 becomes 360. The minimum is applied after
  // that.
  return {std::max(width() & ~1, kPreviewCanvasWidth),
          std::max(height() & ~1, kPreviewCanvasHeight)};
}

void ThumbnailPreviewCanvas::ShowFrame(const PreviewFrame& frame) {
  const ImageBuffer& c = frame.canvas;
  QImage image(c.width(), c.height(), QImage::Format_RGB32);
  // The cast comes first so that the product is computed in size_t rather than int.
  alpha_.resize(static_cast<size_t>(c.width()) * c.height());
  for (int y = 0; y < c.height(); ++y) {
    const uint32_t* src = c.RowFromTop(y);
    auto* dst = reinterpret_cast<uint32_t*>(image.scanLine(y));
    uint8_t* a = alpha_.data() + static_cast<size_t>(y) * c.width();
    for (int x = 0; x < c.width(); ++x) {
      // The word 0x80112233 gives the hit byte 0x80 and the opaque pixel 0xFF112233.
      a[x] = static_cast<uint8_t>(src[x] >> 24);
      dst[x] = src[x] | 0xFF000000u;  // the pixel words are 0xAARRGGBB already
    }
  }
  image_ = std::move(image);
  crop_move_ = frame.crop_move;
  // The new frame may change the movement code or the picture's place under a mouse that stands
  // still.
  UpdateCursor(mapFromGlobal(QCursor::pos()));
  update();
}

QPoint ThumbnailPreviewCanvas::Origin() const {
  // A frame one pixel narrower than the widget gets x = 1 / 2 = 0, which leaves the spare column
  // on the right.
  return {(width() - image_.width()) / 2, (height() - image_.height()) / 2};
}

CanvasHit ThumbnailPreviewCanvas::HitAt(QPoint point) const {
  const QPoint p = point - Origin();
  // These tests also keep the index below inside alpha_.
  if (image_.isNull() || p.x() < 0 || p.y() < 0 || p.x() >= image_.width() ||
      p.y() >= image_.height()) {
    return CanvasHit::kBackground;
  }
  return HitFromAlpha(alpha_[static_cast<size_t>(p.y()) * image_.width() + p.x()]);
}

void ThumbnailPreviewCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (image_.isNull()) {
    painter.fillRect(rect(), palette().window());
    return;
  }
  // The background colour around a canvas that is a pixel smaller than the widget.
  painter.fillRect(rect(), QColor::fromRgb(image_.pixel(0, 0)));
  painter.drawImage(Origin(), image_);
}

void ThumbnailPreviewCanvas::resizeEvent(QResizeEvent*) { emit canvasSizeChanged(CanvasSize()); }

void ThumbnailPreviewCanvas::UpdateCursor(QPoint position) {
  // During a drag the move shape stays even when the mouse leaves the picture.
  if (!dragging_ && (crop_move_ == 0 || HitAt(position) != CanvasHit::kPicture)) {
    unsetCursor();
    return;
  }
  setCursor(crop_move_ == 1 ? Qt::SizeHorCursor : Qt::SizeVerCursor);
}

void ThumbnailPreviewCanvas::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton && crop_move_ != 0 && HitAt(p) == CanvasHit::kPicture) {
    dragging_ = true;  // the press grabs the mouse until the release
    emit cropDragStarted(p);
    return;
  }
  QWidget::mousePressEvent(event);
}

void ThumbnailPreviewCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (dragging_) {
    emit cropDragMoved(p);
    return;
  }
  UpdateCursor(p);
}

void ThumbnailPreviewCanvas::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing another button does not end the drag.
  if (dragging_ && event->button() == Qt::LeftButton) {
    dragging_ = false;
    emit cropDragFinished(event->position().toPoint());
    UpdateCursor(event->position().toPoint());
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

// The base class would treat this as a further press, which could start a crop drag; it is not
// called.
void ThumbnailPreviewCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit doubleClicked(HitAt(event->position().toPoint()));
}

void ThumbnailPreviewCanvas::contextMenuEvent(QContextMenuEvent* event) {
  emit contextMenuAt(event->globalPos());
}

}  // namespace tamo
