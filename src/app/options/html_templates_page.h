// The "HTML Templates" page: the index page, image page and thumbnail templates, each shown as
// "DEFAULT" or by its file name, with "...", "Edit" and "Default". User interface thread.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "app/options/options_page.h"

class QPushButton;

namespace tamo {

class TButton;

// Opens the template editor on `path` of template kind `kind` (a Row: 0 index, 1 image,
// 2 thumbnail; `is_default`: the installation's own file, which it must not overwrite) and
// returns the path the editor ends with, or an empty path to keep the setting.
using EditTemplateFn =
    std::function<std::string(const std::string& path, bool is_default, int kind, QWidget* owner)>;

class HtmlTemplatesPage : public OptionsPage {
  Q_OBJECT

 public:
  enum Row : int { kIndexRow = 0, kImageRow = 1, kThumbnailRow = 2 };

  // Without `edit_template` the "Edit" buttons are disabled.
  HtmlTemplatesPage(OptionsContext& context, EditTemplateFn edit_template,
                    QWidget* parent = nullptr);
  void Initialise() override;
  void Store() override;

  // What choosing `path` in the browser of `row` does.
  void ChoosePath(int row, const std::string& path);
  const std::string& path(int row) const { return rows_[static_cast<size_t>(row)].path; }
  QLineEdit* edit(int row) const { return rows_[static_cast<size_t>(row)].edit; }
  TButton* default_button(int row) const { return rows_[static_cast<size_t>(row)].reset; }
  TButton* edit_button(int row) const { return rows_[static_cast<size_t>(row)].edit_button; }

 private:
  struct TemplateRow {
    QLineEdit* edit = nullptr;
    TButton* edit_button = nullptr;
    TButton* reset = nullptr;
    std::string path;
    std::string default_path;
  };
  void Show(int row);
  void Browse(int row);

  OptionsContext& context_;
  EditTemplateFn edit_template_;
  std::array<TemplateRow, 3> rows_;
};

}  // namespace tamo
