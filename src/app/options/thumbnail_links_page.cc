/*
 * Lets the user choose what thumbnails link to and, for links to the originals, whether copies are
 * used. The two values live in different places: the link target in the advanced settings, the
 * copy flag in the document's extension settings. Initialise reads both, and Store writes both and
 * marks the settings as modified itself when the flag changes.
 */
#include "app/options/thumbnail_links_page.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "document/storage/gallery_document.h"

namespace tamo {

ThumbnailLinksPage::ThumbnailLinksPage(OptionsContext& context, QWidget* parent)
    : OptionsPage(parent), context_(context) {
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox("Link Thumbnail To", this);
  auto* column = new QVBoxLayout(group);
  target_ = MakeChoices(
      {"Image Pages", "Images", "Original Image (for local galleries only)", "Custom Link ",
       "Nothing (just thumbnails)"},
      {"linkImagePages", "linkImages", "linkOriginal", "linkCustom", "linkNothing"}, column, group);
  // A file:// link reaches nothing once the gallery is on a web server: by default the build
  // copies the originals into the gallery and links to the copies.
  copy_originals_ = new QCheckBox("Copy the original images into the gallery", group);
  copy_originals_->setObjectName("copyOriginals");
  copy_originals_->setToolTip(
      "Links go to copies in the gallery's \"originals\" folder, which is uploaded with it. "
      "Untick for links to the files on this computer.");
  auto* indented = new QHBoxLayout;
  indented->addSpacing(20);
  indented->addWidget(copy_originals_);
  // The row is found through the button, not by a fixed number, so the check box stays right below
  // its choice if the list changes.
  column->insertLayout(column->indexOf(target_->button(kLinkOriginalImage)) + 1, indented);
  // The signal comes for the button switched off as well as the one switched on, so `on` is enough
  // to enable or disable the box.
  connect(target_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (id == kLinkOriginalImage) copy_originals_->setEnabled(on);
  });
  layout->addWidget(group);
  layout->addStretch();
}

void ThumbnailLinksPage::Initialise() {
  if (QAbstractButton* b = target_->button(context_.doc.workspace().advanced().link_target)) {
    b->setChecked(true);
  }
  copy_originals_->setChecked(context_.doc.extension_settings().link_original != 0);
  // Set directly, since no toggle signal comes when the stored target was already checked.
  copy_originals_->setEnabled(target_->checkedId() == kLinkOriginalImage);
}

void ThumbnailLinksPage::Store() {
  // The id is -1 when nothing is checked; the stored target is then kept.
  if (target_->checkedId() >= 0) {
    context_.doc.workspace().advanced().link_target = target_->checkedId();
  }
  const int32_t copy = copy_originals_->isChecked() ? 1 : 0;
  int32_t& stored = context_.doc.extension_settings().link_original;
  // Only a change between zero and nonzero counts: a stored 2 with the box ticked stays 2 and
  // marks nothing, while a stored 0 becomes 1 and sets the flag.
  if ((stored != 0) != (copy != 0)) {
    stored = copy;
    // The dialog compares the advanced settings only; this setting lives beside them.
    context_.doc.workspace().flags().settings_modified = true;
  }
}

}  // namespace tamo
