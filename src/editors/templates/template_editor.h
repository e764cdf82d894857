// The template editor: a modal, resizable window editing one HTML template file, with "Insert
// TAG" (the tag menu of the template's kind), "Save" (only where the file may be replaced: never
// an installation template), "Save As", the "File" and "Edit" menus, and the questions before
// a modified text is reloaded or left. The text is written back byte for byte where the user
// did not change it, in the file's own encoding. For the user interface thread.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "editors/templates/rules/tag_menu_table.h"
#include "editors/templates/rules/template_text.h"

class QAction;
class QMenu;
class QMenuBar;
class QPlainTextEdit;

namespace tamo {

class TButton;
class TooltipManager;

class TemplateEditor : public QDialog {
  Q_OBJECT

 public:
  // Opens `path` of `kind`; `is_default` says it is the installation's default template, and
  // nothing inside `installed_templates` (the installation's templates folder) is replaced.
  TemplateEditor(TemplateKind kind, bool is_default, std::string path,
                 std::string installed_templates, QWidget* owner = nullptr);
  ~TemplateEditor() override;

  // The file being edited (a "Load" or "Save As" may have changed it).
  const std::string& path() const { return path_; }
  bool modified() const { return modified_; }
  bool may_save_in_place() const { return may_save_; }

  QPlainTextEdit* text_field() const { return text_; }
  TButton* insert_button() const { return insert_; }
  TButton* save_button() const { return save_; }
  TButton* save_as_button() const { return save_as_; }
  QMenu* file_menu() const { return file_menu_; }
  QMenu* edit_menu() const { return edit_menu_; }
  QMenu* tag_menu() const { return tag_menu_; }

  // The commands of the buttons and menus.
  bool Save();
  bool SaveAs();
  void Load();
  void Reload();
  // "Exit", closing, Escape: asks to save a modified text; may leave the editor open.
  void Exit();

  // What the file choosers use; tests put their own in place. Each returns the chosen path or
  // an empty one when cancelled; `suggested` is the file to start from.
  std::function<std::string(const std::string& suggested)> choose_load_file;
  std::function<std::string(const std::string& suggested)> choose_save_file;

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Reads `path` into the field; false (and nothing changed) when it cannot be read.
  bool ReadFile(const std::string& path);
  // Writes the text to `path`; on success it becomes the file's new baseline.
  bool WriteTo(const std::string& path);
  void SetModified(bool modified);
  void UpdateTitle();
  void LayOut();
  void UpdateEditMenu();
  QString CurrentText() const;
  std::string ChooseLoadFile(const std::string& suggested);
  std::string ChooseSaveFile(const std::string& suggested);

  const TemplateKind kind_;
  std::string path_;
  const std::string installed_templates_;
  bool may_save_ = false;
  bool modified_ = false;
  bool loading_ = false;
  LoadedTemplate loaded_;

  QMenuBar* menu_bar_ = nullptr;
  QMenu* file_menu_ = nullptr;
  QMenu* edit_menu_ = nullptr;
  QMenu* tag_menu_ = nullptr;
  QAction* save_action_ = nullptr;
  QAction* cut_ = nullptr;
  QAction* copy_ = nullptr;
  QAction* paste_ = nullptr;
  QAction* delete_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  TButton* insert_ = nullptr;
  TButton* save_ = nullptr;
  TButton* save_as_ = nullptr;
  std::unique_ptr<TooltipManager> tips_;
};

// Opens the editor modally over `owner` on `path` (template kind 0 index, 1 image,
// 2 thumbnail). When it ends normally `path` becomes the file it ended with (a "Save As" file,
// say) and true is returned; when the user leaves a modified text unsaved ("No") `path` stays
// as it was and false is returned.
bool EditTemplate(QWidget* owner, TemplateKind kind, bool is_default, std::string& path,
                  const std::string& installed_templates);

}  // namespace tamo
