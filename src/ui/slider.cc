/*
 * Connects the slider arithmetic to Qt input and painting. A track click, a key or a thumb drag
 * becomes a model position, the thumb is moved to match, and `scrolled` tells the owner. A drag
 * runs BeginThumbDrag, any number of DragThumbTo calls, then DropThumb; only the last stores the
 * position in the model. Until a range is set the thumb stays hidden and the track takes its
 * disabled look.
 */
#include "ui/slider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <optional>

#include "ui/accessibility.h"
#include "ui/app_colors.h"
#include "ui/slider_thumb.h"

namespace tamo {

namespace {

std::optional<SliderKey> KeyOf(int key) {
  switch (key) {
    case Qt::Key_PageUp:
      return SliderKey::kPageUp;
    case Qt::Key_PageDown:
      return SliderKey::kPageDown;
    case Qt::Key_Home:
      return SliderKey::kHome;
    case Qt::Key_End:
      return SliderKey::kEnd;
    case Qt::Key_Left:
      return SliderKey::kLeft;
    case Qt::Key_Right:
      return SliderKey::kRight;
    case Qt::Key_Up:
      return SliderKey::kUp;
    case Qt::Key_Down:
      return SliderKey::kDown;
    default:
      return std::nullopt;
  }
}

}  // namespace

// The thumb must have its size before sizeHint is used, because the slider's thickness derives
// from it: a horizontal one starts at 150 by 24.
Slider::Slider(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation), thumb_(std::make_unique<SliderThumb>(this)) {
  InstallAccessibility();
  setFocusPolicy(Qt::StrongFocus);
  thumb_->resize(horizontal() ? QSize(11, 20) : QSize(20, 11));
  thumb_->hide();
  resize(sizeHint());
}

// Defined here, where SliderThumb is a complete type, as unique_ptr needs that to delete it. The
// member goes before the QWidget base, so the thumb has left the child list by then and is not
// deleted twice.
Slider::~Slider() = default;

QSize Slider::sizeHint() const {
  return horizontal() ? QSize(150, thumb_->height() + 4) : QSize(thumb_->width() + 4, 150);
}

void Slider::SetThumb(QSize size, const QRegion& outline, const QImage& enabled,
                      const QImage& disabled) {
  thumb_->resize(size);
  if (outline.isEmpty()) {
    thumb_->clearMask();
  } else {
    thumb_->setMask(outline);
  }
  thumb_->SetImages(enabled, disabled);
  PlaceThumbAtPosition();
}

void Slider::SetTrackImages(const QImage& enabled, const QImage& disabled) {
  track_enabled_ = enabled;
  track_disabled_ = disabled;
  update();
}

bool Slider::SetScrollInfo(const ScrollInfo& info, bool redraw) {
  if (!model_.SetScrollInfo(info)) return false;
  // Without `redraw` the model changes but the thumb keeps its old place until a later call or a
  // resize moves it.
  if (redraw) {
    PlaceThumbAtPosition();
    update();
  }
  return true;
}

int Slider::SetPosition(int position, bool redraw) {
  // DropThumb will store drag_position_, so a position set during the drag would be lost. This
  // method emits no signal, so a handler of `scrolled` can call it without looping.
  if (thumb_->dragging()) return model_.position();
  if (model_.empty() || position < model_.minimum() || position > model_.last_position()) {
    return 0;
  }
  const int old = model_.SetPosition(position);
  if (redraw) PlaceThumbAtPosition();
  return old;
}

void Slider::SetSelection(int start, int end) {
  model_.SetSelection(start, end);
  update();
}

int Slider::TrackLength() const { return horizontal() ? width() : height(); }
int Slider::ThumbLength() const { return horizontal() ? thumb_->width() : thumb_->height(); }
int Slider::Travel() const { return std::max(0, TrackLength() - ThumbLength()); }
int Slider::OffsetOf(int position) const {
  // Clamping works on a copy; painting a selection mark must not move the real position.
  SliderModel m = model_;
  m.SetPositionClamped(position);
  return m.ThumbOffset(Travel());
}

void Slider::PlaceThumb(int offset) {
  if (horizontal()) {
    thumb_->move(offset, (height() - thumb_->height()) / 2);
  } else {
    thumb_->move((width() - thumb_->width()) / 2, offset);
  }
}

void Slider::PlaceThumbAtPosition() {
  if (model_.empty()) {
    thumb_->hide();
    return;
  }
  PlaceThumb(model_.ThumbOffset(Travel()));
  thumb_->show();
}

void Slider::Report(ScrollCode code, int position) {
  emit scrolled(static_cast<int>(code), position);
}

void Slider::BeginThumbDrag() {
  setFocus(Qt::MouseFocusReason);
  // A press and release without a move then drops the thumb where it was.
  drag_position_ = model_.position();
}

void Slider::DragThumbTo(int offset) {
  const int travel = Travel();
  offset = std::clamp(offset, 0, travel);
  // The thumb follows the pointer exactly while the position is rounded. With range 0..10, extent
  // 1 and travel 139, offset 50 reports position 4; on the drop the thumb settles at 55. During
  // tracking position() still returns the old value.
  drag_position_ = model_.PositionForOffset(offset, travel);
  PlaceThumb(offset);
  Report(ScrollCode::kThumbTrack, drag_position_);
}

void Slider::DropThumb() {
  // Stored before reporting, so a handler that reads position() sees the dropped value.
  model_.SetPositionClamped(drag_position_);
  PlaceThumbAtPosition();
  Report(ScrollCode::kThumbPosition, model_.position());
  Report(ScrollCode::kEndScroll, model_.position());
}

void Slider::Drop(int offset) {
  drag_position_ = model_.PositionForOffset(offset, Travel());
  DropThumb();
}

void Slider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || model_.empty()) return QWidget::mousePressEvent(event);
  setFocus(Qt::MouseFocusReason);
  const QPoint at = event->position().toPoint();
  // Presses on the thumb go to the thumb itself. For an 11-pixel thumb at 50, a click at 20 gives
  // offset 20 and one at 100 gives 89. A click beside the thumb, across the axis, counts as after
  // it.
  const int click = horizontal() ? at.x() : at.y();
  const int thumb_start = horizontal() ? thumb_->x() : thumb_->y();
  // Before the thumb it begins at the click, after it it ends there.
  Drop(click < thumb_start ? click : click - ThumbLength());
}

void Slider::keyPressEvent(QKeyEvent* event) {
  const std::optional<SliderKey> key = KeyOf(event->key());
  if (!key || model_.empty()) return QWidget::keyPressEvent(event);
  // The key is swallowed during a drag, so the model and the dragged thumb cannot diverge.
  if (thumb_->dragging()) return;
  if (const std::optional<ScrollCode> code = model_.Step(ScrollCodeForKey(*key))) {
    PlaceThumbAtPosition();
    Report(*code, model_.position());
  }
}

void Slider::keyReleaseEvent(QKeyEvent* event) {
  const std::optional<SliderKey> key = KeyOf(event->key());
  // A held key can produce repeated releases; only the real one may end the scroll.
  if (!key || event->isAutoRepeat()) return QWidget::keyReleaseEvent(event);
  if (KeyReleaseEndsScroll(*key, horizontal())) Report(ScrollCode::kEndScroll, model_.position());
}

void Slider::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    // Disabling the thumb explicitly means it does not come back with its parent, so the same call
    // must enable it again.
    thumb_->setEnabled(isEnabled());
    update();
  }
  QWidget::changeEvent(event);
}

void Slider::resizeEvent(QResizeEvent* event) {
  // The offset depends on the travel, which has just changed with the size.
  PlaceThumbAtPosition();
  QWidget::resizeEvent(event);
}

void Slider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const bool enabled = isEnabled() && !model_.empty();
  const QImage& track = enabled ? track_enabled_ : track_disabled_;
  if (!track.isNull()) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), track);
  } else {
    // Factory track: a sunken groove along the centre line.
    p.fillRect(rect(), kPanelColor);
    // The groove is inset by half a thumb at each end, so it covers the path of the thumb's
    // centre.
    const int half = ThumbLength() / 2;
    const QRect groove = horizontal() ? QRect(half, height() / 2 - 2, width() - 2 * half, 4)
                                      : QRect(width() / 2 - 2, half, 4, height() - 2 * half);
    p.fillRect(groove, enabled ? kEditColor : kPanelColor);
    p.setPen(kFrameShadowColor);
    p.drawLine(groove.topLeft(), horizontal() ? groove.topRight() : groove.bottomLeft());
    p.setPen(Qt::white);
    p.drawLine(horizontal() ? groove.bottomLeft() : groove.topRight(), groove.bottomRight());
  }
  if (model_.has_selection() && !model_.empty()) {
    // Two 2-pixel bars on both sides of the centre line, from the start to the end mark.
    const int half = ThumbLength() / 2;
    // An offset marks the thumb's leading edge; adding half its length puts the mark under its
    // centre. The marks may come in either order, and equal ones still draw one pixel.
    const int a = OffsetOf(model_.selection_start()) + half;
    const int b = OffsetOf(model_.selection_end()) + half;
    const int lo = std::min(a, b);
    const int len = std::max(1, std::abs(b - a));
    const QColor bar = enabled ? QColor(Qt::black) : kEmbossColor;
    if (horizontal()) {
      const int cy = height() / 2;
      p.fillRect(lo, cy - 5, len, 2, bar);
      p.fillRect(lo, cy + 3, len, 2, bar);
    } else {
      const int cx = width() / 2;
      p.fillRect(cx - 5, lo, 2, len, bar);
      p.fillRect(cx + 3, lo, 2, len, bar);
    }
  }
}

}  // namespace tamo
