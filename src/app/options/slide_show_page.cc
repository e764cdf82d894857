/*
 * Builds the slide show page and moves its values between the widgets and the workspace's advanced
 * settings. Initialise fills the widgets and Store writes them back, while UpdateEnabled greys out
 * what the chosen type does not use. Greyed fields keep their contents, and Store handles them
 * like the others.
 */
#include "app/options/slide_show_page.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

#include "document/storage/gallery_document.h"

namespace tamo {

SlideShowPage::SlideShowPage(OptionsContext& context, QWidget* parent)
    : OptionsPage(parent), context_(context) {
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox("SlideShow Settings", this);
  auto* column = new QVBoxLayout(group);
  type_ = MakeChoices({"No SlideShow", "Type1 - Separate HTML with Transition Effect",
                       "Type2 - Extended Image page HTML (recommended)"},
                      {"slideShowNone", "slideShowType1", "slideShowType2"}, column, group);
  layout->addWidget(group);
  auto* form = new QFormLayout;
  speed_ = new QSpinBox(this);
  speed_->setObjectName("slideShowSpeed");
  // The spin box clamps to this range, so a negative stored speed shows as 0; Store takes account
  // of that.
  speed_->setRange(0, INT_MAX);
  speed_->setButtonSymbols(QAbstractSpinBox::NoButtons);
  form->addRow("Speed (ms/image)", speed_);
  file_name_ = MakeEdit("slideShowFile", 259, this);
  form->addRow("File name", file_name_);
  layout->addLayout(form);
  transition_ = MakeCheck("Transition Effect (IE 5.5+ only)", "slideShowTransition", this);
  loop_ = MakeCheck("Loop Slideshow", "slideShowLoop", this);
  layout->addWidget(transition_);
  layout->addWidget(loop_);
  layout->addStretch();
  connect(type_, &QButtonGroup::idToggled, this, &SlideShowPage::UpdateEnabled);
}

void SlideShowPage::UpdateEnabled() {
  // The id is -1 while no type is checked, which disables all four widgets.
  const int type = type_->checkedId();
  speed_->setEnabled(type == kSlideShowSeparatePage || type == kSlideShowInImagePages);
  for (QWidget* w : std::initializer_list<QWidget*>{transition_, loop_, file_name_}) {
    w->setEnabled(type == kSlideShowSeparatePage);
  }
}

void SlideShowPage::Initialise() {
  const SlideShowSettings& s = context_.doc.workspace().advanced().slide_show;
  // A stored type without a button is skipped and the checked choice stays as it was.
  if (QAbstractButton* b = type_->button(s.type)) b->setChecked(true);
  speed_->setValue(s.speed_ms);
  transition_->setChecked(s.transition != 0);
  loop_->setChecked(s.loop != 0);
  ShowField(file_name_, s.page_file);
  // Called directly because setting a button that is already checked emits no toggle signal.
  UpdateEnabled();
}

void SlideShowPage::Store() {
  SlideShowSettings& s = context_.doc.workspace().advanced().slide_show;
  if (type_->checkedId() >= 0) s.type = type_->checkedId();
  // A negative stored speed is kept while the box still shows 0: -5 stays -5, but typing 3000
  // replaces it. A stored speed of 0 or more takes the box's value.
  if (s.speed_ms >= 0 || speed_->value() != 0) s.speed_ms = speed_->value();
  // Flags keep a stored value other than 1 while their boxes say the same.
  if ((s.transition != 0) != transition_->isChecked()) s.transition = transition_->isChecked();
  if ((s.loop != 0) != loop_->isChecked()) s.loop = loop_->isChecked();
  StoreField(file_name_, s.page_file);
}

}  // namespace tamo
