// The title window shown while the program starts: a borderless picture with the program's
// name, centred on the screen, closed once the main window is up.
#pragma once

#include <QWidget>

namespace tamo {

class TitleWindow : public QWidget {
  Q_OBJECT

 public:
  explicit TitleWindow(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tamo
