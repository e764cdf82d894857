// The preview area of the image settings sheet: the full-size image (or its JPEG round trip)
// centred on the image page's background — white, the background colour, or the background
// image tiled at the preview's zoom — inside the page's border. Reports double-clicks and
// right clicks with what they hit. It only paints pictures it is given; it decodes nothing
// but the background image. A widget of the user interface thread.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "editors/image_sheet/rules/preview_layout.h"

namespace tamo {

struct PreviewLook {
  bool image_pages = true;
  bool use_background_color = true;
  uint32_t background_color = 0xFFFFFF;  // 0x00BBGGRR
  bool use_background_image = false;
  bool draw_border = true;
  int border_width = 1;
  uint32_t border_color = 0xFFFFFF;
};

class ImageSheetPreview : public QWidget {
  Q_OBJECT

 public:
  explicit ImageSheetPreview(QWidget* parent = nullptr);

  // The picture to show and the size it stands for (the full-size image's).
  void SetPicture(const QImage& picture, Size result);
  void SetLook(const PreviewLook& look, const ImageSettings& settings, bool resize_small);
  // The background image (null: none loaded).
  void SetBackgroundImage(const QImage& image);
  const QImage& background_image() const { return background_image_; }
  const PreviewLayout& layout() const { return layout_; }
  Size result() const { return result_; }

  QSize sizeHint() const override { return {350, 280}; }
  QSize minimumSizeHint() const override { return {350, 280}; }

 signals:
  void doubleClicked(PreviewHit hit);
  void contextMenuAt(PreviewHit hit, QPoint global);
  void layoutChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void Relayout();
  const QPixmap& TiledBackground();

  QImage picture_;
  Size result_;
  PreviewLook look_;
  ImageSettings settings_{};
  bool resize_small_ = false;
  PreviewLayout layout_;
  QImage background_image_;
  QPixmap tiled_;  // kept while the area's size and the zoom stay
  QSize tiled_size_;
  int tiled_zoom_ = -1;
};

}  // namespace tamo
