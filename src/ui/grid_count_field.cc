/*
 * Typed keys pass validate() first, which accepts digits only; the line edit then reports the edit
 * to ClampTyped(), which rewrites the text and the value together. Key presses reach
 * keyPressEvent() before the spin box, so Enter and Esc are handled here and the rest goes to the
 * base class.
 */
#include "ui/grid_count_field.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "ui/rules/gallery_geometry.h"

namespace tamo {

GridCountField::GridCountField(QWidget* parent) : QSpinBox(parent) {
  setRange(1, 10);
  setAccelerated(false);
  connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { ClampTyped(t); });
}

void GridCountField::SetGridHooks(QWidget* grid, std::function<int()> grid_value) {
  grid_ = grid;
  grid_value_ = std::move(grid_value);
}

QValidator::State GridCountField::validate(QString& input, int&) const {
  if (input.isEmpty()) return QValidator::Intermediate;
  for (QChar c : input) {
    if (!c.isDigit()) return QValidator::Invalid;
  }
  // Too large a number such as 25 must pass here, or the key would be refused and never reach
  // ClampTyped().
  return input.size() <= 3 ? QValidator::Acceptable : QValidator::Invalid;
}

int GridCountField::valueFromText(const QString& text) const {
  return ClampGridCount(text.toInt());
}

void GridCountField::ClampTyped(const QString& text) {
  // An emptied field stays empty, so the old number can be deleted before a new one is typed.
  if (text.isEmpty()) return;
  const int clamped = ClampGridCount(text.toInt());
  const QString shown = QString::number(clamped);
  if (shown != text) lineEdit()->setText(shown);
  setValue(clamped);
}

void GridCountField::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    interpretText();
    if (grid_) grid_->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    if (grid_value_) {
      // Keeps valueChanged from reporting the restored value as a new choice.
      const QSignalBlocker block(this);
      setValue(grid_value_());
      lineEdit()->setText(QString::number(value()));
    }
    return;
  }
  QSpinBox::keyPressEvent(event);
}

}  // namespace tamo
