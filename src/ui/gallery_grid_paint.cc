// The gallery grid's drawing: table background, cell frames with the selection colours,
// thumbnails, the frame types' picture frame, the rubber band and the greyed disabled look.
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui/app_colors.h"
#include "ui/gallery_grid.h"
#include "ui/rules/grid_colors.h"

namespace tamo {

namespace {

QColor Rgb(uint32_t rgb) { return QColor::fromRgb(rgb & 0xFFFFFFu); }

// Red sits in the low byte, unlike in Rgb above: 0x00FF8000 gives red 0, green 128, blue 255.
QColor FromBgr(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QRect ToQRect(const GridRect& r) { return QRect(r.x, r.y, r.width, r.height); }

// Two touching lines make the groove: the emboss colour first, then white one pixel to the right
// or below.
void Draw3DLine(QPainter& p, QPoint a, QPoint b, bool vertical) {
  p.setPen(kEmbossColor);
  p.drawLine(a, b);
  p.setPen(Qt::white);
  const QPoint step = vertical ? QPoint(1, 0) : QPoint(0, 1);
  p.drawLine(a + step, b + step);
}

}  // namespace

// Draws the page into an image first, because the disabled look is made by changing finished
// pixels. The canvas is in device pixels: 800 by 600 at a ratio of 1.5 becomes 1200 by 900.
void GalleryGrid::paintEvent(QPaintEvent* event) {
  const double dpr = devicePixelRatioF();
  QImage canvas(size() * dpr, QImage::Format_RGB32);
  canvas.setDevicePixelRatio(dpr);
  {
    // The block ends this painter before the pixels are read and written directly below.
    QPainter p(&canvas);
    PaintGrid(p);
  }
  if (!isEnabled()) {
    for (int y = 0; y < canvas.height(); ++y) {
      // Valid only because Format_RGB32 stores each pixel in 32 bits; another format would need a
      // different loop.
      auto* row = reinterpret_cast<uint32_t*>(canvas.scanLine(y));
      for (int x = 0; x < canvas.width(); ++x) row[x] = GreyedPixel(row[x]);
    }
  }
  QPainter p(this);
  // The target is in widget coordinates but the source in canvas pixels, hence the scaling by the
  // ratio.
  p.drawImage(event->rect(), canvas,
              QRectF(QPointF(event->rect().topLeft()) * dpr, QSizeF(event->rect().size()) * dpr));
}

void GalleryGrid::PaintGrid(QPainter& p) {
  const GridColors colors = GridColorsFor(table_color_);
  const QColor table = FromBgr(table_color_);
  const QRect area = GridArea();
  p.fillRect(area, table);
  // QRect::right() is the last column inside the area, so the strip starts one further.
  p.fillRect(QRect(area.right() + 1, 0, width() - area.width(), height()), kPanelColor);
  p.setPen(kEmbossColor);
  p.drawLine(0, 0, width() - 1, 0);
  p.drawLine(0, 0, 0, height() - 1);
  p.setPen(Qt::white);
  p.drawLine(width() - 1, 0, width() - 1, height() - 1);
  p.drawLine(0, height() - 1, width() - 1, height() - 1);

  // The frame types' picture frame and the line between it and the strip.
  if (gallery_type_ != 0) {
    const QRect frame = LargePictureRect();
    if (use_frame_image_ && !frame_image_.isNull()) {
      p.fillRect(frame, QBrush(frame_image_));
    } else {
      p.fillRect(frame, frame_color_);
    }
    // The groove lies on the side facing the thumbnails: left of the frame for type 1, above it
    // for type 2, below it otherwise. A frame starting at x = 300 gets its lines at 297 and 298.
    if (gallery_type_ == 1) {
      Draw3DLine(p, QPoint(frame.left() - 3, frame.top()), QPoint(frame.left() - 3, frame.bottom()),
                 true);
    } else if (gallery_type_ == 2) {
      Draw3DLine(p, QPoint(frame.left(), frame.top() - 3), QPoint(frame.right(), frame.top() - 3),
                 false);
    } else {
      Draw3DLine(p, QPoint(frame.left(), frame.bottom() + 2),
                 QPoint(frame.right(), frame.bottom() + 2), false);
    }
    const QRect target = LargePictureTarget();
    // Empty until a large picture has been decoded; the frame then shows its background alone.
    if (!target.isEmpty()) {
      p.setRenderHint(QPainter::SmoothPixmapTransform, true);
      p.drawImage(target, large_);
      p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
  }

  p.setClipRect(area);
  for (int n = 0; n < static_cast<int>(cells_.size()); ++n) {
    const Cell& c = cells_[static_cast<size_t>(n)];
    if (c.picture < 0) continue;
    const bool selected = sel_.IsShownSelected(c.picture);
    const QRect thumb = ToQRect(geom_.Thumbnail(n, c.preview_width, c.preview_height));
    if (frames_) {
      // Half a pixel inwards puts the one-pixel pen on pixel centres, so the straight edges stay
      // sharp with antialiasing.
      const QRectF frame = QRectF(ToQRect(geom_.Frame(n))).adjusted(0.5, 0.5, -0.5, -0.5);
      p.setRenderHint(QPainter::Antialiasing, true);
      p.setPen(QPen(Rgb(colors.contrast), 1));
      p.setBrush(selected ? QBrush(Rgb(colors.selection_brush)) : Qt::NoBrush);
      p.drawRoundedRect(frame, 4, 4);
      // Filling the inside with the table colour leaves the selection colour as a ring
      // kCellFrameInset wide around the thumbnail.
      p.setPen(Qt::NoPen);
      p.setBrush(table);
      p.drawRoundedRect(
          frame.adjusted(kCellFrameInset, kCellFrameInset, -kCellFrameInset, -kCellFrameInset), 4,
          4);
      p.setBrush(Qt::NoBrush);
      p.setRenderHint(QPainter::Antialiasing, false);
    } else if (selected) {
      p.setPen(QPen(Rgb(colors.selection_pen), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
      // Three pixels out with a pen two wide covers the distance from 2 to 4, leaving a gap of two
      // pixels around the thumbnail.
      p.drawRect(QRectF(thumb).adjusted(-3, -3, 3, 3));
    }
    // A cell whose thumbnail is not rendered yet still shows its frame and selection.
    if (!c.image.isNull()) p.drawImage(thumb, c.image);
  }

  if (drag_ == Drag::kBand && !band_.isNull()) {
    // XOR with white inverts the pixels under the dots, so the band follows whatever it crosses.
    // The normal mode must be restored afterwards.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QPen(Qt::white, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen reaches one pixel past the width and height, so both are
    // reduced by one.
    p.drawRect(band_.adjusted(0, 0, -1, -1));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  p.setClipping(false);
}

}  // namespace tamo
