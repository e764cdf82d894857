// OptionsPage: one page of the "Advanced Gallery Options" dialog. A page reads the settings
// into its controls on Initialise and writes them back on Store (the dialog's OK and Apply);
// editing its controls writes nothing. With the small helpers the pages share for text fields,
// check boxes and colour buttons over "#RRGGBB" texts. User interface thread.
#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>

#include "app/dialogs/dialog_kit.h"
#include "app/options/rules/option_rules.h"
#include "document/fixed_text.h"

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace tamo {

class ColorButton;
class TButton;
class GalleryDocument;

// What the pages work on.
struct OptionsContext {
  GalleryDocument& doc;
  // Wakes the picture loader (after "Preload only visible images" went off); may be empty.
  std::function<void()> wake_loader;
};

class OptionsPage : public QWidget {
  Q_OBJECT

 public:
  explicit OptionsPage(QWidget* parent = nullptr);
  // Settings -> controls.
  virtual void Initialise() {}
  // Controls -> settings.
  virtual void Store() {}
};

// A dialog button that keeps at least the size of its text when the window is tight.
TButton* MakePageButton(const QString& text, int id, const QString& name, QWidget* parent);

// A line edit named `name` that takes at most `max_chars` characters.
QLineEdit* MakeEdit(const QString& name, int max_chars, QWidget* parent);
// A check box named `name` with `tip` as its tooltip and accessible description.
QCheckBox* MakeCheck(const QString& text, const QString& name, QWidget* parent,
                     const QString& tip = {});

void ShowText(QLineEdit* edit, std::string_view text);
std::string EditText(const QLineEdit* edit);
// The edit's text, cut to whole UTF-8 characters so that it fits a field of N bytes.
template <size_t N>
void StoreField(const QLineEdit* edit, char (&field)[N]) {
  const std::string text = EditText(edit);
  SetText(field, FitUtf8(text, N - 1));
}

// Radio buttons with ids 0, 1, ... for `texts`, named by `names`, added to `layout`.
QButtonGroup* MakeChoices(std::initializer_list<const char*> texts,
                          std::initializer_list<const char*> names, QBoxLayout* layout,
                          QWidget* parent);

template <size_t N>
void ShowField(QLineEdit* edit, const char (&field)[N]) {
  ShowText(edit, TextOf(field));
}

// A colour button over a "#RRGGBB" field. Storing keeps the field's text as it was unless the
// user picked another colour, so an untouched button never counts as a change.
class PageColor {
 public:
  PageColor(const QString& name, const QString& tip, QWidget* parent);
  ColorButton* button() const { return button_; }
  // `fallback` is shown when the text is no colour (an empty table colour, say).
  void Show(std::string_view html_color, uint32_t fallback = 0xFFFFFF);
  // The colour as a "#RRGGBB" field text.
  std::string Text() const;
  template <size_t N>
  void StoreInto(char (&field)[N]) const {
    SetText(field, Text());
  }
  // Sets the colour (as a copy from another button would).
  void SetValue(uint32_t color);
  uint32_t value() const;

 private:
  ColorButton* button_;
  std::string shown_;
  uint32_t shown_value_ = 0;
};

}  // namespace tamo
