/*
 * Builds the text settings page and carries the encoding, colours and flags between its widgets
 * and the advanced settings. The encoding list follows the order of DocumentEncodings, with room
 * for one further entry when the stored charset is not in that table. Colour choices pass through
 * ColorChanged, which can mirror one group onto the other, and reach the settings when Store runs.
 */
#include "app/options/text_settings_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "document/storage/gallery_document.h"
#include "ui/color_button.h"

namespace tamo {

TextSettingsPage::TextSettingsPage(OptionsContext& context, QWidget* parent)
    : OptionsPage(parent), context_(context) {
  auto* layout = new QVBoxLayout(this);
  auto* encoding_group = new QGroupBox("Document Encoding", this);
  auto* encoding_row = new QVBoxLayout(encoding_group);
  encoding_ = new QComboBox(encoding_group);
  encoding_->setObjectName("encoding");
  // Filled in table order, so a result of EncodingPosition is also a combo box index. The charset
  // goes in as item data, which Store reads instead of the visible label.
  for (const DocumentEncoding& e : DocumentEncodings()) {
    encoding_->addItem(
        QString::fromUtf8(e.label.data(), static_cast<qsizetype>(e.label.size())),
        QString::fromUtf8(e.charset.data(), static_cast<qsizetype>(e.charset.size())));
  }
  encoding_row->addWidget(encoding_);
  layout->addWidget(encoding_group);

  default_colors_ = MakeCheck("Default Page Colors", "defaultColors", this);
  layout->addWidget(default_colors_);
  auto* groups = new QHBoxLayout;
  const char* titles[] = {"Index pages", "Image pages"};
  const char* prefixes[] = {"index", "image"};
  const char* labels[] = {"Text", "Links", "Visited Links", "Active Links"};
  const char* kinds[] = {"Text", "Link", "Visited", "Active"};
  for (int g = 0; g < 2; ++g) {
    auto* box = new QGroupBox(titles[g], this);
    auto* grid = new QGridLayout(box);
    for (int i = 0; i < 4; ++i) {
      colors_[g][i] = std::make_unique<PageColor>(QString(prefixes[g]) + kinds[i] + "Color",
                                                  QString(labels[i]), box);
      grid->addWidget(colors_[g][i]->button(), i, 0);
      grid->addWidget(new QLabel(labels[i], box), i, 1);
      // The group number is captured by value because the loop variable is gone when the signal
      // arrives.
      connect(colors_[g][i]->button(), &ColorButton::colorChosen, this,
              [this, g] { ColorChanged(g); });
    }
    groups->addWidget(box);
  }
  layout->addLayout(groups);
  same_colors_ = MakeCheck("Same index/image colors", "sameColors", this);
  insert_br_ =
      MakeCheck("Insert <BR> tag before each Linefeed in Captions/Titles ", "insertBr", this);
  layout->addWidget(same_colors_);
  layout->addWidget(insert_br_);
  layout->addStretch();
  connect(default_colors_, &QCheckBox::toggled, this, &TextSettingsPage::UpdateEnabled);
}

void TextSettingsPage::UpdateEnabled() {
  for (auto& group : colors_) {
    for (auto& c : group) c->button()->setEnabled(!default_colors_->isChecked());
  }
}

// Runs when a colour is chosen in `group`; 1 - group turns 0 into 1 and 1 into 0. Ticking the box
// copies nothing by itself, it acts on the next choice, and its state is not part of the stored
// settings.
void TextSettingsPage::ColorChanged(int group) {
  if (!same_colors_->isChecked()) return;
  for (int i = 0; i < 4; ++i) colors_[1 - group][i]->SetValue(colors_[group][i]->value());
}

void TextSettingsPage::Initialise() {
  const AdvancedSettings& a = context_.doc.workspace().advanced();
  const std::string_view charset = TextOf(a.encoding);
  int position = EncodingPosition(charset);
  // A charset the list does not name (the factory "utf-8", one typed into a file) stays
  // selectable as itself, so that opening the page never changes it.
  const int extra = static_cast<int>(DocumentEncodings().size());
  while (encoding_->count() > extra) encoding_->removeItem(extra);
  // The table fills positions 0 to 17, so a stored "utf-8" is added at 18 and selected. The loop
  // above has dropped the entry of an earlier call, so there is at most one.
  if (position < 0) {
    const QString text = QString::fromUtf8(charset.data(), static_cast<qsizetype>(charset.size()));
    encoding_->addItem(text, text);
    position = extra;
  }
  encoding_->setCurrentIndex(position);
  default_colors_->setChecked(a.default_page_colors != 0);
  for (int i = 0; i < 4; ++i) {
    colors_[0][i]->Show(TextOf(a.index_colors[i]));
    colors_[1][i]->Show(TextOf(a.image_colors[i]));
  }
  insert_br_->setChecked(a.insert_br != 0);
  // Needed even after setChecked, which emits nothing when the box already has that state.
  UpdateEnabled();
}

void TextSettingsPage::Store() {
  AdvancedSettings& a = context_.doc.workspace().advanced();
  const std::string charset = encoding_->currentData().toString().toStdString();
  // One byte of the field is left for a closing zero, and the cut falls on a whole character.
  // `charset` must stay a named string because FitUtf8 returns a view into it.
  SetText(a.encoding, FitUtf8(charset, sizeof a.encoding - 1));
  // Stored as plain 0 or 1, so another nonzero value read from the settings becomes 1.
  a.default_page_colors = default_colors_->isChecked() ? 1 : 0;
  for (int i = 0; i < 4; ++i) {
    colors_[0][i]->StoreInto(a.index_colors[i]);
    colors_[1][i]->StoreInto(a.image_colors[i]);
  }
  a.insert_br = insert_br_->isChecked() ? 1 : 0;
}

}  // namespace tamo
