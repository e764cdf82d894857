/*
 * Draws text as an underlined link and turns a mouse click or a key press on it into one action.
 * Both input paths end in Activate, which either emits the signal or opens an address, depending
 * on notify_owner_. pressed_ carries a left-button press over to its release.
 */
#include "ui/hyperlink.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include "ui/accessibility.h"

namespace tamo {

Hyperlink::Hyperlink(const QString& text, const QString& target, QWidget* parent)
    : QWidget(parent) {
  InstallAccessibility();
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  SetText(text);
  SetTarget(target);
  resize(sizeHint());
}

void Hyperlink::SetText(const QString& text) {
  text_ = text;
  setAccessibleName(text);
  // Tells a surrounding layout that sizeHint has changed; the widget does not resize itself here.
  updateGeometry();
  update();
}

void Hyperlink::SetTarget(const QString& target) { target_ = target.left(259); }

void Hyperlink::SetLinkColor(const QColor& color) {
  color_ = color;
  update();
}

void Hyperlink::SetAlignment(Qt::Alignment alignment) {
  alignment_ = alignment;
  update();
}

void Hyperlink::SetNotifyOwner(bool notify) { notify_owner_ = notify; }

void Hyperlink::SetTip(const QString& tip) {
  setToolTip(tip);
  setAccessibleDescription(tip);
}

QFont Hyperlink::LinkFont() const {
  QFont f = font();
  // Only a copy of the font is underlined. sizeHint and paintEvent both use it, so measured and
  // drawn text match.
  f.setUnderline(true);
  return f;
}

QSize Hyperlink::sizeHint() const {
  const QFontMetrics fm(LinkFont());
  return {fm.horizontalAdvance(text_) + 4, fm.height() + 2};
}

void Hyperlink::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(LinkFont());
  p.setPen(isEnabled() ? color_ : palette().color(QPalette::Disabled, QPalette::WindowText));
  p.drawText(rect(), int(alignment_) | Qt::TextSingleLine, text_);
  if (hasFocus()) {
    p.setPen(QPen(color_, 1, Qt::DotLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void Hyperlink::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
}

void Hyperlink::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return;
  // Cleared before the position test, so a release outside the link cancels the click. Qt delivers
  // the release here even when the pointer has left the widget.
  pressed_ = false;
  if (rect().contains(event->position().toPoint())) Activate();
}

void Hyperlink::keyPressEvent(QKeyEvent* event) {
  const int k = event->key();
  if (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter) {
    Activate();
    return;
  }
  QWidget::keyPressEvent(event);
}

void Hyperlink::Activate() {
  if (notify_owner_) {
    emit activated();
    return;
  }
  const QString where = target_.isEmpty() ? text_ : target_;
  // A bare path is a local file; anything with a scheme is opened as it is.
  const QUrl url = QUrl::fromUserInput(where);
  // fromUserInput gives an invalid URL for text it cannot interpret, and then nothing is opened.
  if (url.isValid()) QDesktopServices::openUrl(url);
}

}  // namespace tamo
