/*
 * Lays the cells out in a row by one formula, CellRect, which painting, hit testing, partial
 * repaints and the size hint share, so a change to it moves them together. A picture handed in is
 * kept until replaced and drawn at the next paint. A left press on a slot selects it first and
 * then reports it.
 */
#include "editors/navigation/button_preview_strip.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/scale.h"

namespace tamo {
namespace {

constexpr int kCellWidth = 34;
constexpr int kCellHeight = 36;
constexpr int kGap = 2;

}  // namespace

ButtonPreviewStrip::ButtonPreviewStrip(QColor page, QWidget* parent)
    : QWidget(parent), page_(page) {
  setToolTip(tr("Navigation button Preview"));
  setAccessibleName(tr("Navigation button Preview"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ButtonPreviewStrip::CellSize() const {
  const double s = UiScale(this);
  return {ScaledUnits(kCellWidth, s), ScaledUnits(kCellHeight, s)};
}

// One pixel stays free around the row for the selection frame. At scale 1 slot 0 starts at x 1 and
// slot 1 at 1 + 36 = 37.
QRect ButtonPreviewStrip::CellRect(int slot) const {
  const QSize c = CellSize();
  return {1 + slot * (c.width() + kGap), 1, c.width(), c.height()};
}

QSize ButtonPreviewStrip::sizeHint() const {
  const QRect last = CellRect(kButtonSlots - 1);
  return {last.right() + 2, last.bottom() + 2};
}

void ButtonPreviewStrip::SetPreview(int slot, const QImage& image) {
  previews_[slot] = image;
  update(CellRect(slot).adjusted(-1, -1, 1, 1));
}

void ButtonPreviewStrip::Select(int slot) {
  selected_ = slot;
  update();
}

int ButtonPreviewStrip::SlotAt(QPoint p) const {
  for (int slot = 0; slot < kButtonSlots; ++slot) {
    // Grown by a pixel each way, neighbouring cells meet across the gap: at scale 1 slot 0 takes x
    // 0 to 35 and slot 1 takes 36 to 71.
    if (CellRect(slot).adjusted(-1, -1, 1, 1).contains(p)) return slot;
  }
  return -1;
}

void ButtonPreviewStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  for (int slot = 0; slot < kButtonSlots; ++slot) {
    const QRect cell = CellRect(slot);
    p.fillRect(cell, page_);
    const QImage& image = previews_[slot];
    if (!image.isNull()) {
      // Pictures larger than the cell are fitted into it.
      QSize size = image.size();
      if (size.width() > cell.width() || size.height() > cell.height()) {
        size.scale(cell.size(), Qt::KeepAspectRatio);
      }
      QRect target(QPoint(0, 0), size);
      target.moveCenter(cell.center());
      p.drawImage(target, image);
    }
    if (slot == selected_) {
      p.setPen(palette().color(QPalette::Highlight));
      // QPainter draws an outline one pixel past the rectangle's width and height, so this frame
      // runs just outside the cell on all four sides.
      p.drawRect(cell.adjusted(-1, -1, 0, 0));
    }
  }
}

void ButtonPreviewStrip::mousePressEvent(QMouseEvent* event) {
  const int slot = SlotAt(event->position().toPoint());
  if (event->button() != Qt::LeftButton || slot < 0) return;
  Select(slot);
  emit buttonClicked(slot);
}

// Qt sends the first press of a double click to mousePressEvent, so the slot is already selected
// here.
void ButtonPreviewStrip::mouseDoubleClickEvent(QMouseEvent* event) {
  const int slot = SlotAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && slot >= 0) emit buttonDoubleClicked(slot);
}

}  // namespace tamo
