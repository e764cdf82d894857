/*
 * Builds the folders page and moves its values between the controls and the document's advanced
 * settings. One box stands for four stored role flags, so reading folds them into one tick and
 * storing spreads that tick out again, leaving out roles with an empty name. The read-only output
 * folder is shown but not written back.
 */
#include "app/options/folders_page.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "document/storage/gallery_document.h"

namespace tamo {

FoldersPage::FoldersPage(OptionsContext& context, QWidget* parent)
    : OptionsPage(parent), context_(context) {
  auto* layout = new QVBoxLayout(this);
  auto* output = new QGroupBox("Output Folder", this);
  auto* output_row = new QVBoxLayout(output);
  output_folder_ = MakeEdit("outputFolder", 259, output);
  output_folder_->setReadOnly(true);
  output_row->addWidget(output_folder_);
  layout->addWidget(output);
  use_subfolders_ =
      MakeCheck("Place gallery elements in subfolders of the Output Folder", "useSubfolders", this);
  layout->addWidget(use_subfolders_);
  auto* form = new QFormLayout;
  const char* labels[] = {"Images:", "Thumbnails", "Image Pages", "Graphics"};
  const char* names[] = {"imagesFolder", "thumbnailsFolder", "pagesFolder", "graphicsFolder"};
  for (int role = 0; role < 4; ++role) {
    names_[role] = MakeEdit(names[role], 259, this);
    form->addRow(labels[role], names_[role]);
  }
  layout->addLayout(form);
  layout->addStretch();
  connect(use_subfolders_, &QCheckBox::toggled, this, &FoldersPage::UpdateEnabled);
}

void FoldersPage::UpdateEnabled() {
  for (QLineEdit* edit : names_) edit->setEnabled(use_subfolders_->isChecked());
}

void FoldersPage::Initialise() {
  const Workspace& ws = context_.doc.workspace();
  const AdvancedSettings& a = ws.advanced();
  ShowText(output_folder_, ws.output_folder());
  bool any = false;
  for (int role = 0; role < 4; ++role) {
    ShowField(names_[role], a.folder_names[role]);
    any = any || a.in_subfolder[role] != 0;
  }
  use_subfolders_->setChecked(any);
  // setChecked emits toggled only when the state changes, so the edits are set here as well; a box
  // that was clear and stays clear would otherwise leave them enabled.
  UpdateEnabled();
}

void FoldersPage::Store() {
  AdvancedSettings& a = context_.doc.workspace().advanced();
  for (int role = 0; role < 4; ++role) {
    const std::string name = SubfolderName(EditText(names_[role]));
    SetText(a.folder_names[role], FitUtf8(name, sizeof a.folder_names[role] - 1));
    // With the box ticked, a role named "pics" gets 1 and a role with an empty name gets 0; with
    // it clear all four get 0, though their names are still stored.
    a.in_subfolder[role] = use_subfolders_->isChecked() && !name.empty() ? 1 : 0;
  }
}

}  // namespace tamo
