// The "General" page ("Application Preferences"): the program preferences, applied as soon as
// the page stores them. User interface thread.
#pragma once

#include "app/options/options_page.h"

class QButtonGroup;

namespace tamo {

class GeneralPage : public OptionsPage {
  Q_OBJECT

 public:
  GeneralPage(OptionsContext& context, QWidget* parent = nullptr);
  void Initialise() override;
  // A change of "Resize small pictures to target size" makes both kinds of build full ones;
  // with preloading of only the visible pictures off, the picture loader is woken.
  void Store() override;

 private:
  OptionsContext& context_;
  QCheckBox* preview_effects_;
  QCheckBox* resize_small_;
  QCheckBox* clear_output_;
  QCheckBox* autopreview_;
  QButtonGroup* overwrite_;
  QCheckBox* open_last_;
  QCheckBox* preload_visible_;
  QCheckBox* show_style_;
};

}  // namespace tamo
