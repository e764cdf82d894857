// The main window's client area: the window background and the frame lines around the sheet
// area and above the bottom band. Children are placed on it by the main window's layout.
#pragma once

#include <QColor>
#include <QWidget>

namespace tamo {

inline const QColor kMainBackgroundColor{168, 168, 192};
inline const QColor kFrameLightColor{242, 242, 249};
inline const QColor kFrameDarkColor{95, 95, 119};

class ClientFrame : public QWidget {
  Q_OBJECT

 public:
  // `scale`: the display scale of the layout numbers.
  ClientFrame(double scale, QWidget* parent = nullptr);

  // Height of the bottom band (buttons, output folder bar, properties panel).
  int band_height() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double scale_;
};

}  // namespace tamo
