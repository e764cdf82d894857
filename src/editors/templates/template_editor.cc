/*
 * Runs a modal window that edits one HTML template file as plain text. ReadFile decodes the file's
 * bytes into loaded_ and fills the field; WriteTo encodes the field's text against that same
 * loaded_ and then makes the written bytes the new baseline. The field's change signal sets
 * modified_, except while loading_ is set, and modified_ decides whether Load, Reload and Exit ask
 * first. may_save_ belongs to path_ and must be set again whenever path_ changes. The Exit
 * command, Escape and the close box all end in Exit, and EditTemplate turns the dialog's result
 * into the caller's new path.
 */
#include "editors/templates/template_editor.h"

#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <filesystem>

#include "editors/templates/rules/template_file_rules.h"
#include "editors/templates/tag_menu.h"
#include "platform/file_io.h"
#include "ui/app_colors.h"
#include "ui/scale.h"
#include "ui/tbutton.h"
#include "ui/tooltip_manager.h"

namespace tamo {
namespace {

// Templates are small; anything larger is no template.
constexpr uint64_t kMaxTemplateBytes = uint64_t{64} << 20;

// The length is passed along, so a zero byte inside the string does not cut the text short.
QString FromUtf8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string ToUtf8(const QString& s) {
  const QByteArray b = s.toUtf8();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

const QStringList& TemplateFilters() {
  static const QStringList filters = {QStringLiteral("Html files (*.htm *.html)"),
                                      QStringLiteral("All Files (*)")};
  return filters;
}

// The permission bits of an existing file, so that saving over it keeps them.
unsigned ModeOf(const std::string& path) {
  // stat follows symbolic links, so a link to a file yields the bits of the file it points to.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    // The mask drops the file type and keeps the permission, set-id and sticky bits: 0100640
    // becomes 0640.
    return static_cast<unsigned>(st.st_mode) & 07777u;
  }
  // Used for a new file and for anything that is not a regular file: the owner may write, others
  // may read.
  return 0644;
}

// Enter answers Yes, the default button. Load and Reload go on with Yes alone, so No and Cancel
// mean the same to them; Exit is the caller that tells the two apart.
QMessageBox::StandardButton Ask(QWidget* owner, const char* text) {
  return QMessageBox::warning(owner, QString::fromUtf8(kQuestionTitle), QString::fromUtf8(text),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                              QMessageBox::Yes);
}

}  // namespace

// The order matters: the text field comes before the Edit menu, whose actions are connected to it,
// and the Save button and action exist before may_save_ is applied to them. ReadFile needs the
// field and also sets the window title.
TemplateEditor::TemplateEditor(TemplateKind kind, bool is_default, std::string path,
                               std::string installed_templates, QWidget* owner)
    : QDialog(owner),
      kind_(kind),
      path_(std::move(path)),
      installed_templates_(std::move(installed_templates)) {
  setObjectName(QStringLiteral("templateEditor"));
  setModal(true);
  setSizeGripEnabled(true);
  ApplyPanelPalette(this);
  setAutoFillBackground(true);
  tips_ = std::make_unique<TooltipManager>(this);
  const double s = UiScale(this);

  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("templateText"));
  text_->setAccessibleName(QStringLiteral("Template text"));
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPixelSize(ScaledUnits(13, s));
  text_->setFont(font);
  // setPlainText raises this signal too. loading_ tells the editor's own filling from the user's
  // typing, so a freshly read file does not count as modified.
  connect(text_, &QPlainTextEdit::textChanged, this, [this] {
    if (!loading_) SetModified(true);
  });

  insert_ = new TButton(QStringLiteral("Insert TAG"), 0, ButtonKind::kPush, this);
  insert_->setObjectName(QStringLiteral("insertTag"));
  save_ = new TButton(QStringLiteral("Save"), 0, ButtonKind::kPush, this);
  save_->setObjectName(QStringLiteral("save"));
  save_as_ = new TButton(QStringLiteral("Save As"), 0, ButtonKind::kPush, this);
  save_as_->setObjectName(QStringLiteral("saveAs"));
  save_->SetTip(QStringLiteral("Save Template File"));
  save_as_->SetTip(QStringLiteral("Save Template File As"));
  tips_->Add(save_, QStringLiteral("Save Template File"));
  tips_->Add(save_as_, QStringLiteral("Save Template File As"));
  tag_menu_ = BuildTagMenu(TemplateMenu(kind_), this);
  connect(insert_, &TButton::activated, this,
          [this] { ShowTagMenu(tag_menu_, TemplateMenu(kind_), insert_, text_); });
  connect(save_, &TButton::activated, this, [this] { Save(); });
  connect(save_as_, &TButton::activated, this, [this] { SaveAs(); });

  menu_bar_ = new QMenuBar(this);
  file_menu_ = menu_bar_->addMenu(QStringLiteral("File"));
  file_menu_->setObjectName(QStringLiteral("fileMenu"));
  file_menu_->addAction(QStringLiteral("Load"), this, [this] { Load(); });
  // This action is kept in a member because it must be enabled and disabled together with the Save
  // button.
  save_action_ = file_menu_->addAction(QStringLiteral("Save"), this, [this] { Save(); });
  file_menu_->addAction(QStringLiteral("Save As"), this, [this] { SaveAs(); });
  file_menu_->addAction(QStringLiteral("Reload"), this, [this] { Reload(); });
  file_menu_->addAction(QStringLiteral("Exit"), this, [this] { Exit(); });
  edit_menu_ = menu_bar_->addMenu(QStringLiteral("Edit"));
  edit_menu_->setObjectName(QStringLiteral("editMenu"));
  cut_ = edit_menu_->addAction(QStringLiteral("Cut"), text_, &QPlainTextEdit::cut);
  copy_ = edit_menu_->addAction(QStringLiteral("Copy"), text_, &QPlainTextEdit::copy);
  paste_ = edit_menu_->addAction(QStringLiteral("Paste"), text_, &QPlainTextEdit::paste);
  // textCursor() returns a copy, but removing its selection edits the document itself. Without a
  // selection nothing happens.
  delete_ = edit_menu_->addAction(QStringLiteral("Delete"), this,
                                  [this] { text_->textCursor().removeSelectedText(); });
  // The states of the Edit actions are worked out as the menu opens, not on each change of
  // selection or clipboard.
  connect(edit_menu_, &QMenu::aboutToShow, this, &TemplateEditor::UpdateEditMenu);

  // A template that cannot be read leaves the field empty; the editor still opens on it.
  ReadFile(path_);
  // This depends on the path and the default flag, not on whether the read above succeeded.
  may_save_ = MaySaveInPlace(path_, is_default, installed_templates_);
  save_->setEnabled(may_save_);
  save_action_->setEnabled(may_save_);
  UpdateTitle();
  resize(ScaledUnits(640, s), ScaledUnits(480, s));
  setMinimumSize(ScaledUnits(240, s), ScaledUnits(180, s));
}

// Defined here because destroying the unique_ptr member needs the complete TooltipManager, which
// the header merely declares.
TemplateEditor::~TemplateEditor() = default;

QString TemplateEditor::CurrentText() const {
  // The raw text keeps no-break spaces as they are; its paragraph ends are the line breaks.
  QString raw = text_->document()->toRawText();
  // Three paragraphs a, b and c come out as "a\nb\nc", with no line break after the last one.
  raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return raw;
}

bool TemplateEditor::ReadFile(const std::string& path) {
  Result<std::vector<uint8_t>> bytes = ReadWholeFile(path, kMaxTemplateBytes);
  // Returning before any member is touched keeps the old text, baseline and modified state
  // together.
  if (!bytes.ok()) return false;
  // The baseline holds more than the text shown: WriteTo hands it to the encoder and takes the
  // file's encoding from it.
  loaded_ = DecodeTemplate(std::move(bytes.value()));
  loading_ = true;
  text_->setPlainText(FromUtf8(loaded_.text));
  loading_ = false;
  SetModified(false);
  return true;
}

// Leaves path_ and modified_ to the callers, because Save As may change the path only after the
// write has succeeded.
bool TemplateEditor::WriteTo(const std::string& path) {
  std::vector<uint8_t> bytes = EncodeTemplate(loaded_, ToUtf8(CurrentText()));
  // The bits come from the target, not from the file that was loaded: saving over another file
  // keeps that file's own mode.
  const Status written = WriteFileAtomic(path, bytes, ModeOf(path));
  if (!written.ok()) {
    QMessageBox::warning(this, QStringLiteral("Error"),
                         QString::fromUtf8(kCannotWriteText).arg(FromUtf8(path)) +
                             QStringLiteral("\n") + QString::fromUtf8(kNothingSavedText));
    return false;
  }
  // What was written is what the next save compares with.
  loaded_ = DecodeTemplateAs(std::move(bytes), loaded_.encoding);
  return true;
}

// False means that the text is still unsaved, either because this path may not be replaced or
// because the write failed. Exit relies on that to stay open.
bool TemplateEditor::Save() {
  if (!may_save_) return false;
  if (!WriteTo(path_)) return false;
  SetModified(false);
  return true;
}

bool TemplateEditor::SaveAs() {
  const std::string chosen = ChooseSaveFile(path_);
  if (chosen.empty()) return false;
  // The chosen file is not the default template the editor may have been opened on, hence false;
  // the check against the installation's folder still applies.
  if (!MaySaveInPlace(chosen, false, installed_templates_)) {
    QMessageBox::warning(this, QStringLiteral("Error"),
                         QString::fromUtf8(kCannotWriteText).arg(FromUtf8(chosen)) +
                             QStringLiteral("\n") + QString::fromUtf8(kInstalledTemplateText));
    return false;
  }
  if (!WriteTo(chosen)) return false;
  // Set after the write, so a failure leaves the editor on its former file. The title is refreshed
  // by SetModified below and needs the new path by then.
  path_ = chosen;
  may_save_ = true;
  save_->setEnabled(true);
  save_action_->setEnabled(true);
  SetModified(false);
  return true;
}

void TemplateEditor::Load() {
  // Loading another file would drop the changes: ask as "Reload" does.
  if (modified_ && Ask(this, kDiscardChangesText) != QMessageBox::Yes) return;
  const std::string chosen = ChooseLoadFile(path_);
  if (chosen.empty()) return;
  if (!ReadFile(chosen)) {
    QMessageBox::warning(this, QStringLiteral("Error"),
                         QString::fromUtf8(kCannotReadText).arg(FromUtf8(chosen)));
    return;
  }
  path_ = chosen;
  // The right to save goes with the file: going from an installed template to one of the user's
  // own can turn Save on, and the other way round can turn it off.
  may_save_ = MaySaveInPlace(path_, false, installed_templates_);
  save_->setEnabled(may_save_);
  save_action_->setEnabled(may_save_);
  // ReadFile has set the title already, but while path_ still named the previous file.
  UpdateTitle();
}

// modified_ is cleared inside ReadFile after a successful read, so a failed reload leaves changed
// text marked as changed.
void TemplateEditor::Reload() {
  if (modified_ && Ask(this, kDiscardChangesText) != QMessageBox::Yes) return;
  // An unreadable file leaves the text as it was.
  ReadFile(path_);
}

// Ends the dialog as accepted when nothing is left unsaved and as rejected when the user gives up
// the changes; Cancel leaves it open.
void TemplateEditor::Exit() {
  if (!modified_) {
    accept();
    return;
  }
  switch (Ask(this, kSaveChangesText)) {
    case QMessageBox::No:
      // done() is called directly because reject() is overridden to call Exit and would ask the
      // question again.
      done(QDialog::Rejected);
      return;
    case QMessageBox::Yes:
      // A cancelled "Save As" or a failed write keeps the editor open.
      if (may_save_ ? Save() : SaveAs()) accept();
      return;
    default:
      return;
  }
}

// QDialog calls this for Escape. Its own version would close the window without asking.
void TemplateEditor::reject() { Exit(); }

void TemplateEditor::closeEvent(QCloseEvent* event) {
  // Exit() ends the dialog itself when it may end.
  event->ignore();
  Exit();
}

void TemplateEditor::SetModified(bool modified) {
  modified_ = modified;
  UpdateTitle();
}

void TemplateEditor::UpdateTitle() {
  setWindowTitle(FromUtf8(TemplateEditorTitle(path_, modified_)));
}

void TemplateEditor::UpdateEditMenu() {
  const bool selection = text_->textCursor().hasSelection();
  cut_->setEnabled(selection);
  copy_->setEnabled(selection);
  delete_->setEnabled(selection);
  // Another program may have changed the clipboard since the last time, and it may hold no data or
  // data without text.
  const QMimeData* data = QApplication::clipboard()->mimeData();
  paste_->setEnabled(data != nullptr && data->hasText());
}

void TemplateEditor::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayOut();
}

// Places the widgets by hand, with sizes scaled for the display. If one unit is one pixel and the
// menu bar is 22 high, a 640 x 480 window gives a text field at (8, 30) of 525 x 405. Its right()
// is 532, so the buttons start at x 542 and are 640 - 542 - 8 = 90 wide.
void TemplateEditor::LayOut() {
  const double s = UiScale(this);
  const int bar = menu_bar_->sizeHint().height();
  menu_bar_->setGeometry(0, 0, width(), bar);
  // The text takes the window less a column for the buttons and a band for the menu.
  const int margin = ScaledUnits(8, s);
  // The lower bound of 1 keeps the width and height positive in a very small window.
  text_->setGeometry(margin, bar + margin, std::max(width() - ScaledUnits(115, s), 1),
                     std::max(height() - ScaledUnits(75, s), 1));
  const int x = text_->geometry().right() + ScaledUnits(10, s);
  const int w = std::max(width() - x - margin, 1);
  int y = text_->y();
  for (TButton* b : {insert_, save_, save_as_}) {
    b->setGeometry(x, y, w, b->sizeHint().height());
    y += b->sizeHint().height() + ScaledUnits(8, s);
  }
}

std::string TemplateEditor::ChooseLoadFile(const std::string& suggested) {
  // A chooser that was put in place replaces the dialog entirely, and its answer is used as it is.
  if (choose_load_file) return choose_load_file(suggested);
  QFileDialog dialog(this, QStringLiteral("Load Template"));
  dialog.setObjectName(QStringLiteral("loadTemplate"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilters(TemplateFilters());
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDirectory(FromUtf8(std::filesystem::path(suggested).parent_path().string()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return ToUtf8(dialog.selectedFiles().front());
}

std::string TemplateEditor::ChooseSaveFile(const std::string& suggested) {
  if (choose_save_file) return choose_save_file(suggested);
  QFileDialog dialog(this, QStringLiteral("Save Template As"));
  dialog.setObjectName(QStringLiteral("saveTemplateAs"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(TemplateFilters());
  // A name typed without an extension gets this one: "page" becomes "page.htm".
  dialog.setDefaultSuffix(QStringLiteral("htm"));
  const std::filesystem::path current(suggested);
  // An installation template is saved elsewhere: start in the home folder then.
  dialog.setDirectory(may_save_ ? FromUtf8(current.parent_path().string()) : QDir::homePath());
  // The present file name is offered even when the dialog starts in the home folder.
  dialog.selectFile(FromUtf8(current.filename().string()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return ToUtf8(dialog.selectedFiles().front());
}

// The editor works on its own copy of the path, and the caller's string is assigned after an
// accepted end alone.
bool EditTemplate(QWidget* owner, TemplateKind kind, bool is_default, std::string& path,
                  const std::string& installed_templates) {
  TemplateEditor editor(kind, is_default, path, installed_templates, owner);
  if (editor.exec() != QDialog::Accepted) return false;
  path = editor.path();
  return true;
}

}  // namespace tamo
