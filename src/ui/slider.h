// The value slider of the editors: a track that behaves like a scroll bar, with a draggable
// thumb (SliderThumb), keys, track clicks and an optional selection mark, drawn from images the
// owner supplies (a factory look without them). Every change is reported by `scrolled` with the
// scroll code and the position. The arithmetic is SliderModel's. A widget of the user interface
// thread.
#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <memory>

#include "ui/rules/slider_model.h"

namespace tamo {

class SliderThumb;

class Slider : public QWidget {
  Q_OBJECT

 public:
  explicit Slider(Qt::Orientation orientation, QWidget* parent = nullptr);
  ~Slider() override;

  Qt::Orientation orientation() const { return orientation_; }
  const SliderModel& model() const { return model_; }
  int position() const { return model_.position(); }
  SliderThumb* thumb() const { return thumb_.get(); }

  // The thumb's size (logical pixels), an optional outline in its own coordinates, and its
  // enabled and disabled images.
  void SetThumb(QSize size, const QRegion& outline, const QImage& enabled, const QImage& disabled);
  // Track images for the enabled and disabled look.
  void SetTrackImages(const QImage& enabled, const QImage& disabled);
  // Applies the values the mask names (see SliderModel); false when refused.
  bool SetScrollInfo(const ScrollInfo& info, bool redraw = true);
  // Returns the old position; while the thumb is dragged, the current one (refused); 0 for a
  // position outside the range.
  int SetPosition(int position, bool redraw = true);
  // Marks start..end on the track; (-1, -1) removes the mark.
  void SetSelection(int start, int end);

  QSize sizeHint() const override;

  // Called by the thumb.
  void BeginThumbDrag();
  void DragThumbTo(int offset);
  void DropThumb();

 signals:
  void scrolled(int code, int position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  bool horizontal() const { return orientation_ == Qt::Horizontal; }
  int TrackLength() const;
  int ThumbLength() const;
  int Travel() const;
  int OffsetOf(int position) const;
  void PlaceThumb(int offset);
  void PlaceThumbAtPosition();
  void Report(ScrollCode code, int position);
  void Drop(int offset);

  Qt::Orientation orientation_;
  SliderModel model_;
  std::unique_ptr<SliderThumb> thumb_;
  QImage track_enabled_;
  QImage track_disabled_;
  int drag_position_ = 0;
};

}  // namespace tamo
