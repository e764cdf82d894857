/*
 * Shows the picture scaled into the rectangle that LayOutPreview works out, over the background an
 * image page would have. New pictures, new looks and resizes all go through Relayout, which
 * refreshes layout_, asks for a repaint and emits layoutChanged. Painting, the background tiles
 * and the mouse handlers all read that one layout_, so clicks are tested against the rectangle the
 * picture is drawn in.
 */
#include "editors/image_sheet/image_sheet_preview.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace tamo {
namespace {

// Red is in the low byte: 0xFF8040 gives red 64, green 128, blue 255.
QColor ColorOf(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QRect QRectOf(const Rect& r) { return QRect(r.x, r.y, r.width, r.height); }

}  // namespace

ImageSheetPreview::ImageSheetPreview(QWidget* parent) : QWidget(parent) {
  // Qt no longer clears the widget before a paint, so paintEvent has to cover the whole area
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ImageSheetPreview::SetPicture(const QImage& picture, Size result) {
  picture_ = picture;
  result_ = result;
  Relayout();
}

void ImageSheetPreview::SetLook(const PreviewLook& look, const ImageSettings& settings,
                                bool resize_small) {
  look_ = look;
  settings_ = settings;
  resize_small_ = resize_small;
  Relayout();
}

void ImageSheetPreview::SetBackgroundImage(const QImage& image) {
  background_image_ = image;
  // No percentage is negative, so the next use of the tiles builds them again from the new image.
  tiled_zoom_ = -1;
  update();
}

void ImageSheetPreview::Relayout() {
  ImageSettings s = settings_;
  s.draw_border = look_.draw_border;
  s.border_width = look_.border_width;
  layout_ = LayOutPreview(result_, width(), height(), s, resize_small_, look_.image_pages);
  update();
  emit layoutChanged();
}

void ImageSheetPreview::resizeEvent(QResizeEvent*) { Relayout(); }

const QPixmap& ImageSheetPreview::TiledBackground() {
  if (tiled_zoom_ == layout_.zoom && tiled_size_ == size()) return tiled_;
  const qreal dpr = devicePixelRatioF();
  tiled_ = QPixmap(size() * dpr);
  tiled_.setDevicePixelRatio(dpr);
  tiled_.fill(Qt::white);
  // A 200 pixel wide image at 45% gives 90 pixel tiles. The floor of 1 matters for tiny images: 3
  // pixels at 20% would round down to 0, and the loops below would never advance.
  const QSize tile(std::max(1, background_image_.width() * layout_.zoom / 100),
                   std::max(1, background_image_.height() * layout_.zoom / 100));
  const QImage scaled =
      background_image_.scaled(tile, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QPainter p(&tiled_);
  for (int y = 0; y < height(); y += tile.height()) {
    for (int x = 0; x < width(); x += tile.width()) p.drawImage(QPoint(x, y), scaled);
  }
  tiled_size_ = size();
  tiled_zoom_ = layout_.zoom;
  return tiled_;
}

void ImageSheetPreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!look_.image_pages) {
    p.fillRect(rect(), Qt::white);
  } else if (look_.use_background_image && !background_image_.isNull()) {
    p.drawPixmap(0, 0, TiledBackground());
  } else if (!look_.use_background_color) {
    p.fillRect(rect(), Qt::white);
  } else {
    p.fillRect(rect(), ColorOf(look_.background_color));
  }
  // The layout leaves this rectangle empty without image pages, with the border off or at width 0,
  // so those flags aren't tested again.
  if (layout_.border.width > 0) {
    const int b = look_.border_width;
    QPen pen(ColorOf(look_.border_color), b, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const Rect& r = layout_.image;
    // The outline is centred on the image's edge.
    p.drawRect(QRectF(r.x, r.y, r.width, r.height));
  }
  // Drawn after the outline, an opaque picture hides its inner half: of a 10 pixel line, the outer
  // 5 stay visible.
  if (!picture_.isNull()) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectOf(layout_.image), picture_);
  }
}

void ImageSheetPreview::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  emit doubleClicked(HitTest(layout_, at.x(), at.y()));
}

void ImageSheetPreview::contextMenuEvent(QContextMenuEvent* event) {
  emit contextMenuAt(HitTest(layout_, event->pos().x(), event->pos().y()), event->globalPos());
}

}  // namespace tamo
