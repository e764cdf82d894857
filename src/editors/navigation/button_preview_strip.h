// The row of the eight button previews of the navigation buttons dialog: each button's picture
// centred in a cell of 34 x 36 layout units over the page colour. A click selects a button, a
// double click asks to browse for its picture. A widget of the user interface thread.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <array>

#include "imaging/buttons/button_sets.h"

namespace tamo {

class ButtonPreviewStrip : public QWidget {
  Q_OBJECT

 public:
  ButtonPreviewStrip(QColor page, QWidget* parent = nullptr);

  // A null image shows the page colour alone (no picture, or one that did not decode).
  void SetPreview(int slot, const QImage& image);
  const QImage& preview(int slot) const { return previews_[slot]; }
  int selected() const { return selected_; }
  void Select(int slot);
  // The cell of `slot` in widget coordinates.
  QRect CellRect(int slot) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 signals:
  void buttonClicked(int slot);
  void buttonDoubleClicked(int slot);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  int SlotAt(QPoint p) const;
  QSize CellSize() const;

  QColor page_;
  std::array<QImage, kButtonSlots> previews_;
  int selected_ = -1;
};

}  // namespace tamo
