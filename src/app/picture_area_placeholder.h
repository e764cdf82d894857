// Stands in for the gallery editor until it exists: shows the gallery's pictures as a grid of
// their previews with their file names, as many as fit, and the count. It only reads the
// picture list (under its lock); the picture loader sees the whole list as visible.
#pragma once

#include <QWidget>

#include "document/picture_list.h"

namespace tamo {

class PictureAreaPlaceholder : public QWidget {
  Q_OBJECT

 public:
  PictureAreaPlaceholder(PictureList& pictures, double scale, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PictureList& pictures_;
  double scale_;
};

}  // namespace tamo
