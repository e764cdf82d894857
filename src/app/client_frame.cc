#include "app/client_frame.h"

#include <QPainter>

#include "ui/scale.h"

namespace tamo {

ClientFrame::ClientFrame(double scale, QWidget* parent) : QWidget(parent), scale_(scale) {
  setAutoFillBackground(false);
}

int ClientFrame::band_height() const { return ScaledUnits(130, scale_); }

void ClientFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int w = width(), h = height();
  const int band_top = h - band_height();
  p.fillRect(rect(), kMainBackgroundColor);
  const int top = ScaledUnits(28, scale_);
  const int tabs_end = ScaledUnits(485, scale_);
  QPen light(kFrameLightColor, 2);
  QPen dark(kFrameDarkColor, 2);
  // Light above the sheet area, from the end of the sheet buttons, and down its left side;
  // dark down its right side and along its bottom.
  p.setPen(light);
  p.drawLine(tabs_end, top, w - 4, top);
  p.drawLine(4, band_top, 4, top);
  p.setPen(dark);
  p.drawLine(w - 4, top + 1, w - 4, band_top + 1);
  p.drawLine(w - 4, band_top + 1, 4, band_top + 1);
  p.fillRect(QRect(w - 3, 0, 3, h), kMainBackgroundColor);
}

}  // namespace tamo
