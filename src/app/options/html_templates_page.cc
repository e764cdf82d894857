/*
 * Lets the user pick a template file for each of three page kinds. Reading copies the paths from
 * the document into rows_, and browsing, editing and resetting all change that copy through
 * ChoosePath, which also redraws the row. The document gets the paths when Store runs. The edits
 * hold display text, so the path in rows_ is what counts.
 */
#include "app/options/html_templates_page.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <filesystem>

#include "document/storage/gallery_document.h"
#include "ui/tbutton.h"

namespace tamo {
namespace {

using TemplatePath = char[sizeof(AdvancedSettings::index_template)];

// Maps a row to its field and returns the array itself by reference, so its size is still known to
// the text helpers. The three fields must have the same size for this to compile. Any row other
// than index or image gives the thumbnail field.
TemplatePath& TemplateField(AdvancedSettings& a, int row) {
  switch (row) {
    case HtmlTemplatesPage::kIndexRow:
      return a.index_template;
    case HtmlTemplatesPage::kImageRow:
      return a.image_template;
    default:
      return a.item_template;
  }
}

}  // namespace

HtmlTemplatesPage::HtmlTemplatesPage(OptionsContext& context, EditTemplateFn edit_template,
                                     QWidget* parent)
    : OptionsPage(parent), context_(context), edit_template_(std::move(edit_template)) {
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  const char* titles[] = {"Index page template", "Image page template", "Thumbnail template"};
  const char* names[] = {"indexTemplate", "imageTemplate", "thumbnailTemplate"};
  for (int row = 0; row < 3; ++row) {
    TemplateRow& r = rows_[static_cast<size_t>(row)];
    const QString name = names[row];
    // Each template takes two grid rows, the title above its controls: row 1 puts the title in
    // grid row 2 and the controls in grid row 3.
    grid->addWidget(new QLabel(titles[row], this), row * 2, 0, 1, 4);
    r.edit = MakeEdit(name, 259, this);
    r.edit->setReadOnly(true);
    auto* browse = MakePageButton("...", 0, name + "Browse", this);
    r.edit_button = MakePageButton("Edit", 0, name + "Edit", this);
    r.edit_button->setEnabled(static_cast<bool>(edit_template_));
    r.reset = MakePageButton("Default", 0, name + "Default", this);
    grid->addWidget(r.edit, row * 2 + 1, 0);
    grid->addWidget(browse, row * 2 + 1, 1);
    grid->addWidget(r.edit_button, row * 2 + 1, 2);
    grid->addWidget(r.reset, row * 2 + 1, 3);
    connect(browse, &TButton::activated, this, [this, row] { Browse(row); });
    connect(r.edit_button, &TButton::activated, this, [this, row] {
      const TemplateRow& edited = rows_[static_cast<size_t>(row)];
      if (!edit_template_) return;
      const std::string ended =
          edit_template_(edited.path, edited.path == edited.default_path, row, this);
      if (!ended.empty()) ChoosePath(row, ended);
    });
    connect(r.reset, &TButton::activated, this,
            [this, row] { ChoosePath(row, rows_[static_cast<size_t>(row)].default_path); });
  }
  grid->setColumnStretch(0, 1);
  layout->addLayout(grid);
  layout->addStretch();
  // The defaults come from factory settings built for the installation folder and are read once,
  // here; Show and the Edit button compare against them.
  AdvancedSettings factory = FactoryAdvancedSettings(context_.doc.installation_folder());
  for (int row = 0; row < 3; ++row) {
    rows_[static_cast<size_t>(row)].default_path = std::string(TextOf(TemplateField(factory, row)));
  }
}

void HtmlTemplatesPage::Show(int row) {
  TemplateRow& r = rows_[static_cast<size_t>(row)];
  // The paths are compared as text, so another spelling of the default file's path is shown by its
  // file name, not as DEFAULT.
  const bool is_default = r.path == r.default_path;
  if (is_default) {
    r.edit->setText("DEFAULT");
  } else {
    ShowText(r.edit, std::filesystem::path(r.path).filename().string());
  }
  r.edit->setToolTip(FromUtf8(r.path));
  r.reset->setEnabled(!is_default);
}

void HtmlTemplatesPage::ChoosePath(int row, const std::string& path) {
  rows_[static_cast<size_t>(row)].path = path;
  Show(row);
}

void HtmlTemplatesPage::Browse(int row) {
  QFileDialog dialog(this, "Select HTML Template");
  dialog.setObjectName("templateBrowser");
  dialog.setNameFilter("Html files (*.htm *.html)");
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The dialog opens in the folder of the current template; with no path set it keeps its own
  // starting folder.
  const std::string& current = rows_[static_cast<size_t>(row)].path;
  if (!current.empty()) {
    dialog.setDirectory(FromUtf8(std::filesystem::path(current).parent_path().string()));
  }
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    ChoosePath(row, ToUtf8(dialog.selectedFiles().front()));
  }
}

void HtmlTemplatesPage::Initialise() {
  AdvancedSettings& a = context_.doc.workspace().advanced();
  for (int row = 0; row < 3; ++row) {
    rows_[static_cast<size_t>(row)].path = std::string(TextOf(TemplateField(a, row)));
    Show(row);
  }
}

void HtmlTemplatesPage::Store() {
  AdvancedSettings& a = context_.doc.workspace().advanced();
  for (int row = 0; row < 3; ++row) {
    // A path too long for the record is refused and the stored one kept.
    SetText(TemplateField(a, row), rows_[static_cast<size_t>(row)].path);
  }
}

}  // namespace tamo
