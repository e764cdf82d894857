/*
 * Lays a multi-line editor over a line edit and copies the text back when the editor is left. One
 * event filter watches both widgets: a press on the field leads to Open, and a focus loss or
 * closing key in the editor leads to Close. The editor is created on first use, then hidden and
 * reused, so its visibility marks it as open.
 */
#include "ui/multi_line_expander.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace tamo {

MultiLineExpander::MultiLineExpander(QLineEdit* field) : QObject(field), field_(field) {
  field_->installEventFilter(this);
}

MultiLineExpander::~MultiLineExpander() = default;

QPlainTextEdit* MultiLineExpander::editor() const {
  return editor_ && editor_->isVisible() ? editor_.get() : nullptr;
}

void MultiLineExpander::Open() {
  if (editor()) return;
  QWidget* host = field_->window();
  if (!editor_) {
    editor_ = std::make_unique<QPlainTextEdit>(host);
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->setAccessibleName(field_->accessibleName());
    editor_->installEventFilter(this);
  }
  // Copied at each opening, since the field may have changed while the editor was hidden.
  editor_->setFont(field_->font());
  editor_->setPalette(field_->palette());
  editor_->setPlainText(field_->text());
  const int lines = std::max<int>(1, editor_->document()->blockCount());
  const QFontMetrics fm(field_->font());
  const int margins = 2 * int(editor_->document()->documentMargin()) + 2;
  // Three lines at a spacing of 16 with a document margin of 4 give 48 + 10 = 58.
  const int height = lines * fm.lineSpacing() + margins;
  const QPoint at = field_->mapTo(host, QPoint(0, 0));
  // Stays inside the window: it opens upwards when the field sits near the bottom.
  const int top = std::max(0, std::min(at.y(), host->height() - height));
  // With a window height of 300, a field at 280 and an editor height of 58, top is 242.
  editor_->setGeometry(at.x(), top, field_->width(), height);
  editor_->moveCursor(QTextCursor::End);
  editor_->show();
  editor_->raise();
  editor_->setFocus(Qt::OtherFocusReason);
}

void MultiLineExpander::Close() {
  if (!editor() || closing_) return;
  // Hiding the editor takes its focus away, and the FocusOut calls Close again; this flag makes
  // that inner call return at once.
  closing_ = true;
  const QString text = editor_->toPlainText();
  editor_->hide();
  const bool changed = text != field_->text();
  field_->setText(text);
  field_->setFocus(Qt::OtherFocusReason);
  closing_ = false;
  // QLineEdit::setText does not emit textEdited, so this signal reports the change. closing_ is
  // already reset here.
  if (changed) emit edited(text);
}

bool MultiLineExpander::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::MouseButtonPress &&
      field_->text().contains(QLatin1Char('\n')) && field_->isEnabled() && !field_->isReadOnly()) {
    Open();
    return true;
  }
  if (editor_ && watched == editor_.get()) {
    if (event->type() == QEvent::FocusOut) {
      Close();
    } else if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      const bool ctrl_return = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                               (key->modifiers() & Qt::ControlModifier);
      if (key->key() == Qt::Key_Escape || ctrl_return) {
        Close();
        return true;
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tamo
