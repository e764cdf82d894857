// The preview window: one top-level window at a time that shows a picture scaled to fit, never
// enlarged, with black bars, and reports "Tamo Preview - name (WxH), zoom Z%" in its title. It
// is fitted to the picture and the screen when a picture arrives, keeps the picture's aspect
// while the user drags its edges, and closes on Esc. A widget of the user interface thread.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <string>

#include "imaging/photo/photo_loader.h"
#include "ui/rules/preview_fit.h"

namespace tamo {

class PreviewWindow : public QWidget {
  Q_OBJECT

 public:
  // The open preview window, or a new one of width x height client pixels.
  static PreviewWindow* Open(int width, int height);
  // The open one (null when none is open).
  static PreviewWindow* Current();

  // Decodes the file and shows it (upright and in sRGB as `photo` asks) turned by
  // `quarter_turns`: a file whose size cannot be read shows a black 600 x 400 picture; one that
  // fails later empties the window.
  void ShowFile(const std::string& path, int quarter_turns, const PhotoOptions& photo = {});
  // Shows a copy of `image` under `name`.
  void ShowPixels(const QImage& image, const QString& name);

  const QImage& picture() const { return picture_; }
  const QString& name() const { return name_; }
  // The zoom the picture is shown at now.
  int zoom() const;
  // The room a client area may take on this screen.
  QSize ScreenRoom() const;
  // The client rectangle for a user drag of `edge` that proposed `proposed` (global client
  // coordinates): aspect kept, within the picture and the screen, the opposite corner fixed.
  QRect SizingRect(ResizeEdge edge, const QRect& proposed) const;

 signals:
  void closed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  PreviewWindow(int width, int height);
  void FitToPicture();
  void UpdateTitle();

  QImage picture_;
  QString name_;
  QRect last_geometry_;
  bool fitting_ = false;
};

}  // namespace tamo
