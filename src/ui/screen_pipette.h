// The pipette of the colour chooser: press and hold it, move the pointer anywhere on the screen
// and `picked` reports the colour of the pixel under the pointer at every move; back over the
// pipette `restored` asks for the colour from before the pick. Normal, hot and pressed looks,
// the hand cursor over it and a cross while picking. A widget of the user interface thread.
#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

namespace tamo {

class ScreenPipette : public QWidget {
  Q_OBJECT

 public:
  explicit ScreenPipette(QWidget* parent = nullptr);

  bool picking() const { return picking_; }
  QSize sizeHint() const override;

  // The colour of the screen pixel at `global` (logical coordinates), if a screen shows it.
  static std::optional<QColor> SampleScreen(QPoint global);

 signals:
  void pickStarted();
  void picked(const QColor& color);
  void restored();
  void pickEnded();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool hot_ = false;
  bool picking_ = false;
};

}  // namespace tamo
