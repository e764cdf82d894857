/*
 * Holds the shared helpers the option pages use to create named controls and to move UTF-8 text in
 * and out of them. PageColor ties a colour button to a text field: Show remembers the text and the
 * colour it stands for, and Text later compares the button with that colour to decide between the
 * old text and a new one.
 */
#include "app/options/options_page.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include "document/html_color.h"
#include "ui/color_button.h"
#include "ui/tbutton.h"

namespace tamo {

OptionsPage::OptionsPage(QWidget* parent) : QWidget(parent) {}

TButton* MakePageButton(const QString& text, int id, const QString& name, QWidget* parent) {
  TButton* button = MakeDialogButton(text, id, name, parent);
  button->setMinimumSize(button->sizeHint());
  return button;
}

QLineEdit* MakeEdit(const QString& name, int max_chars, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  // The limit counts UTF-16 units, not bytes, and also cuts text set by the program.
  edit->setMaxLength(max_chars);
  return edit;
}

QCheckBox* MakeCheck(const QString& text, const QString& name, QWidget* parent,
                     const QString& tip) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  if (!tip.isEmpty()) {
    box->setToolTip(tip);
    box->setAccessibleDescription(tip);
  }
  return box;
}

QButtonGroup* MakeChoices(std::initializer_list<const char*> texts,
                          std::initializer_list<const char*> names, QBoxLayout* layout,
                          QWidget* parent) {
  auto* group = new QButtonGroup(parent);
  int id = 0;
  auto name = names.begin();
  for (const char* text : texts) {
    auto* radio = new QRadioButton(text, parent);
    // With fewer names than texts, the remaining buttons get an id but no object name.
    if (name != names.end()) radio->setObjectName(*name++);
    group->addButton(radio, id++);
    layout->addWidget(radio);
  }
  return group;
}

void ShowText(QLineEdit* edit, std::string_view text) {
  edit->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

std::string EditText(const QLineEdit* edit) { return edit->text().toStdString(); }

PageColor::PageColor(const QString& name, const QString& tip, QWidget* parent)
    : button_(new ColorButton(0, tip, parent)) {
  button_->setObjectName(name);
  button_->SetTip(tip);
}

void PageColor::Show(std::string_view html_color, uint32_t fallback) {
  shown_ = std::string(html_color);
  const auto value = ColorValueOf(html_color);
  shown_value_ = value.value_or(fallback);
  button_->SetColor(shown_value_);
}

std::string PageColor::Text() const {
  // An empty text shown with the white fallback comes back empty while the button is white;
  // picking black gives a new colour text.
  if (button_->color() == shown_value_) return shown_;
  return HtmlColor(button_->color());
}

// Leaves the remembered text and colour alone, so Text treats the new value like a colour the user
// picked.
void PageColor::SetValue(uint32_t color) { button_->SetColor(color); }

uint32_t PageColor::value() const { return button_->color(); }

}  // namespace tamo
