// The "Thumbnail Links" page: what a thumbnail links to, and whether links to the original
// pictures go to copies inside the gallery or to the files on this computer. User interface
// thread.
#pragma once

#include "app/options/options_page.h"

class QCheckBox;

namespace tamo {

class ThumbnailLinksPage : public OptionsPage {
  Q_OBJECT

 public:
  ThumbnailLinksPage(OptionsContext& context, QWidget* parent = nullptr);
  void Initialise() override;
  void Store() override;

 private:
  OptionsContext& context_;
  QButtonGroup* target_;
  QCheckBox* copy_originals_;
};

}  // namespace tamo
