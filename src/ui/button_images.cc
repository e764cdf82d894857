/*
 * Paints button states into fresh transparent images that carry the device pixel ratio, so the
 * drawing code works in logical pixels. The text and folder buttons first let DrawFace paint fill
 * and frame, then place their content at the offset it returns, which makes a pressed button's
 * content move. Owner images skip the face and are just stretched to the size.
 */
#include "ui/button_images.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/app_colors.h"

namespace tamo {

namespace {

QImage NewImage(QSize size, qreal dpr) {
  // Rounded up so that fractional scales lose no edge: 75 logical pixels at 1.25 need 93.75, so
  // 94. The minimum of 1 keeps an empty size from giving a null image, which could not be painted
  // on.
  QImage image(QSize(std::max(1, int(std::ceil(size.width() * dpr))),
                     std::max(1, int(std::ceil(size.height() * dpr)))),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  return image;
}

// Raised frame: light top and left, dark bottom and right, an inner shade bottom and right.
void DrawRaisedLines(QPainter& p, int w, int h) {
  p.fillRect(0, 0, w, 1, Qt::white);
  p.fillRect(0, 0, 1, h, Qt::white);
  // Dark lines go over the white ones, so the top right and bottom left corners end up dark.
  p.fillRect(0, h - 1, w, 1, kFrameShadowColor);
  p.fillRect(w - 1, 0, 1, h, kFrameShadowColor);
  p.fillRect(1, h - 2, w - 2, 1, kFrameInnerColor);
  p.fillRect(w - 2, 1, 1, h - 2, kFrameInnerColor);
}

void DrawRect(QPainter& p, QRect r, const QColor& c) {
  p.fillRect(r.left(), r.top(), r.width(), 1, c);
  p.fillRect(r.left(), r.bottom(), r.width(), 1, c);
  p.fillRect(r.left(), r.top(), 1, r.height(), c);
  // Four filled strips keep the frame inside `r`, because right() and bottom() are the last pixels
  // within it. A cosmetic-pen drawRect would reach one pixel further.
  p.fillRect(r.right(), r.top(), 1, r.height(), c);
}

// Fill and frame of one state; returns the offset of the content (1 when pressed).
int DrawFace(QPainter& p, ButtonVisual state, QSize size) {
  const int w = size.width();
  const int h = size.height();
  const bool lit = state == ButtonVisual::kPressed || state == ButtonVisual::kHot;
  p.fillRect(0, 0, w, h, lit ? kHotFillColor : kPanelColor);
  // Too small for a two-pixel frame on both sides; the fill alone remains and the content is not
  // shifted.
  if (w < 4 || h < 4) return 0;
  switch (state) {
    case ButtonVisual::kPressed:
    case ButtonVisual::kDisabledSelected:
      DrawRect(p, QRect(0, 0, w, h), Qt::black);
      DrawRect(p, QRect(1, 1, w - 2, h - 2), kFrameInnerColor);
      return 1;
    case ButtonVisual::kHot:
      DrawRect(p, QRect(0, 0, w, h), Qt::black);
      p.save();
      // The raised frame moves one pixel in, inside the black one; restore puts the origin back
      // for the content drawn later.
      p.translate(1, 1);
      DrawRaisedLines(p, w - 2, h - 2);
      p.restore();
      return 0;
    case ButtonVisual::kNormal:
    case ButtonVisual::kDisabled:
      DrawRaisedLines(p, w, h);
      return 0;
  }
  return 0;
}

bool IsDisabled(ButtonVisual s) {
  return s == ButtonVisual::kDisabled || s == ButtonVisual::kDisabledSelected;
}

}  // namespace

QImage RenderTextButtonImage(ButtonVisual state, QSize size, qreal dpr, const QString& text,
                             const QFont& font) {
  QImage image = NewImage(size, dpr);
  QPainter p(&image);
  const int shift = DrawFace(p, state, size);
  p.setFont(font);
  const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
  const QRect area(shift, shift, size.width(), size.height());
  if (IsDisabled(state)) {
    p.setPen(Qt::white);
    // Embossing: a white copy one pixel down and right, then the grey text over it.
    p.drawText(area.translated(1, 1), flags, text);
    p.setPen(kEmbossColor);
  } else {
    p.setPen(Qt::black);
  }
  p.drawText(area, flags, text);
  return image;
}

QImage RenderOwnerImage(const QImage* images, ButtonVisual state, QSize size, qreal dpr) {
  int index = static_cast<int>(state);
  // The two tests run in this order so that a missing image 4 can fall through to 3 and then to 0.
  // `images` must reach at least to the state's own index. If the final choice is null too, the
  // result is a transparent image of the right size.
  if (index == 4 && images[4].isNull()) index = 3;
  if (index == 3 && images[3].isNull()) index = 0;
  QImage image = NewImage(size, dpr);
  if (images[index].isNull()) return image;
  QPainter p(&image);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRect(QPoint(0, 0), size), images[index]);
  return image;
}

QImage RenderFolderButtonImage(ButtonVisual state, QSize size, qreal dpr) {
  QImage image = NewImage(size, dpr);
  QPainter p(&image);
  const int shift = DrawFace(p, state, size);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal w = size.width();
  const qreal h = size.height();
  // Folder body with a tab, centred, about two thirds of the button.
  const QRectF body(w * 0.2 + shift, h * 0.34 + shift, w * 0.6, h * 0.42);
  QPainterPath tab;
  tab.moveTo(body.left(), body.top());
  tab.lineTo(body.left(), body.top() - h * 0.1);
  tab.lineTo(body.left() + body.width() * 0.4, body.top() - h * 0.1);
  tab.lineTo(body.left() + body.width() * 0.5, body.top());
  tab.closeSubpath();
  const bool disabled = IsDisabled(state);
  const QColor fill = disabled ? kPanelColor.darker(110) : QColor(0xE8, 0xC0, 0x50);
  const QColor line = disabled ? kEmbossColor : QColor(0x70, 0x50, 0x10);
  p.setPen(QPen(line, 1.0));
  p.setBrush(fill.darker(115));
  p.drawPath(tab);
  p.setBrush(fill);
  p.drawRoundedRect(body, 1.5, 1.5);
  return image;
}

}  // namespace tamo
