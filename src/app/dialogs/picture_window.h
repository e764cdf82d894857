// A plain window that shows one picture file scaled to fit three quarters of the screen, for
// "View picture" of Add Pictures. One at a time: a second picture replaces the first in the
// same window. The picture is decoded on a thread of its own. User interface thread.
#pragma once

#include <QLabel>
#include <QPointer>
#include <memory>
#include <string>

#include "app/dialogs/fitted_picture.h"

namespace tamo {

class PreviewWorker;

class PictureWindow : public QLabel {
  Q_OBJECT

 public:
  // The open window, or a new one; never owned by a dialog, so it outlives the dialog.
  static PictureWindow* Open();
  static PictureWindow* Current();
  ~PictureWindow() override;

  // Shows `path`; `failed` follows when it cannot be decoded.
  void ShowFile(const std::string& path);
  // The size of the picture shown (0 x 0 while none).
  QSize picture_size() const { return picture_size_; }

 signals:
  void shown();
  void failed(const QString& path);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  PictureWindow();
  void Show(uint64_t request, const FittedPicture& picture);

  std::unique_ptr<PreviewWorker> worker_;
  std::string path_;
  QSize picture_size_;
};

}  // namespace tamo
