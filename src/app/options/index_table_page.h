// The "Index Page" page ("Index Table Layout"): cell spacing and padding, the table border's
// width and colour, "Always one page" and "No table tags". User interface thread.
#pragma once

#include <memory>

#include "app/options/options_page.h"

class QSpinBox;

namespace tamo {

class IndexTablePage : public OptionsPage {
  Q_OBJECT

 public:
  IndexTablePage(OptionsContext& context, QWidget* parent = nullptr);
  void Initialise() override;
  void Store() override;

 private:
  OptionsContext& context_;
  QSpinBox* spacing_;
  QSpinBox* padding_;
  QSpinBox* border_width_;
  std::unique_ptr<PageColor> border_color_;
  QCheckBox* one_page_;
  QCheckBox* no_table_;
};

}  // namespace tamo
