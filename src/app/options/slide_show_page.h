// The "SlideShow" page ("SlideShow Settings"): the slide show type, its speed and, for the
// separate slide show page, its transition, looping and file name. User interface thread.
#pragma once

#include "app/options/options_page.h"

class QSpinBox;

namespace tamo {

class SlideShowPage : public OptionsPage {
  Q_OBJECT

 public:
  SlideShowPage(OptionsContext& context, QWidget* parent = nullptr);
  void Initialise() override;
  void Store() override;

 private:
  void UpdateEnabled();

  OptionsContext& context_;
  QButtonGroup* type_;
  QSpinBox* speed_;
  QCheckBox* transition_;
  QCheckBox* loop_;
  QLineEdit* file_name_;
};

}  // namespace tamo
