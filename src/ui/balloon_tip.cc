/*
 * Draws a tip balloon and handles clicks on it. The kind given at construction fixes the text, the
 * size, the close box and the pointer position, with 96 dpi units passing through S for the
 * display scale. Outline is shared by painting and mouse handling, so the clickable shape matches
 * the drawn one, and CloseBox likewise serves both.
 */
#include "ui/balloon_tip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/scale.h"

namespace tamo {

namespace {

constexpr int kRadius = 12;
constexpr int kPointerHeight = 14;

}  // namespace

BalloonTip::BalloonTip(BalloonKind kind, QWidget* parent)
    : QWidget(parent), kind_(kind), scale_(UiScale(parent)) {
  text_ = kind == BalloonKind::kAddPictures ? tr("Start here: add\nyour pictures")
                                            : tr("Pictures are in.\nNow build your gallery!");
  setAccessibleName(text_);
  setAccessibleDescription(tr("Tip; click the close box to dismiss it"));
  setFocusPolicy(Qt::NoFocus);
  if (kind == BalloonKind::kAddPictures) {
    resize(S(132), S(68));
  } else {
    resize(S(190), S(55));
  }
}

int BalloonTip::S(int v) const { return ScaledUnits(v, scale_); }

QRect BalloonTip::CloseBox() const {
  const int left = kind_ == BalloonKind::kAddPictures ? 107 : 165;
  // QRect built from two corner points includes both, so at scale 1 the box is 16 x 16. It ends 10
  // units before the balloon's right edge: 107 + 15 = 122 of 132, and 180 of 190.
  return QRect(QPoint(S(left), S(7)), QPoint(S(left + 15), S(22)));
}

QPoint BalloonTip::PointerTip() const {
  // Both balloons sit above their button: the add tip 95 pixels left of it, the build tip 5.
  return kind_ == BalloonKind::kAddPictures ? QPoint(S(110), height()) : QPoint(S(20), height());
}

QPainterPath BalloonTip::Outline() const {
  const qreal body_h = height() - S(kPointerHeight) - 0.5;
  QPainterPath body;
  body.addRoundedRect(QRectF(0.5, 0.5, width() - 1.0, body_h), S(kRadius), S(kRadius));
  const QPoint tip = PointerTip();
  QPainterPath pointer;
  // The pointer starts slightly inside the body so the two shapes overlap; united then gives one
  // outline with no line across the pointer's base.
  const qreal base_y = body_h - 1;
  pointer.moveTo(tip.x() - S(10), base_y);
  pointer.lineTo(tip.x() + S(4), base_y);
  pointer.lineTo(tip.x(), height() - 0.5);
  pointer.closeSubpath();
  return body.united(pointer);
}

void BalloonTip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
  p.setBrush(QColor(0xFF, 0xFF, 0xE1));
  p.drawPath(Outline());
  // Close box with its cross.
  const QRect box = CloseBox();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setBrush(Qt::NoBrush);
  p.setPen(QColor(0x78, 0x88, 0x9B));
  p.drawRect(box.adjusted(0, 0, -1, -1));
  p.setPen(QPen(Qt::black, 1.5));
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF cross = QRectF(box).adjusted(4, 4, -5, -5);
  p.drawLine(cross.topLeft(), cross.bottomRight());
  p.drawLine(cross.topRight(), cross.bottomLeft());
  // Text left of the close box.
  p.setPen(Qt::black);
  QFont f = font();
  f.setPointSizeF(f.pointSizeF() * 0.95);
  p.setFont(f);
  // For the add balloon at scale 1 the width is 107 - 12 = 95, so the text runs from 10 to 105 and
  // stops 2 units short of the close box.
  const QRect text_area(S(10), S(6), box.left() - S(12), height() - S(kPointerHeight) - S(10));
  p.drawText(text_area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text_);
}

void BalloonTip::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // The widget is a rectangle but the balloon is not: a press beside the pointer or outside a
  // rounded corner is ignored, which lets Qt offer it to the parent.
  if (!Outline().contains(at)) {
    event->ignore();
    return;
  }
  if (parentWidget()) parentWidget()->setFocus(Qt::MouseFocusReason);
  if (event->button() == Qt::LeftButton && CloseBox().contains(at)) {
    // Hidden before the signal, so receivers already find the balloon gone.
    hide();
    emit closedByUser(kind_ == BalloonKind::kAddPictures ? 1 : 0);
  }
}

}  // namespace tamo
