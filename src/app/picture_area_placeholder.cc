/*
 * Paints a grid of picture previews, filled row by row from the top left, with a file name under
 * each and one line of text at the bottom. The grid is worked out afresh from the widget's current
 * size at each paint. The list's lock is held while entries are read, scaled and drawn, so no
 * reference to an entry outlives it. The bottom line needs only the count taken under the lock and
 * is drawn after the release.
 */
#include "app/picture_area_placeholder.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include "ui/app_colors.h"
#include "ui/scale.h"

namespace tamo {

namespace {

// The preview's pixels (bottom-up BGRA rows) as an image the right way up.
QImage PreviewImage(const PictureEntry& e) {
  if (e.preview.empty()) return {};
  // Where the stated size and the buffer's size differ, the smaller one bounds the copy.
  const int w = std::min(e.preview_width, e.preview.width());
  const int h = std::min(e.preview_height, e.preview.height());
  if (w <= 0 || h <= 0) return {};
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = e.preview.Row(y);
    std::memcpy(image.scanLine(h - 1 - y), row, static_cast<size_t>(w) * 4);
  }
  return image;
}

}  // namespace

PictureAreaPlaceholder::PictureAreaPlaceholder(PictureList& pictures, double scale, QWidget* parent)
    : QWidget(parent), pictures_(pictures), scale_(scale) {
  setAccessibleName(QStringLiteral("Gallery"));
}

void PictureAreaPlaceholder::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kEditColor);
  const int cell_w = ScaledUnits(132, scale_), cell_h = ScaledUnits(108, scale_);
  const int margin = ScaledUnits(8, scale_);
  // At least one column, or the % and / below would divide by zero. A margin of 8 and cells of 132
  // give a width of 800 six columns.
  const int columns = std::max(1, (width() - margin) / cell_w);
  const int rows = std::max(0, (height() - margin * 3) / cell_h);
  PictureList::ListLock lock = pictures_.LockList();
  const int count = pictures_.count();
  const int shown = std::min(count, columns * rows);
  for (int i = 0; i < shown; ++i) {
    const PictureEntry& e = pictures_.At(i);
    const QRect cell(margin + (i % columns) * cell_w, margin + (i / columns) * cell_h,
                     cell_w - margin, cell_h - margin);
    p.fillRect(cell, kPanelColor);
    const QRect box = cell.adjusted(4, 4, -4, -p.fontMetrics().height() - 6);
    QImage image = PreviewImage(e);
    if (!image.isNull()) {
      QImage fitted = image.scaled(box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
      p.drawImage(box.x() + (box.width() - fitted.width()) / 2,
                  box.y() + (box.height() - fitted.height()) / 2, fitted);
    }
    const QString name = QFileInfo(QString::fromStdString(e.source_path)).fileName();
    p.setPen(Qt::black);
    p.drawText(QRect(cell.x() + 2, box.bottom() + 2, cell.width() - 4, p.fontMetrics().height()),
               Qt::AlignCenter,
               p.fontMetrics().elidedText(name, Qt::ElideMiddle, cell.width() - 4));
  }
  lock.unlock();
  p.setPen(Qt::black);
  const QString line = count == 0 ? QStringLiteral(
                                        "Add pictures with F5, Ctrl+F5 or by dropping "
                                        "files and folders here.")
                                  : QStringLiteral("%1 pictures").arg(count);
  p.drawText(rect().adjusted(margin, 0, -margin, -margin / 2), Qt::AlignBottom | Qt::AlignLeft,
             line);
}

}  // namespace tamo
