// The preview canvas of the thumbnail settings sheet: shows the preview worker's latest frame
// (the thumbnail centred on the background) and turns mouse actions into the sheet's
// commands. The alpha byte of each frame pixel tells what lies under the mouse (picture, border
// or fill band, background). In Crop mode, when the crop window can move, the cursor over the
// picture shows the move shape of that direction and a left-button drag reports the mouse
// positions so that the sheet can move the window. A widget of the user interface thread.
#pragma once

#include <QImage>
#include <QWidget>
#include <vector>

#include "editors/preview/thumbnail_preview_worker.h"
#include "editors/rules/thumbnail_sheet_rules.h"

namespace tamo {

class ThumbnailPreviewCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit ThumbnailPreviewCanvas(QWidget* parent = nullptr);

  // Shows a frame: its canvas pixels, its hit classes and its crop movement code.
  void ShowFrame(const PreviewFrame& frame);
  bool has_frame() const { return !image_.isNull(); }
  const QImage& image() const { return image_; }
  int crop_move() const { return crop_move_; }
  // The class of the frame pixel at a point of the widget; background outside the frame.
  CanvasHit HitAt(QPoint point) const;
  // Where the frame's top-left pixel is drawn.
  QPoint FrameOrigin() const { return Origin(); }
  // The canvas size the sheet should render for this widget's size (even, at least 300 x 200).
  QSize CanvasSize() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void doubleClicked(tamo::CanvasHit hit);
  void contextMenuAt(QPoint global_position);
  // A crop drag: pressed on the picture while the window can move, then every move, then the
  // release. Positions are widget coordinates.
  void cropDragStarted(QPoint position);
  void cropDragMoved(QPoint position);
  void cropDragFinished(QPoint position);
  void canvasSizeChanged(QSize size);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QPoint Origin() const;  // where the frame's top-left pixel is drawn
  void UpdateCursor(QPoint position);

  QImage image_;                // opaque copy of the frame's canvas
  std::vector<uint8_t> alpha_;  // the frame's alpha bytes, rows from the top
  int crop_move_ = 0;
  bool dragging_ = false;
};

}  // namespace tamo
