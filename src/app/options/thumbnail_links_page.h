// The "Thumbnail Links" page: what a thumbnail links to. User interface thread.
#pragma once

#include "app/options/options_page.h"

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
};

}  // namespace tamo
