// The draggable knob of a Slider, a child of it: drawn from its enabled or disabled image, with an
// optional outline that makes it non-rectangular. It hands the pointer's moves to its slider,
// which does the arithmetic. A widget of the user interface thread.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

namespace tamo {

class Slider;

class SliderThumb : public QWidget {
  Q_OBJECT

 public:
  explicit SliderThumb(Slider* slider);

  // Images for the enabled and disabled look; null images give the factory knob.
  void SetImages(const QImage& enabled, const QImage& disabled);
  bool dragging() const { return dragging_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  Slider* slider_;
  QImage enabled_;
  QImage disabled_;
  QPoint drag_start_;  // global pointer position at button down
  QPoint thumb_start_;
  bool dragging_ = false;
};

}  // namespace tamo
