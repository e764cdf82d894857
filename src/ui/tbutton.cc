/*
 * Routes mouse, keyboard, hover and shortcut input into a logic object, lets Apply carry out the
 * effects it returns, and paints the look that object reports. The pictures come from a
 * replaceable painter callback; Image keeps one pixmap per look, valid for a single size and
 * device pixel ratio. Changes to the drawing go through Invalidate, which drops those pixmaps,
 * while a mere change of look needs only update(). Radio members reach each other through previous
 * and next links, so the links have to be set before a selection can clear the others.
 */
#include "ui/tbutton.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyleOptionFocusRect>
#include <memory>
#include <utility>

#include "ui/accessibility.h"
#include "ui/rules/control_geometry.h"

namespace tamo {

TButton::TButton(const QString& text, int command_id, ButtonKind kind, QWidget* parent)
    : QWidget(parent), logic_(kind) {
  Init(command_id);
  SetText(text);
  // sizeHint() measures text_, so the text has to be set first; with an empty text it would just
  // return the current size.
  resize(sizeHint());
}

TButton::TButton(const std::array<QImage, 5>& images, int command_id, ButtonKind kind, double sx,
                 double sy, bool no_scaling, QWidget* parent)
    : QWidget(parent), logic_(kind), images_(images) {
  Init(command_id);
  // A null first image still gives a 16 by 16 base size. An image 64 pixels wide with a device
  // pixel ratio of 2 counts as 32 logical pixels.
  const QSize first =
      images_[0].isNull() ? QSize(16, 16) : images_[0].deviceIndependentSize().toSize();
  const Size2 s = ScaledButtonSize({first.width(), first.height()}, sx, sy, no_scaling);
  // The callback reads images_ at each call, so SetStateImage needs only to drop the cached
  // pixmaps.
  painter_ = [this](ButtonVisual state, QSize size, qreal dpr) {
    return RenderOwnerImage(images_.data(), state, size, dpr);
  };
  resize(s.width, s.height);
}

TButton::TButton(ButtonPainter painter, QSize size, int command_id, ButtonKind kind,
                 QWidget* parent)
    : QWidget(parent), logic_(kind), painter_(std::move(painter)) {
  Init(command_id);
  resize(size);
}

void TButton::Init(int command_id) {
  InstallAccessibility();
  command_id_ = command_id;
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  UpdateCursor();
}

void TButton::SetText(const QString& text) {
  text_ = text;
  QString plain = text;
  plain.remove(QLatin1Char('&'));
  setAccessibleName(plain.isEmpty() ? tip_ : plain);
  // Replaces whatever painter was set before. It reads text_ and font() when it runs, so a font
  // change needs no new painter.
  painter_ = [this](ButtonVisual state, QSize size, qreal dpr) {
    return RenderTextButtonImage(state, size, dpr, text_, font());
  };
  UpdateMnemonic();
  Invalidate();
}

void TButton::SetTip(const QString& tip) {
  tip_ = tip;
  setToolTip(tip);
  setAccessibleDescription(tip);
  if (text_.isEmpty()) setAccessibleName(tip);
}

void TButton::SetStateImage(ButtonVisual state, const QImage& image) {
  images_[static_cast<size_t>(state)] = image;
  Invalidate();
}

void TButton::SetPainter(ButtonPainter painter) {
  painter_ = std::move(painter);
  Invalidate();
}

void TButton::SetGroup(TButton* previous, TButton* next) {
  previous_ = previous;
  next_ = next;
  // The returned effect is dropped here: the head of the chain becomes selected without clearing
  // its neighbours or emitting a signal.
  if (!previous && kind() == ButtonKind::kRadio) {
    logic_.Select();
    update();
  }
}

void TButton::SetChecked(bool checked) {
  logic_.SetChecked(checked);
  update();
}

void TButton::Select() {
  const ButtonEffect e = logic_.Select();
  // Only the clear_group part of the effect is carried out, so a selection made by code emits
  // neither signal.
  if (e.clear_group) ClearGroup();
  update();
}

QSize TButton::sizeHint() const {
  if (text_.isEmpty()) return size();
  const QFontMetrics fm(font());
  QString plain = text_;
  // The '&' marks are left out of the measure. A text 40 pixels wide gives max(75, 64) = 75, one
  // of 100 pixels gives 124.
  plain.remove(QLatin1Char('&'));
  return {std::max(75, fm.horizontalAdvance(plain) + 24), fm.height() + 12};
}

void TButton::Invalidate() {
  // No real device pixel ratio is 0, so the next Image() call finds a mismatch and empties the
  // whole cache.
  cache_dpr_ = 0;
  update();
}

const QPixmap& TButton::Image(ButtonVisual state) {
  const qreal dpr = devicePixelRatioF();
  // One ratio and size is recorded for all the pixmaps, so they are dropped together. A move to a
  // screen with another ratio is noticed here, at the next paint.
  if (dpr != cache_dpr_ || size() != cache_size_) {
    for (auto& p : cache_) p = QPixmap();
    cache_dpr_ = dpr;
    cache_size_ = size();
  }
  QPixmap& slot = cache_[static_cast<size_t>(state)];
  if (slot.isNull() && painter_) slot = QPixmap::fromImage(painter_(state, size(), dpr));
  return slot;
}

void TButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, Image(logic_.visual()));
  // The frame stays 3 pixels inside the edge; drawRect's outline reaches one pixel past the
  // rectangle's width, hence -4 on the right and bottom. At width 9 it covers columns 3 to 5.
  if (hasFocus() && !text_.isEmpty() && width() > 8 && height() > 8) {
    QPen pen(Qt::black, 1, Qt::DotLine);
    p.setPen(pen);
    p.drawRect(rect().adjusted(3, 3, -4, -4));
  }
}

// The group and the look are settled before any slot runs. Members are read again between the two
// signals, so the button must outlive the slots of `released`.
void TButton::Apply(const ButtonEffect& e) {
  if (e.clear_group) ClearGroup();
  update();
  if (e.released) emit released(this);
  if (e.notify) emit activated(command_id_, this);
}

// Walks outward both ways and leaves this button alone. The links must form an open chain, since
// in a ring neither loop would meet a null; a deleted neighbour reads as null and ends the walk
// there.
void TButton::ClearGroup() {
  for (TButton* b = previous_; b; b = b->previous_) {
    b->logic_.Unselect();
    b->update();
  }
  for (TButton* b = next_; b; b = b->next_) {
    b->logic_.Unselect();
    b->update();
  }
}

void TButton::UpdateCursor() { setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor); }

void TButton::UpdateMnemonic() {
  const QKeySequence key = QKeySequence::mnemonic(text_);
  if (key.isEmpty()) {
    shortcut_.reset();
    return;
  }
  // The shortcut is created and connected once; later texts change only its key, so one key press
  // cannot click twice.
  if (!shortcut_) {
    shortcut_ = std::make_unique<QShortcut>(this);
    connect(shortcut_.get(), &QShortcut::activated, this, [this] {
      if (!isEnabled() || !isVisible()) return;
      setFocus(Qt::ShortcutFocusReason);
      Click();
    });
  }
  shortcut_->setKey(key);
}

void TButton::Click() {
  if (!isEnabled()) return;
  Apply(logic_.PressDown());
  Apply(logic_.Release(true));
}

void TButton::enterEvent(QEnterEvent*) { Apply(logic_.PointerEnter()); }

void TButton::leaveEvent(QEvent*) { Apply(logic_.PointerLeave()); }

void TButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  Apply(logic_.PressDown());
}

void TButton::mouseMoveEvent(QMouseEvent* event) {
  Apply(logic_.PointerMove(rect().contains(event->position().toPoint())));
}

void TButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  const bool inside = rect().contains(event->position().toPoint());
  // A slot may delete the button during Apply. The guard then turns null and no member is touched
  // afterwards.
  const QPointer<TButton> self(this);
  Apply(logic_.Release(inside));
  // The pointer still rests on it: hot again, unless the notification closed or disabled it.
  if (self && inside && logic_.kind() == ButtonKind::kPush) Apply(logic_.PointerEnter());
}

void TButton::keyPressEvent(QKeyEvent* event) {
  const int k = event->key();
  const bool activates = k == Qt::Key_Space || (logic_.kind() == ButtonKind::kPush &&
                                                (k == Qt::Key_Return || k == Qt::Key_Enter));
  if (!activates) return QWidget::keyPressEvent(event);
  // Auto-repeat and a second activating key are swallowed while one is held, so holding a key
  // gives a single press.
  if (!event->isAutoRepeat() && !key_held_) {
    key_held_ = true;
    Apply(logic_.PressDown());
  }
}

void TButton::keyReleaseEvent(QKeyEvent* event) {
  // A release whose press was not taken here, as when the focus arrived with the key already down,
  // goes to the base class.
  if (!key_held_ || event->isAutoRepeat()) return QWidget::keyReleaseEvent(event);
  key_held_ = false;
  Apply(logic_.Release(true));
}

void TButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    // A key held across the change no longer counts, so letting it go later triggers nothing.
    key_held_ = false;
    Apply(logic_.SetEnabled(isEnabled()));
    UpdateCursor();
  } else if (event->type() == QEvent::FontChange) {
    Invalidate();
  }
  QWidget::changeEvent(event);
}

void TButton::resizeEvent(QResizeEvent* event) {
  Invalidate();
  QWidget::resizeEvent(event);
}

}  // namespace tamo
