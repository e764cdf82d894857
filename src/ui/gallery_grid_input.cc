// The gallery grid's mouse and keyboard: selection clicks, the rubber band, drag and drop of the
// selected pictures (with the navigator switching pages on the way) and the key table.
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include "document/picture_list.h"
#include "ui/gallery_grid.h"
#include "ui/page_navigator.h"
#include "ui/rules/drop_target.h"

namespace tamo {

namespace {

// The drag shows only after the pointer moved and this long after the press.
constexpr qint64 kDragArmMs = 100;

// Main and keypad Enter count as the same key. A key outside the table gives nullopt, and
// HandleKey then leaves the selection alone. Shift has no entry because HandleKey deals with it
// earlier.
std::optional<GridKey> GridKeyOf(int key) {
  switch (key) {
    case Qt::Key_Left:
      return GridKey::kLeft;
    case Qt::Key_Right:
      return GridKey::kRight;
    case Qt::Key_Up:
      return GridKey::kUp;
    case Qt::Key_Down:
      return GridKey::kDown;
    case Qt::Key_Home:
      return GridKey::kHome;
    case Qt::Key_End:
      return GridKey::kEnd;
    case Qt::Key_PageUp:
      return GridKey::kPageUp;
    case Qt::Key_PageDown:
      return GridKey::kPageDown;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return GridKey::kEnter;
    case Qt::Key_Escape:
      return GridKey::kEscape;
    case Qt::Key_Insert:
      return GridKey::kInsert;
    case Qt::Key_Delete:
      return GridKey::kDelete;
    default:
      return std::nullopt;
  }
}

}  // namespace

// Turns a point into a picture list index, or -1 over the navigator strip, outside the cells, or
// on an unfilled cell of the last page. With page start 12 and 15 pictures, cell 2 gives 14, but
// cell 3 gives 15, which is not below the count, so -1.
int GalleryGrid::PictureAt(QPoint pos) const {
  if (!GridArea().contains(pos)) return -1;
  const int cell = geom_.CellAt(pos.x(), pos.y());
  if (cell < 0) return -1;
  const int index = sel_.page_start() + cell;
  return index < sel_.count() ? index : -1;
}

// The band hits what is drawn: the whole frame, or just the thumbnail when frames are off. In the
// second case `cell` must be a valid index into cells_, as it is not checked here.
QRect GalleryGrid::CellRectForBand(int cell) const {
  GridRect r;
  if (frames_) {
    r = geom_.Frame(cell);
  } else {
    const Cell& c = cells_[static_cast<size_t>(cell)];
    r = geom_.Thumbnail(cell, c.preview_width, c.preview_height);
  }
  return QRect(r.x, r.y, r.width, r.height);
}

bool GalleryGrid::InPictureFrame(QPoint pos) const {
  return gallery_type_ != 0 && LargePictureRect().contains(pos);
}

void GalleryGrid::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  // A second button pressed during a gesture is ignored, so the press position and drag state of
  // the running gesture stay intact.
  if (event->button() != Qt::LeftButton || drag_ != Drag::kIdle) return;
  const QPoint pos = event->position().toPoint();
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const int index = PictureAt(pos);
  const int old_page = sel_.page_start();
  const int old_current = sel_.current();
  if (index >= 0) {
    // The selection decides whether this press may begin a drag. Only then is the gesture armed;
    // otherwise the press has had its full effect already.
    if (sel_.Press(index, ctrl, shift)) {
      drag_ = Drag::kArmed;
      press_pos_ = pos;
      press_index_ = index;
      press_time_.start();
    }
    AfterChange(old_page, old_current);
    return;
  }
  // A band starts only on empty table space, not in the picture frame or on the strip.
  if (InPictureFrame(pos) || !GridArea().contains(pos)) return;
  drag_ = Drag::kBand;
  press_pos_ = pos;
  band_ = QRect(pos, QSize(1, 1));
  // The selection at the start of the band is kept for FinishBand to combine with. A selection
  // lying on another page counts as empty, since the band works on the shown page alone.
  band_base_ = sel_.selection_page() == sel_.page_start() ? sel_.selected() : std::vector<int>{};
  update();
}

void GalleryGrid::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  switch (drag_) {
    case Drag::kArmed:
      // Both conditions are tested on each move: a move 60 ms after the press is ignored, one at
      // 120 ms starts the drag. A pointer held still never starts it.
      if (pos != press_pos_ && press_time_.elapsed() >= kDragArmMs) {
        StartDrag();
        // StartDrag creates its windows hidden; this first move places and shows them.
        MoveDrag(pos);
      }
      break;
    case Drag::kDragging:
      MoveDrag(pos);
      break;
    case Drag::kBand:
      // Dragging up or left would give a negative size, so the rectangle is normalized. It is
      // clipped because move events continue outside the grid while the button is down.
      band_ = QRect(press_pos_, pos).normalized().intersected(GridArea());
      update();
      break;
    case Drag::kIdle:
      break;
  }
}

void GalleryGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  const Drag drag = drag_;
  // Reset before the handlers run, so that everything they call or repaint sees the gesture as
  // over. The copy in `drag` picks the handler.
  drag_ = Drag::kIdle;
  switch (drag) {
    case Drag::kArmed:
      // The button came up before a drag began, so this was a click, and the selection finishes it
      // with the pressed index.
      sel_.ReleaseWithoutDrag(press_index_);
      update();
      break;
    case Drag::kDragging:
      Drop(pos, event->modifiers());
      break;
    case Drag::kBand:
      FinishBand(pos, event->modifiers() & Qt::ControlModifier);
      break;
    case Drag::kIdle:
      break;
  }
}

// Builds one floating window per selected picture on the shown page. If the selection lies on
// another page there are no windows, but the drag still runs and can be dropped.
void GalleryGrid::StartDrag() {
  drag_ = Drag::kDragging;
  HideDragWindows();
  if (sel_.selection_page() == sel_.page_start()) {
    for (int index : sel_.selected()) {
      const int n = index - sel_.page_start();
      if (n < 0 || n >= static_cast<int>(cells_.size())) continue;
      const Cell& c = cells_[static_cast<size_t>(n)];
      const GridRect t = geom_.Thumbnail(n, c.preview_width, c.preview_height);
      auto window = std::make_unique<QLabel>(
          nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
      window->setAttribute(Qt::WA_TransparentForMouseEvents);
      // Activating a window would take the focus from the grid, and focusOutEvent would then
      // cancel the drag that has just begun.
      window->setAttribute(Qt::WA_ShowWithoutActivating);
      window->setWindowOpacity(0.75);
      window->setFixedSize(t.width, t.height);
      window->setScaledContents(true);
      if (!c.image.isNull()) {
        window->setPixmap(QPixmap::fromImage(c.image));
      } else {
        window->setStyleSheet("background: #808080");
      }
      // Keeps each thumbnail at its place relative to the pointer. A thumbnail at (120, 80)
      // pressed at (150, 100) has the offset (-30, -20), so with the pointer at (400, 300) its
      // window goes to (370, 280).
      drag_windows_.push_back({std::move(window), QPoint(t.x, t.y) - press_pos_});
    }
  }
}

void GalleryGrid::MoveDrag(QPoint pos) {
  const bool over_grid = GridArea().contains(pos) && rect().contains(pos);
  setCursor(over_grid ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
  for (DragWindow& w : drag_windows_) {
    // Moved before it is shown, so a window coming back over the grid does not flash at its old
    // place.
    w.window->move(mapToGlobal(pos + w.offset));
    w.window->setVisible(over_grid);
  }
  const QRect nav = navigator_->geometry();
  // The navigator expects its own coordinates. Once the pointer leaves it, a stepping that is
  // still running must be ended, or pages would go on changing.
  if (nav.contains(pos)) {
    navigator_->DragHover(pos - nav.topLeft());
  } else if (navigator_->stepping()) {
    navigator_->EndDragHover();
  }
}

void GalleryGrid::HideDragWindows() { drag_windows_.clear(); }

// Ends an armed press or a band as well as a drag, and leaves the selection as it stands. The
// button release that follows finds kIdle and does nothing.
void GalleryGrid::CancelDrag() {
  if (drag_ == Drag::kIdle) return;
  drag_ = Drag::kIdle;
  HideDragWindows();
  navigator_->EndDragHover();
  unsetCursor();
  update();
}

// A popup taking the focus does not end the drag, and an armed press or a band survives any loss
// of focus.
void GalleryGrid::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // Losing the pointer to another window ends a drag without a move.
  if (drag_ == Drag::kDragging && event->reason() != Qt::PopupFocusReason) CancelDrag();
}

void GalleryGrid::Drop(QPoint pos, Qt::KeyboardModifiers modifiers) {
  HideDragWindows();
  navigator_->EndDragHover();
  unsetCursor();
  if (!GridArea().contains(pos) || !rect().contains(pos)) {
    update();
    return;
  }
  const std::optional<DropPoint> point =
      DropPointAt(geom_, pos.x(), pos.y(), sel_.page_start(), sel_.count());
  if (!point) {
    update();
    return;
  }
  const int old_page = sel_.page_start();
  const int old_current = sel_.current();
  // Dropping the block on one of its own pictures moves nothing. Without Shift or Ctrl it acts
  // like a click and leaves that picture as the only selection.
  if (point->on_picture && sel_.IsSelected(point->index)) {
    if (!(modifiers & (Qt::ShiftModifier | Qt::ControlModifier))) sel_.SelectOnly(point->index);
    AfterChange(old_page, old_current);
    return;
  }
  // The list does the reordering itself and reports the result; an empty order means nothing
  // moved, so there is nothing to announce.
  const BlockMovePlan plan = list_.MovePictures(sel_.selected(), *point);
  if (plan.order.empty()) {
    update();
    return;
  }
  std::vector<int> block;
  for (int i = 0; i < plan.block_size; ++i) block.push_back(plan.block_start + i);
  // The moved pictures become the selection, shown where the drop put them.
  const int page = sel_.page_start();
  // The page changes only if the block lies wholly outside it. With 12 per page and page start 12,
  // a block at 22 to 25 still overlaps and the page stays, while one at 24 or one at 9 to 11
  // switches it.
  if (plan.block_start >= page + sel_.per_page() || plan.block_start + plan.block_size <= page) {
    sel_.ShowPage(plan.block_start);
  }
  sel_.SetSelection(block);
  // A move shifts other pictures too, so any cell may now show a different one.
  RedrawAll();
  // -2 is no picture index, so the current picture counts as changed even when its number stayed
  // the same while the picture behind it did not.
  AfterChange(old_page, -2);
  emit workspaceChanged();
  emit sortMarksCleared();
}

void GalleryGrid::FinishBand(QPoint pos, bool ctrl) {
  band_ = QRect(press_pos_, pos).normalized().intersected(GridArea());
  std::vector<GridRect> rects;
  // Only filled cells get a rectangle, so `cells` holds positions on the page, not list indices.
  for (int n = 0; n < sel_.page_end() - sel_.page_start(); ++n) {
    const QRect r = CellRectForBand(n);
    rects.push_back({r.x(), r.y(), r.width(), r.height()});
  }
  const std::vector<int> cells =
      CellsInBand(rects, {band_.x(), band_.y(), band_.width(), band_.height()});
  const int old_current = sel_.current();
  // The signed travel is passed separately because the normalized band no longer tells which way
  // the pointer went.
  sel_.ApplyBand(cells, band_base_, ctrl, pos.x() - press_pos_.x(), pos.y() - press_pos_.y());
  band_ = QRect();
  AfterChange(sel_.page_start(), old_current);
}

void GalleryGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Qt sends this event in place of the second press. With kIdle set, the release after it does
  // nothing.
  drag_ = Drag::kIdle;
  const QPoint pos = event->position().toPoint();
  const int index = PictureAt(pos);
  if (index >= 0) {
    const int old_page = sel_.page_start();
    const int old_current = sel_.current();
    sel_.SelectOnly(index);
    AfterChange(old_page, old_current);
    OpenPreview();
    return;
  }
  // Inside the picture frame, the picture itself opens the preview; the space around it asks for
  // whichever background is in use, image or colour.
  if (InPictureFrame(pos)) {
    if (LargePictureTarget().contains(pos)) {
      OpenPreview();
    } else if (use_frame_image_) {
      emit frameImageRequested();
    } else {
      emit frameColorRequested();
    }
    return;
  }
  if (GridArea().contains(pos)) emit tableColorRequested();
}

void GalleryGrid::HandleKey(QKeyEvent* event) {
  // Shift is the one key whose release matters, so it is handled before releases are dropped.
  if (event->key() == Qt::Key_Shift) {
    if (event->type() == QEvent::KeyPress) {
      sel_.ShiftPressed();
    } else {
      sel_.ShiftReleased();
    }
    return;
  }
  if (event->type() != QEvent::KeyPress) return;
  const std::optional<GridKey> key = GridKeyOf(event->key());
  if (!key) return;
  if (*key == GridKey::kEscape) {
    CancelDrag();
    return;
  }
  // Other keys wait until the gesture ends, so they cannot change the selection or page under it.
  // Escape is tested above because it must work during one.
  if (drag_ != Drag::kIdle) return;
  const int old_page = sel_.page_start();
  const int old_current = sel_.current();
  const GridAction action = sel_.Key(*key);
  // Runs before the action, so that the preview or removal starts from an up-to-date view.
  AfterChange(old_page, old_current);
  switch (action) {
    case GridAction::kPreview:
      OpenPreview();
      break;
    case GridAction::kAddPictures:
      emit addPicturesRequested();
      break;
    case GridAction::kRemoveSelected:
      DeleteSelected();
      break;
    case GridAction::kCancelDrag:
    case GridAction::kNone:
      break;
  }
}

// Repeats of a held Shift are dropped, as it was pressed only once. Other keys may repeat, so a
// held arrow keeps moving.
void GalleryGrid::keyPressEvent(QKeyEvent* event) {
  if (!event->isAutoRepeat() || event->key() != Qt::Key_Shift) HandleKey(event);
}

void GalleryGrid::keyReleaseEvent(QKeyEvent* event) {
  if (!event->isAutoRepeat()) HandleKey(event);
}

}  // namespace tamo
