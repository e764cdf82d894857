/*
 * Answers the tooltip events of a window from a table of controls and rectangles. An event filter
 * on the owner and on each registered control catches the events, TextAt looks up the point in the
 * owner's coordinates, and the filter shows the text found in place of Qt's own handling. Control
 * positions are read at lookup time, so a moved control needs no new registration, whereas
 * rectangles stay as given.
 */
#include "ui/tooltip_manager.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace tamo {

TooltipManager::TooltipManager(QWidget* owner) : QObject(owner), owner_(owner) {
  owner_->setAttribute(Qt::WA_AlwaysShowToolTips);
  owner_->installEventFilter(this);
}

TooltipManager::~TooltipManager() = default;

bool TooltipManager::Add(QWidget* control, const QString& text) {
  if (tips_.size() >= kMaxTips) return false;
  tips_.push_back({control, QRect(), text});
  control->setToolTip(text);
  control->setAccessibleDescription(text);
  // A name set earlier is kept. ChangeText later leaves the name alone and updates only the
  // description.
  if (control->accessibleName().isEmpty()) control->setAccessibleName(text.trimmed());
  // The control's own events may not reach the owner while it is disabled.
  control->installEventFilter(this);
  return true;
}

bool TooltipManager::AddRect(const QRect& rect, const QString& text) {
  if (tips_.size() >= kMaxTips) return false;
  tips_.push_back({nullptr, rect, text});
  return true;
}

void TooltipManager::ChangeText(QWidget* control, const QString& text) {
  // There is no early exit, so a control registered twice has both entries changed.
  for (Tip& t : tips_) {
    if (t.control == control) t.text = text;
  }
  control->setToolTip(text);
  control->setAccessibleDescription(text);
}

void TooltipManager::Show(QWidget* control, bool show) {
  if (!show) {
    QToolTip::hideText();
    return;
  }
  for (const Tip& t : tips_) {
    if (t.control == control) {
      QToolTip::showText(control->mapToGlobal(QPoint(5, 10)), t.text, control);
      return;
    }
  }
}

QString TooltipManager::TextAt(QPoint at) const {
  for (const Tip& t : tips_) {
    if (!t.control || !t.control->isVisible()) continue;
    const QRect r(t.control->mapTo(owner_, QPoint(0, 0)), t.control->size());
    if (r.contains(at)) return t.text;
  }
  for (const Tip& t : tips_) {
    // An entry whose control was deleted also has a null control here, but its empty QRect
    // contains no point.
    if (!t.control && t.rect.contains(at)) return t.text;
  }
  return {};
}

bool TooltipManager::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
  auto* help = static_cast<QHelpEvent*>(event);
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  // The event's position is relative to the watched widget, which may be a control rather than the
  // owner.
  const QString text = TextAt(widget->mapTo(owner_, help->pos()));
  if (text.isEmpty()) {
    QToolTip::hideText();
    // For the owner the event ends here; for a control, false lets Qt go on with its normal
    // handling.
    return widget == owner_;
  }
  QToolTip::showText(help->globalPos(), text, widget);
  return true;
}

}  // namespace tamo
