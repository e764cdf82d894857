// The "Text Settings" page: the document encoding, the default page colours flag, the four
// text and link colours of the index pages and of the image pages, "Same index/image colors"
// and the line-break flag. User interface thread.
#pragma once

#include <array>
#include <memory>

#include "app/options/options_page.h"

class QComboBox;

namespace tamo {

class TextSettingsPage : public OptionsPage {
  Q_OBJECT

 public:
  TextSettingsPage(OptionsContext& context, QWidget* parent = nullptr);
  void Initialise() override;
  void Store() override;

  // group 0 the index pages, 1 the image pages; colour in PageColorIndex order.
  PageColor& color(int group, int index) { return *colors_[group][index]; }

 private:
  void UpdateEnabled();
  // With "Same index/image colors" ticked, `group`'s four colours go to the other group.
  void ColorChanged(int group);

  OptionsContext& context_;
  QComboBox* encoding_;
  QCheckBox* default_colors_;
  std::array<std::array<std::unique_ptr<PageColor>, 4>, 2> colors_;
  QCheckBox* same_colors_;
  QCheckBox* insert_br_;
};

}  // namespace tamo
