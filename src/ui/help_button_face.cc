/*
 * Paints the whole button face into an image: background, then ring, then question mark, with the
 * state choosing the colours and a shift.
 */
#include "ui/help_button_face.h"

#include <QPainter>

#include "ui/app_colors.h"

namespace tamo {

void ApplySheetPalette(QWidget* widget) { ApplyPanelPalette(widget); }

QImage PaintHelpButtonFace(ButtonVisual state, QSize size, qreal dpr) {
  // `size` is in logical pixels: 20 x 20 at a ratio of 2 makes a 40 x 40 image, still painted in
  // 20 x 20 coordinates.
  QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  const bool lit = state == ButtonVisual::kHot || state == ButtonVisual::kPressed;
  image.fill(lit ? kHotFillColor : kPanelColor);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  // The inset leaves room for the outer half of the 1.5 wide pen.
  const QRectF r(1.5, 1.5, size.width() - 3, size.height() - 3);
  const bool disabled =
      state == ButtonVisual::kDisabled || state == ButtonVisual::kDisabledSelected;
  p.setPen(QPen(disabled ? kEmbossColor : kFrameInnerColor, 1.5));
  p.setBrush(Qt::white);
  p.drawEllipse(r);
  QFont f;
  f.setBold(true);
  // Two thirds of the height, 16 for 24, but never below 6.
  f.setPixelSize(std::max(size.height() * 2 / 3, 6));
  p.setFont(f);
  p.setPen(disabled ? kEmbossColor : QColor(0x20, 0x30, 0x90));
  p.drawText(r.translated(state == ButtonVisual::kPressed ? 1 : 0, 0), Qt::AlignCenter, "?");
  return image;
}

}  // namespace tamo
