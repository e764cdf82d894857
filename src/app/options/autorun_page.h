// The "AutoRun" page: whether a CD starts the gallery, and with which page. User interface
// thread.
#pragma once

#include "app/options/options_page.h"

namespace tamo {

class AutoRunPage : public OptionsPage {
  Q_OBJECT

 public:
  AutoRunPage(OptionsContext& context, QWidget* parent = nullptr);
  void Initialise() override;
  void Store() override;

 private:
  void EnableToggled(bool on);

  OptionsContext& context_;
  QCheckBox* enable_;
  QButtonGroup* start_;
};

}  // namespace tamo
