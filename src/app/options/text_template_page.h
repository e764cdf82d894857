// One text template page ("Title", "Thumbnail", "Image Text", "Image Title"): the template
// text with "Insert Tag", italic, bold, the font size choice, the font face (one of seven or a
// free text) and colour, and on "Thumbnail" and "Image Text" the alt text template. User
// interface thread.
#pragma once

#include <functional>
#include <memory>

#include "app/options/options_page.h"

class QComboBox;
class QToolButton;

namespace tamo {

class TButton;

// Opens the tag menu below `anchor` and inserts the chosen tag at the caret of `edit`.
using InsertTagMenu = std::function<void(QLineEdit* edit, QWidget* anchor)>;

class TextTemplatePage : public OptionsPage {
  Q_OBJECT

 public:
  // `index` a TextTemplateIndex; without `insert_tag` "Insert Tag" is disabled.
  TextTemplatePage(OptionsContext& context, int index, InsertTagMenu insert_tag,
                   QWidget* parent = nullptr);
  ~TextTemplatePage() override;
  void Initialise() override;
  void Store() override;

  QComboBox* font_face() const { return face_; }

 private:
  OptionsContext& context_;
  const int index_;
  InsertTagMenu insert_tag_;
  QLineEdit* text_;
  TButton* insert_;
  QToolButton* italic_;
  QToolButton* bold_;
  QComboBox* size_;
  QComboBox* face_;
  std::unique_ptr<PageColor> color_;
  QLineEdit* alt_ = nullptr;
};

// The 22 font size choices, the seven font faces, and where each text template keeps its face.
QStringList FontSizeChoices();
QStringList FontFaceChoices();
int FontFaceSlot(int text_template);

}  // namespace tamo
