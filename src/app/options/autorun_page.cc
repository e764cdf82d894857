/*
 * Shows one stored number as a check box and three radio buttons. The buttons have ids from 0
 * while the stored modes start one higher, so Initialise subtracts one and Store adds it back. The
 * buttons are usable only while the box is ticked.
 */
#include "app/options/autorun_page.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "document/storage/gallery_document.h"

namespace tamo {

AutoRunPage::AutoRunPage(OptionsContext& context, QWidget* parent)
    : OptionsPage(parent), context_(context) {
  auto* layout = new QVBoxLayout(this);
  enable_ = MakeCheck("Enable AutoRun from CD", "autorunEnable", this);
  layout->addWidget(enable_);
  auto* group = new QGroupBox("Start with", this);
  auto* column = new QVBoxLayout(group);
  start_ = MakeChoices({"First Index page", "First Image Page", "SlideShow"},
                       {"autorunIndex", "autorunImage", "autorunSlideShow"}, column, group);
  layout->addWidget(group);
  layout->addStretch();
  connect(enable_, &QCheckBox::clicked, this, &AutoRunPage::EnableToggled);
}

void AutoRunPage::EnableToggled(bool on) {
  if (on) start_->button(0)->setChecked(true);
  for (QAbstractButton* b : start_->buttons()) b->setEnabled(on);
}

void AutoRunPage::Initialise() {
  const int32_t mode = context_.doc.workspace().advanced().autorun;
  // A stored value outside the known modes reads as off.
  const bool on = mode >= kAutorunFirstIndexPage && mode <= kAutorunSlideShow;
  enable_->setChecked(on);
  // An exclusive group does not let its checked button be cleared, so exclusivity is lifted during
  // the reset.
  start_->setExclusive(false);
  for (QAbstractButton* b : start_->buttons()) {
    b->setChecked(false);
    b->setEnabled(on);
  }
  start_->setExclusive(true);
  if (on) start_->button(mode - 1)->setChecked(true);
}

void AutoRunPage::Store() {
  int32_t& mode = context_.doc.workspace().advanced().autorun;
  // The third choice, id 2, is stored as 3; an unticked box or no choice (id -1) stores off.
  mode = enable_->isChecked() && start_->checkedId() >= 0 ? start_->checkedId() + 1 : kAutorunOff;
}

}  // namespace tamo
