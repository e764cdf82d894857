/*
 * Shows the index table's numbers, border colour and two option bits, and writes them back to the
 * advanced settings. Spacing and padding pass straight through, but a negative border width and
 * the colour text are kept as stored when their controls end up showing what they showed at first.
 */
#include "app/options/index_table_page.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

#include "document/storage/gallery_document.h"
#include "ui/color_button.h"

namespace tamo {
namespace {

// The upper limit is the largest int, since a QSpinBox would otherwise stop at 99. A value below
// the minimum is raised to it by setValue.
QSpinBox* MakeNumber(const QString& name, int minimum, QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  spin->setRange(minimum, INT_MAX);
  return spin;
}

}  // namespace

IndexTablePage::IndexTablePage(OptionsContext& context, QWidget* parent)
    : OptionsPage(parent), context_(context) {
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  // Cell spacing and padding are typed as numbers; the border width steps and stops at 0.
  spacing_ = MakeNumber("cellSpacing", INT_MIN, this);
  spacing_->setButtonSymbols(QAbstractSpinBox::NoButtons);
  padding_ = MakeNumber("cellPadding", INT_MIN, this);
  padding_->setButtonSymbols(QAbstractSpinBox::NoButtons);
  border_width_ = MakeNumber("borderWidth", 0, this);
  border_color_ = std::make_unique<PageColor>("borderColor", "Select border color", this);
  form->addRow("Cell spacing:", spacing_);
  form->addRow("Cell padding:", padding_);
  auto* border = new QHBoxLayout;
  border->addWidget(border_width_);
  border->addWidget(border_color_->button());
  border->addStretch();
  form->addRow("Width:", border);
  layout->addLayout(form);
  one_page_ = MakeCheck("Always one page", "alwaysOnePage", this,
                        "Create One Index Page with all thumbnails");
  no_table_ = MakeCheck("No table tags", "noTableTags", this, "Don't Create Table at all");
  layout->addWidget(one_page_);
  layout->addWidget(no_table_);
  layout->addStretch();
}

void IndexTablePage::Initialise() {
  const AdvancedSettings& a = context_.doc.workspace().advanced();
  spacing_->setValue(a.cell_spacing);
  padding_->setValue(a.cell_padding);
  // A stored negative width shows as 0 but is kept unless the user changes the box.
  border_width_->setValue(a.table_border_width);
  border_color_->Show(TextOf(a.table_border_color));
  one_page_->setChecked((a.option_bits & kAlwaysOnePage) != 0);
  no_table_->setChecked((a.option_bits & kNoTableTags) != 0);
}

void IndexTablePage::Store() {
  AdvancedSettings& a = context_.doc.workspace().advanced();
  a.cell_spacing = spacing_->value();
  a.cell_padding = padding_->value();
  // A stored -3 shows as 0. If the box still ends at 0, both tests fail and -3 stays; 5 makes the
  // second test true and is stored. A stored 4 passes the first test, so it can be set to 0.
  if (a.table_border_width >= 0 || border_width_->value() != 0) {
    a.table_border_width = border_width_->value();
  }
  border_color_->StoreInto(a.table_border_color);
  // Each of the two steps changes one bit and starts from the current word, so the other option
  // bits survive.
  a.option_bits =
      one_page_->isChecked() ? (a.option_bits | kAlwaysOnePage) : (a.option_bits & ~kAlwaysOnePage);
  a.option_bits =
      no_table_->isChecked() ? (a.option_bits | kNoTableTags) : (a.option_bits & ~kNoTableTags);
}

}  // namespace tamo
