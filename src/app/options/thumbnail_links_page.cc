#include "app/options/thumbnail_links_page.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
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
  layout->addWidget(group);
  layout->addStretch();
}

void ThumbnailLinksPage::Initialise() {
  if (QAbstractButton* b = target_->button(context_.doc.workspace().advanced().link_target)) {
    b->setChecked(true);
  }
}

void ThumbnailLinksPage::Store() {
  if (target_->checkedId() >= 0) {
    context_.doc.workspace().advanced().link_target = target_->checkedId();
  }
}

}  // namespace tamo
