/*
 * The model holds the layout, the current page and the arrow states; this widget feeds it sizes
 * and pointer positions and paints what it answers. Clicks and drag hovering change the page in
 * the model first, then Announce() copies the new page start and emits pageChosen. Relayout(),
 * Refresh() and FollowPageStart() bring changes in from outside and emit nothing, so a listener
 * can call them without setting off another announcement. One timer repeats the steps while a drag
 * rests on an arrow, with `step_down_` as its direction.
 */
#include "ui/page_navigator.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/scale.h"

namespace tamo {

namespace {

const QColor kBarColor{0xA8, 0xA8, 0xC0};
const QColor kCurrentFrame{0x00, 0x00, 0xFF};
const QColor kDisabledFrame{0x7E, 0x73, 0xD5};
const QColor kBorderDark{0x5F, 0x5F, 0x77};
const QColor kBorderLight{0xF2, 0xF2, 0xF9};

QRect ToQRect(const GridRect& r) { return {r.x, r.y, r.width, r.height}; }

// The arrow buttons, drawn for any scale: a raised plate with a triangle; pressed sinks it,
// hot lightens it, disabled greys the triangle.
void PaintArrow(QPainter& p, const QRect& r, bool up, ArrowState state) {
  QColor plate(0xC8, 0xCA, 0xD4);
  if (state == ArrowState::kHot) plate = QColor(0xDD, 0xE1, 0xEE);
  if (state == ArrowState::kPressed) plate = QColor(0xB0, 0xB2, 0xC0);
  p.fillRect(r, plate);
  const bool sunk = state == ArrowState::kPressed;
  p.setPen(sunk ? kBorderDark : Qt::white);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(sunk ? Qt::white : kBorderDark);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
  const QPointF c = QRectF(r).center() + (sunk ? QPointF(1, 1) : QPointF());
  // The triangle scales with the button's height: 16 high gives s = 4, so it is 8 high and 12.8
  // wide.
  const double s = r.height() / 4.0;
  QPainterPath tri;
  if (up) {
    tri.moveTo(c.x() - 1.6 * s, c.y() + s);
    tri.lineTo(c.x() + 1.6 * s, c.y() + s);
    tri.lineTo(c.x(), c.y() - s);
  } else {
    tri.moveTo(c.x() - 1.6 * s, c.y() - s);
    tri.lineTo(c.x() + 1.6 * s, c.y() - s);
    tri.lineTo(c.x(), c.y() + s);
  }
  tri.closeSubpath();
  // Smoothing is on for the slanted triangle only, so the straight bevel lines stay sharp.
  p.setRenderHint(QPainter::Antialiasing, true);
  p.fillPath(tri,
             state == ArrowState::kDisabled ? QColor(0x90, 0x90, 0xA0) : QColor(0x20, 0x20, 0x60));
  p.setRenderHint(QPainter::Antialiasing, false);
}

void PaintPageButton(QPainter& p, const QRect& r) {
  p.fillRect(r, QColor(0xE0, 0xE2, 0xEC));
  p.setPen(Qt::white);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(kBorderDark);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
  // A small page with a folded corner.
  const QRect page(r.center().x() - 6, r.y() + 4, 12, 14);
  p.setPen(QColor(0x60, 0x60, 0x80));
  p.setBrush(Qt::white);
  p.drawRect(page);
  // Without this, the frame that paintEvent() draws around the highlighted button would be filled
  // white over it.
  p.setBrush(Qt::NoBrush);
}

}  // namespace

PageNavigator::PageNavigator(QWidget* parent) : QWidget(parent) {
  setWindowTitle("Navigator bar");
  setAccessibleName("Navigator bar");
  // Move events must arrive with no button held, or the arrows could not light up under the
  // pointer.
  setMouseTracking(true);
  // Qt does not clear the background first; paintEvent() must therefore fill the whole rectangle,
  // and does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  step_timer_.setInterval(200);
  // The false flag marks a step as coming from a drag, which keeps the selection.
  connect(&step_timer_, &QTimer::timeout, this, [this] { Step(step_down_, false); });
  model_.Layout(height(), Spacing(), per_page_, page_start_, count_);
}

int PageNavigator::Spacing() const {
  // 16 vertical dialog units of the dialog font.
  return ScaledUnits(26, UiScale(this));
}

void PageNavigator::Relayout(int per_page, int page_start, int count) {
  per_page_ = per_page;
  page_start_ = page_start;
  count_ = count;
  model_.Layout(height(), Spacing(), per_page_, page_start_, count_);
  update();
}

void PageNavigator::Refresh(int count) {
  count_ = count;
  model_.SetCount(count);
  update();
}

void PageNavigator::FollowPageStart(int page_start) {
  page_start_ = page_start;
  model_.ShowPageStart(page_start);
  update();
}

void PageNavigator::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Takes the page start from the model, so a resize keeps the page it is showing; with no pages
  // it falls back to 0.
  model_.Layout(height(), Spacing(), per_page_, model_.page_count() ? model_.page_start() : 0,
                count_);
}

void PageNavigator::Announce(bool reset_selection) {
  // Stored before the signal goes out, so a slot that calls back into the bar finds the new page
  // start.
  page_start_ = model_.page_start();
  update();
  emit pageChosen(page_start_, reset_selection);
}

void PageNavigator::Step(bool down, bool reset_selection) {
  const bool changed = down ? model_.Next() : model_.Previous();
  if (!changed) {
    // Reached the end: nothing more to step to.
    if (!reset_selection) step_timer_.stop();
    update();
    return;
  }
  Announce(reset_selection);
}

// Arrows never change the page within this call: they start the timer, and the first step follows
// 200 ms later through pageChosen. That is why they return false and only a page button can return
// true.
bool PageNavigator::DragHover(QPoint pos) {
  const int hit = model_.HitTest(pos.x(), pos.y());
  if (hit == kNavigatorUp && model_.up_state() != ArrowState::kDisabled) {
    model_.SetUpState(ArrowState::kHot);
    // Started only when idle or when the direction turns. Restarting on each pointer report would
    // keep pushing the step back while the pointer moves.
    if (!step_timer_.isActive() || step_down_) {
      step_down_ = false;
      step_timer_.start();
    }
    update();
    return false;
  }
  if (hit == kNavigatorDown && model_.down_state() != ArrowState::kDisabled) {
    model_.SetDownState(ArrowState::kHot);
    if (!step_timer_.isActive() || !step_down_) {
      step_down_ = true;
      step_timer_.start();
    }
    update();
    return false;
  }
  // The pointer is on neither usable arrow, so the repetition has to end before a page button is
  // tried.
  EndDragHover();
  if (hit >= 0 && model_.SelectButton(hit)) {
    Announce(false);
    return true;
  }
  return false;
}

void PageNavigator::EndDragHover() {
  step_timer_.stop();
  model_.SetUpState(ArrowState::kNormal);
  model_.SetDownState(ArrowState::kNormal);
  update();
}

// Arrows only arm here and step on release, while a page button acts at once on the press.
void PageNavigator::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !isEnabled()) return;
  const int hit = model_.HitTest(event->position().toPoint().x(), event->position().toPoint().y());
  if (hit == kNavigatorUp && model_.up_state() != ArrowState::kDisabled) {
    press_ = Press::kUp;
    model_.SetUpState(ArrowState::kPressed);
  } else if (hit == kNavigatorDown && model_.down_state() != ArrowState::kDisabled) {
    press_ = Press::kDown;
    model_.SetDownState(ArrowState::kPressed);
  } else if (hit >= 0) {
    press_ = Press::kPage;
    // Announced only if the model reports a change.
    if (model_.SelectButton(hit)) Announce(true);
  }
  update();
}

void PageNavigator::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  const int hit = model_.HitTest(pos.x(), pos.y());
  const Press press = press_;
  // Cleared before Step(), whose signal may run other code that should not find a press still
  // pending.
  press_ = Press::kNone;
  model_.SetUpState(hit == kNavigatorUp ? ArrowState::kHot : ArrowState::kNormal);
  model_.SetDownState(hit == kNavigatorDown ? ArrowState::kHot : ArrowState::kNormal);
  // The button must come up on the arrow it went down on; sliding off before releasing cancels the
  // step.
  if (press == Press::kUp && hit == kNavigatorUp) Step(false, true);
  if (press == Press::kDown && hit == kNavigatorDown) Step(true, true);
  update();
}

void PageNavigator::mouseMoveEvent(QMouseEvent* event) {
  // A held button keeps its pressed look until the release, wherever the pointer goes.
  if (press_ != Press::kNone) return;
  const QPoint pos = event->position().toPoint();
  const int hit = model_.HitTest(pos.x(), pos.y());
  model_.SetUpState(hit == kNavigatorUp ? ArrowState::kHot : ArrowState::kNormal);
  model_.SetDownState(hit == kNavigatorDown ? ArrowState::kHot : ArrowState::kNormal);
  update();
}

void PageNavigator::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  // While a drag is stepping, the hot arrow belongs to it; EndDragHover() resets the arrows later.
  if (step_timer_.isActive()) return;
  model_.SetUpState(ArrowState::kNormal);
  model_.SetDownState(ArrowState::kNormal);
  update();
}

void PageNavigator::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The highlight frame has another colour when the bar is disabled.
  if (event->type() == QEvent::EnabledChange) update();
}

void PageNavigator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kBarColor);
  PaintArrow(p, ToQRect(model_.UpRect()), true, model_.up_state());
  PaintArrow(p, ToQRect(model_.DownRect()), false, model_.down_state());
  p.setPen(Qt::black);
  QFont small = font();
  small.setPixelSize(11);
  p.setFont(small);
  p.drawText(QRect(0, 3, kNavigatorWidth, 16), Qt::AlignHCenter | Qt::AlignTop,
             QString::fromStdString(model_.PageText()));
  // Stops at whichever comes first, the last button that fits or the last page.
  for (int j = 0; j < model_.shown() && model_.first() + j < model_.page_count(); ++j) {
    const QRect r = ToQRect(model_.PageButtonRect(j));
    PaintPageButton(p, r);
    // Pages count from 0 inside and from 1 on screen: with first() at 4, the button at j = 2 shows
    // 7.
    const QString number = QString::number(model_.first() + j + 1);
    const QRect patch(r.x() + 10, r.bottom() - 12, r.width() - 20, 12);
    // Clears a strip for the number, so that no part of the page drawing shows through the digits.
    p.fillRect(patch, QColor(0xE0, 0xE2, 0xEC));
    p.setPen(Qt::black);
    p.drawText(patch, Qt::AlignCenter, number);
    // The highlight is compared with j, so it counts from the first visible button, not from page
    // 0.
    if (j == model_.highlight()) {
      p.setPen(QPen(isEnabled() ? kCurrentFrame : kDisabledFrame, 2));
      // Drawn one pixel outside the button, so the 2 wide frame surrounds it.
      p.drawRect(r.adjusted(-1, -1, 1, 1));
    }
  }
  // Dark on top and left, light on the other two sides, makes the bar look sunk. Drawn last, so
  // nothing painted above covers the edge.
  p.setPen(kBorderDark);
  p.drawLine(0, 0, width() - 1, 0);
  p.drawLine(0, 0, 0, height() - 1);
  p.setPen(kBorderLight);
  p.drawLine(width() - 1, 0, width() - 1, height() - 1);
  p.drawLine(0, height() - 1, width() - 1, height() - 1);
}

}  // namespace tamo
