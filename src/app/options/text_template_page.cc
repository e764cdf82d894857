/*
 * Edits one of the text templates, picked by index_, together with its font size, font face and,
 * for two of the templates, an alt text. Initialise loads the widgets from the advanced settings
 * and Store writes them back, both using the same index for text and size and FontFaceSlot for the
 * face. The two choice lists are tied to the stored data by position: sizes are stored as list
 * indexes, and a free face always takes the place after the fixed ones.
 */
#include "app/options/text_template_page.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/storage/gallery_document.h"
#include "ui/color_button.h"
#include "ui/tbutton.h"

namespace tamo {

// The position in this list is what gets stored, so the order must not change: "None" is 0, "1" to
// "7" are 1 to 7, "+1" to "+7" are 8 to 14 and "-1" to "-7" are 15 to 21.
QStringList FontSizeChoices() {
  QStringList choices{"None"};
  for (const char* form : {"%d", "+%d", "-%d"}) {
    for (int n = 1; n <= 7; ++n) choices << QString::asprintf(form, n);
  }
  return choices;
}

// "Default" must stay first, since position 0 stands for no face. Initialise counts on exactly
// seven entries and puts a free face at position 7, so a new entry here needs that number changed
// too.
QStringList FontFaceChoices() {
  return {"Default",
          "Arial, Helvetica, sans-serif",
          "Times New Roman, Times, serif",
          "Courier New, Courier, mono",
          "Georgia, Times New Roman, Times, serif",
          "Verdana, Arial, Helvetica, sans-serif",
          "Geneva, Arial, Helvetica, sans-serif"};
}

// Faces are stored under their own slot numbers, so a template index must pass through here before
// it is used on font_faces. Any index not named below gets the image page title's slot.
int FontFaceSlot(int text_template) {
  switch (text_template) {
    case kTitleText:
      return kTitleFace;
    case kThumbnailCaption:
      return kThumbnailCaptionFace;
    case kImageCaption:
      return kImageCaptionFace;
    default:
      return kImagePageTitleFace;
  }
}

TextTemplatePage::TextTemplatePage(OptionsContext& context, int index, InsertTagMenu insert_tag,
                                   QWidget* parent)
    : OptionsPage(parent), context_(context), index_(index), insert_tag_(std::move(insert_tag)) {
  auto* layout = new QVBoxLayout(this);
  auto* text_group = new QGroupBox("Text template", this);
  auto* text_row = new QHBoxLayout(text_group);
  text_ = MakeEdit("templateText", 127, text_group);
  insert_ = MakePageButton("Insert Tag", 0, "insertTag", text_group);
  // Tests the member because the constructor's parameter has already been moved from.
  insert_->setEnabled(static_cast<bool>(insert_tag_));
  text_row->addWidget(text_, 1);
  text_row->addWidget(insert_);
  layout->addWidget(text_group);
  connect(insert_, &TButton::activated, this, [this] {
    if (insert_tag_) insert_tag_(text_, insert_);
  });

  auto* style_row = new QHBoxLayout;
  auto make_toggle = [this](const QString& text, const QString& name, const QString& tip) {
    auto* button = new QToolButton(this);
    button->setText(text);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setToolTip(tip);
    button->setAccessibleDescription(tip);
    return button;
  };
  italic_ = make_toggle("I", "italic", "Use Italic Font");
  // font() gives a copy, so the changed font has to be set on the button again.
  QFont italic_font = italic_->font();
  italic_font.setItalic(true);
  italic_->setFont(italic_font);
  bold_ = make_toggle("B", "bold", "Use Bold Font");
  QFont bold_font = bold_->font();
  bold_font.setBold(true);
  bold_->setFont(bold_font);
  color_ = std::make_unique<PageColor>("textColor", "Select text color", this);
  style_row->addWidget(italic_);
  style_row->addWidget(bold_);
  style_row->addWidget(color_->button());
  style_row->addStretch();
  layout->addLayout(style_row);

  auto* form = new QFormLayout;
  size_ = new QComboBox(this);
  size_->setObjectName("fontSize");
  size_->addItems(FontSizeChoices());
  face_ = new QComboBox(this);
  face_->setObjectName("fontFace");
  face_->setEditable(true);
  // Without this, pressing Enter would add the typed text to the list and upset the fixed
  // positions.
  face_->setInsertPolicy(QComboBox::NoInsert);
  face_->addItems(FontFaceChoices());
  // This limit counts characters, not bytes; a text with non-ASCII letters can still be too long
  // in UTF-8, so Store cuts it by bytes.
  face_->lineEdit()->setMaxLength(63);
  form->addRow("Font size", size_);
  form->addRow("Font face", face_);
  layout->addLayout(form);

  // On the other templates alt_ stays null, which Initialise and Store test before using it.
  if (index == kThumbnailCaption || index == kImageCaption) {
    auto* alt_group = new QGroupBox("Alt text", this);
    auto* alt_row = new QVBoxLayout(alt_group);
    alt_ = MakeEdit("altText", 127, alt_group);
    alt_row->addWidget(alt_);
    layout->addWidget(alt_group);
  }
  layout->addStretch();
}

TextTemplatePage::~TextTemplatePage() = default;

void TextTemplatePage::Initialise() {
  const AdvancedSettings& a = context_.doc.workspace().advanced();
  const TextTemplate& t = a.text_templates[index_];
  ShowField(text_, t.text);
  italic_->setChecked(t.italic != 0);
  bold_->setChecked(t.bold != 0);
  color_->Show(TextOf(t.color));
  const int32_t size = a.font_size_index[index_];
  size_->setCurrentIndex(size >= 0 && size < kFontSizeChoiceCount ? size : 0);
  const std::string_view face = TextOf(a.font_faces[FontFaceSlot(index_)]);
  while (face_->count() > 7) face_->removeItem(7);
  if (face.empty()) {
    face_->setCurrentIndex(0);
  } else {
    const QString text = QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
    // Both -1 and 0 lead to a new entry. 0 means the stored face is literally "Default", which
    // needs an entry of its own so that Store can tell it from no face.
    int found = face_->findText(text, Qt::MatchExactly);
    if (found <= 0) {
      face_->addItem(text);
      // The fixed faces take 0 to 6 and older extras were removed above, so the new entry is at 7.
      found = 7;
    }
    face_->setCurrentIndex(found);
  }
  if (alt_ != nullptr) {
    ShowField(alt_, index_ == kThumbnailCaption ? a.thumbnail_alt : a.image_alt);
  }
}

void TextTemplatePage::Store() {
  AdvancedSettings& a = context_.doc.workspace().advanced();
  TextTemplate& t = a.text_templates[index_];
  StoreField(text_, t.text);
  // Compared as true or false, so a stored value such as 2 is kept while the button still says the
  // same.
  if ((t.italic != 0) != italic_->isChecked()) t.italic = italic_->isChecked() ? 1 : 0;
  if ((t.bold != 0) != bold_->isChecked()) t.bold = bold_->isChecked() ? 1 : 0;
  color_->StoreInto(t.color);
  const int32_t size = a.font_size_index[index_];
  // An out-of-range index shows as "None" and is kept until the user picks a size.
  if (size >= 0 && size < kFontSizeChoiceCount) {
    a.font_size_index[index_] = size_->currentIndex();
  } else if (size_->currentIndex() != 0) {
    a.font_size_index[index_] = size_->currentIndex();
  }
  // Both text and index are needed below: typing in the box can leave the index at 0, so index 0
  // with "Georgia" typed is a free face and is stored as such.
  const QString face = face_->currentText();
  // "Default" picked from the list means no face; the same text as a stored free face stays.
  const bool no_face = face_->currentIndex() == 0 && face == FontFaceChoices().front();
  const std::string stored = no_face ? std::string() : ToUtf8(face);
  auto& field = a.font_faces[FontFaceSlot(index_)];
  SetText(field, FitUtf8(stored, sizeof field - 1));
  if (alt_ != nullptr) {
    if (index_ == kThumbnailCaption) {
      StoreField(alt_, a.thumbnail_alt);
    } else {
      StoreField(alt_, a.image_alt);
    }
  }
}

}  // namespace tamo
