// A speech-balloon hint: a rounded rectangle (corner radius 12) with a pointer triangle and a
// close box at its top right. A click in the close box hides it and emits `closedByUser` with
// which balloon it was (1 the "add pictures" balloon, 0 the "build" balloon); any click gives
// the focus back to the parent window. Sizes are for 96 dpi, scaled by the display. A widget of
// the user interface thread, a child of the window it points into.
#pragma once

#include <QPainterPath>
#include <QString>
#include <QWidget>

namespace tamo {

enum class BalloonKind {
  kAddPictures,  // 132 x 68, points down at the Add Pictures button
  kBuild,        // 190 x 55, points down at the Build button
};

class BalloonTip : public QWidget {
  Q_OBJECT

 public:
  BalloonTip(BalloonKind kind, QWidget* parent);

  BalloonKind kind() const { return kind_; }
  // The close box in the balloon's own coordinates.
  QRect CloseBox() const;
  // The point of the pointer triangle in the balloon's own coordinates.
  QPoint PointerTip() const;

 signals:
  void closedByUser(int which);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QPainterPath Outline() const;
  int S(int v) const;

  BalloonKind kind_;
  QString text_;
  double scale_;
};

}  // namespace tamo
