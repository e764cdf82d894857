// Lets a one-line field edit a text of several lines: a click on the field while its text holds
// a line break opens a borderless multi-line editor over it, as wide as the field and tall
// enough for every line, with the field's font and text and the caret at the end. Leaving the
// editor (focus elsewhere, Escape or Ctrl+Return) writes the text back to the field and emits
// `edited`. An object of the user interface thread, owned by the field.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

class QLineEdit;
class QPlainTextEdit;

namespace tamo {

class MultiLineExpander : public QObject {
  Q_OBJECT

 public:
  explicit MultiLineExpander(QLineEdit* field);
  ~MultiLineExpander() override;

  // The editor while it is open (else null).
  QPlainTextEdit* editor() const;
  // Opens the editor now (whatever the text holds).
  void Open();
  // Writes the editor's text back and closes it.
  void Close();

 signals:
  void edited(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* field_;
  std::unique_ptr<QPlainTextEdit> editor_;
  bool closing_ = false;
};

}  // namespace tamo
