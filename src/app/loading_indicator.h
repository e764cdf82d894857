// The picture loading status beside the Build button: a small animation that runs while the
// picture loader makes first loads and shows its first frame otherwise.
#pragma once

#include <QTimer>
#include <QWidget>

namespace tamo {

class LoadingIndicator : public QWidget {
  Q_OBJECT

 public:
  explicit LoadingIndicator(QWidget* parent = nullptr);

  void Start();
  // Stops and shows the first frame.
  void Stop();
  bool running() const { return timer_.isActive(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTimer timer_;
  int frame_ = 0;
};

}  // namespace tamo
