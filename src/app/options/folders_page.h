// The "Folders" page: the output folder (shown only) and the four role subfolders, used when
// "Place gallery elements in subfolders of the Output Folder" is ticked. User interface thread.
#pragma once

#include <array>

#include "app/options/options_page.h"

namespace tamo {

class FoldersPage : public OptionsPage {
  Q_OBJECT

 public:
  FoldersPage(OptionsContext& context, QWidget* parent = nullptr);
  void Initialise() override;
  // Names are stored with "/" for every backslash and without one leading and one trailing
  // "/"; a role goes into its subfolder when the box is ticked and its name is not empty.
  void Store() override;

 private:
  void UpdateEnabled();

  OptionsContext& context_;
  QLineEdit* output_folder_;
  QCheckBox* use_subfolders_;
  std::array<QLineEdit*, 4> names_{};
};

}  // namespace tamo
