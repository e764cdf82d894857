// The main window's document commands: asking to save, saving, loading a workspace with the
// "Reading" dialog, the default settings, styles, imported and factory settings, the output
// folder, and adding pictures.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "app/dialogs/add_folder_dialog.h"
#include "app/dialogs/add_pictures_dialog.h"
#include "app/dialogs/reading_dialog.h"
#include "app/dialogs/style_dialog.h"
#include "app/main_window.h"
#include "app/panels/picture_properties_panel.h"
#include "document/storage/document_file.h"
#include "document/storage/styles.h"
#include "editors/image_sheet/image_settings_sheet.h"
#include "editors/thumbnail_settings_sheet.h"
#include "ui/gallery_editor_sheet.h"
#include "ui/gallery_grid.h"
#include "ui/output_folder_bar.h"
#include "ui/tip_balloons.h"

namespace tamo {

namespace {

// Moves the window's single document to and from disk: saving it, loading a workspace, and
// applying default, style, imported or factory settings. The loading paths share one sequence:
// preferences are saved to store_, the document is read, the preferences are put back, and
// AfterDocumentLoaded() brings the controls in line, after a failed read too. New, Open and the
// recent entries first go through AskToSave(), which compares the document with stored_title_ and
// stored_output_, taken at the last load or save. startup_phase_ links the first load, the style
// dialog and the startup tips; whichever step comes last ends it through EndStartupPhase().
QString Q(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// "Loaded pictures %d / %d".
QString LoadedPicturesText(int read, int total) {
  return QStringLiteral("Loaded pictures %1 / %2").arg(read).arg(total);
}

}  // namespace

// Returns true when the caller may replace the document; Cancel, a failed save or a cancelled Save
// As gives false, and the callers then stop.
bool MainWindow::AskToSave() {
  SyncOutputFolder();
  Workspace& ws = doc_->workspace();
  ModifiedState m;
  m.title_text = ws.title();
  m.stored_title = stored_title_;
  // Read from the bar, not the workspace: SyncOutputFolder() ignores a refused text, so the two
  // can still differ here.
  m.output_box = bar_->folder().toStdString();
  m.stored_output = stored_output_;
  m.workspace_modified = ws.flags().workspace_modified;
  m.settings_modified = ws.flags().settings_modified;
  m.records_differ = ws.LayoutChanged() || doc_->effects().EffectsModified() ||
                     doc_->overlays().OverlaysModified();
  if (!NeedsAskToSave(m)) return true;
  QMessageBox box(QMessageBox::Question, QStringLiteral("Tamo"), Q(kAskToSaveText),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
  box.setDefaultButton(QMessageBox::Yes);
  const int button = box.exec();
  // Escape or closing the box counts as Cancel, so the document is kept.
  const SaveAnswer answer = button == QMessageBox::Yes  ? SaveAnswer::kYes
                            : button == QMessageBox::No ? SaveAnswer::kNo
                                                        : SaveAnswer::kCancel;
  switch (AfterAskToSave(answer, !ws.workspace_path().empty())) {
    case AfterAsk::kAbandon:
      return false;
    case AfterAsk::kGoOn:
      return true;
    case AfterAsk::kSaveThenGoOn:
      // A workspace that could not be saved is not given up.
      return SaveWorkspaceTo(ws.workspace_path());
    case AfterAsk::kSaveAsThenGoOn:
      return SaveWorkspaceAs();
  }
  return false;
}

std::optional<std::string> MainWindow::ChooseWorkspaceFile(bool save) {
  FileChoice choice;
  choice.title = save ? QStringLiteral("Select workspace file for saving to")
                      : QStringLiteral("Select workspace file for loading");
  choice.folder = QString::fromStdString(last_workspace_folder_);
  choice.proposed_name = QStringLiteral("test.gw");
  choice.filters = {QStringLiteral("Workspace files (*.gw)"), QStringLiteral("All Files (*)")};
  choice.default_suffix = QStringLiteral("gw");
  choice.save = save;
  const QString path = env_.choose_file(this, choice);
  if (path.isEmpty()) return std::nullopt;
  // The folder changes only after a choice; /a/b/test.gw leaves /a/b for the next dialog, whether
  // it loads, saves or imports.
  last_workspace_folder_ = QFileInfo(path).absolutePath().toStdString();
  return path.toStdString();
}

bool MainWindow::SaveWorkspaceTo(const std::string& path) {
  SyncOutputFolder();
  Status s = SaveDocument(*doc_, path, DocumentKind::kWorkspace);
  if (!s) {
    ShowError(QStringLiteral("Can't save workspace file\n") + QString::fromStdString(s.message()));
    return false;
  }
  RememberWorkspacePath(path);
  // New reference values for AskToSave(); without them a title changed before this save would
  // still count as a difference.
  stored_title_ = doc_->workspace().title();
  stored_output_ = doc_->workspace().output_folder();
  UpdateTitle(false);
  return true;
}

bool MainWindow::SaveWorkspaceAs() {
  std::optional<std::string> path = ChooseWorkspaceFile(true);
  return path && SaveWorkspaceTo(*path);
}

void MainWindow::RememberWorkspacePath(const std::string& path) {
  (void)store_.WriteLastWorkspace(path);
  MoveToFrontOfRecent(&session_.recent, path);
  RebuildRecentMenu();
}

bool MainWindow::LoadWorkspace(const std::string& path) {
  Workspace& ws = doc_->workspace();
  (void)SavePreferencesBeforeLoad(store_, ws.preferences());
  // The pictures are read with the "Reading" dialog up (once reading takes a noticeable time);
  // the events it needs are let through between records, at most every 15 ms.
  ReadingDialog reading(this, Q(kReadingText));
  reading.setModal(true);
  QElapsedTimer since;
  since.start();
  DocumentLoadOptions options;
  // Two clocks: started decides when the dialog appears, 200 ms into the read, while since spaces
  // out the event handling and is restarted after each round.
  QElapsedTimer started;
  started.start();
  options.progress = [&](int read, int total) {
    // A workspace that reads in a blink shows no dialog.
    if (!reading.isVisible() && started.elapsed() >= 200) reading.show();
    // The read == total test lets the final count through even when the last 15 ms step is not
    // over.
    if (since.elapsed() >= 15 || read == total) {
      reading.SetProgressText(LoadedPicturesText(read, total));
      // Until the modal dialog is up, the user's input waits: nothing may start another load.
      QCoreApplication::processEvents(reading.isVisible() ? QEventLoop::AllEvents
                                                          : QEventLoop::ExcludeUserInputEvents);
      since.restart();
    }
    return !reading.aborted();
  };
  loaded_counter_ = 0;
  Result<LoadReport> report = LoadDocument(*doc_, path, DocumentKind::kWorkspace, options);
  if (reading.isVisible()) {
    reading.hide();
    activateWindow();
  }
  // Done before the error check, so a failed read also leaves the user's preferences in place.
  RestorePreferencesAfterLoad(store_, &ws.preferences());
  if (!report.ok()) {
    ShowError(QString::fromStdString(report.error().message));
    AfterDocumentLoaded(false);
    emit documentLoaded(false);
    return false;
  }
  RememberWorkspacePath(path);
  AfterDocumentLoaded(true);
  // Reached only on success. After a failure LoadLastWorkspaceCommand() falls back to the default
  // settings, and that command still needs startup_phase_ to decide about the style dialog.
  EndStartupPhase(startup_phase_);
  emit documentLoaded(true);
  return true;
}

// Called after a read, successful or not. Pass true only for a whole workspace: that also clears
// last_gallery_enabled_, which stays off until a build ends with kOk.
void MainWindow::AfterDocumentLoaded(bool workspace) {
  Workspace& ws = doc_->workspace();
  // The box must take the loaded folder now, or the next SyncOutputFolder() would write the old
  // text back into the workspace.
  bar_->SetFolder(QString::fromStdString(ws.output_folder()));
  stored_title_ = ws.title();
  stored_output_ = ws.output_folder();
  if (workspace) last_gallery_enabled_ = false;
  runner_->MarkFullRebuildNeeded();
  // Uses the preferences, so callers restore them before coming here.
  loader_->SetOptions(ws.preferences().preview_effects != 0,
                      (ws.preferences().startup_bits & kPreloadVisibleOnly) != 0);
  UpdateLoaderView();
  UpdateTitle(false);
  UpdateCommandState();
  // The editor shows the loaded layout and the workspace's title (a settings file keeps it).
  editor_->ReloadFromLayout();
  editor_->SetTitle(QString::fromStdString(ws.title()));
  RefreshGalleryEditor();
  panel_->ResetTextSelector();
  panel_->SetCurrentPicture(editor_->grid()->current());
  thumbnail_sheet_->ReloadControls();
  image_sheet_->Refresh();
  ShowCurrentInSheet();
}

// The earlier value is a parameter because LoadStyleCommand() clears startup_phase_ before its
// dialog opens and hands the saved value in afterwards.
void MainWindow::EndStartupPhase(bool was_on) {
  startup_phase_ = false;
  if (was_on) tips_->StartupDone();
}

void MainWindow::LoadDefaultSettingsCommand() {
  Workspace& ws = doc_->workspace();
  (void)SavePreferencesBeforeLoad(store_, ws.preferences());
  Result<LoadReport> report = LoadDefaultSettings(*doc_, env_.user_data_folder, store_);
  RestorePreferencesAfterLoad(store_, &ws.preferences());
  if (!report.ok()) ShowError(QString::fromStdString(report.error().message));
  AfterDocumentLoaded(false);
  emit documentLoaded(report.ok());
  if (!startup_phase_) return;
  if (ws.preferences().startup_bits & kNoStyleDialogOnStartup) {
    EndStartupPhase(true);
  } else {
    // LoadStyleCommand() ends the startup phase itself, after the dialog, so the tips wait for the
    // user's choice.
    LoadStyleCommand();
  }
}

void MainWindow::LoadLastWorkspaceCommand() {
  Result<std::string> last = store_.ReadLastWorkspace();
  // A missing entry, an empty path and a failed load all lead to the default settings.
  if (last.ok() && !last->empty() && LoadWorkspace(*last)) return;
  LoadDefaultSettingsCommand();
}

void MainWindow::LoadStyleCommand() {
  const bool startup = startup_phase_;
  startup_phase_ = false;
  Workspace& ws = doc_->workspace();
  const std::vector<StyleEntry> styles =
      ListStyles(doc_->installation_folder(), env_.user_data_folder);
  const bool show_at_startup = !(ws.preferences().startup_bits & kNoStyleDialogOnStartup);
  const StyleChoice choice =
      ChooseStyle(this, styles, last_style_, show_at_startup, doc_->installation_folder());
  // Applied even when no style is picked, and before the preferences are saved below, so the
  // restore after the load brings back the new choice.
  if (choice.show_at_startup) {
    ws.preferences().startup_bits &= ~kNoStyleDialogOnStartup;
  } else {
    ws.preferences().startup_bits |= kNoStyleDialogOnStartup;
  }
  if (choice.path) {
    last_style_ = *choice.path;
    (void)SavePreferencesBeforeLoad(store_, ws.preferences());
    Result<LoadReport> report = LoadStyle(*doc_, *choice.path);
    RestorePreferencesAfterLoad(store_, &ws.preferences());
    if (!report.ok()) ShowError(QString::fromStdString(report.error().message));
    AfterDocumentLoaded(false);
  }
  EndStartupPhase(startup);
}

// Unlike LoadWorkspace(), this leaves the recent list and the stored last workspace alone.
void MainWindow::ImportSettingsCommand() {
  std::optional<std::string> path = ChooseWorkspaceFile(false);
  if (!path) return;
  Workspace& ws = doc_->workspace();
  (void)SavePreferencesBeforeLoad(store_, ws.preferences());
  Result<LoadReport> report = ImportSettings(*doc_, *path);
  RestorePreferencesAfterLoad(store_, &ws.preferences());
  if (!report.ok()) ShowError(QString::fromStdString(report.error().message));
  AfterDocumentLoaded(false);
}

void MainWindow::SaveAsDefaultCommand() {
  Status s = SaveDefaultSettings(*doc_, env_.user_data_folder);
  if (!s) ShowError(QString::fromStdString(s.message()));
}

void MainWindow::RestoreFactoryCommand() {
  Workspace& ws = doc_->workspace();
  (void)SavePreferencesBeforeLoad(store_, ws.preferences());
  Status s = RestoreFactorySettings(*doc_, env_.user_data_folder);
  RestorePreferencesAfterLoad(store_, &ws.preferences());
  if (!s) ShowError(QString::fromStdString(s.message()));
  AfterDocumentLoaded(false);
}

void MainWindow::NewWorkspaceCommand() {
  if (!AskToSave()) return;
  doc_->workspace().NewWorkspace();
  loaded_counter_ = 0;
  // Needed here because LoadDefaultSettingsCommand() refreshes with AfterDocumentLoaded(false),
  // which leaves this flag as it was.
  last_gallery_enabled_ = false;
  LoadDefaultSettingsCommand();
}

void MainWindow::OpenWorkspaceCommand() {
  if (!AskToSave()) return;
  if (std::optional<std::string> path = ChooseWorkspaceFile(false)) LoadWorkspace(*path);
}

void MainWindow::OpenRecentCommand(int slot) {
  if (slot < 0 || slot >= kRecentWorkspaceCount) return;
  // Copied, because a save inside AskToSave() moves its path to the front of session_.recent and
  // the slot may then hold another workspace.
  const std::string path = session_.recent[static_cast<size_t>(slot)];
  if (path.empty() || !AskToSave()) return;
  LoadWorkspace(path);
}

// Carries the box's text into the workspace; AskToSave(), SaveWorkspaceTo(), StartBuild() and the
// FTP upload call it before they use the folder.
void MainWindow::SyncOutputFolder() {
  Workspace& ws = doc_->workspace();
  const std::string text = bar_->folder().toStdString();
  // A text too long for the records keeps the folder the workspace had.
  if (text != ws.output_folder()) (void)ws.SetOutputFolder(text);
}

void MainWindow::BrowseOutputFolder() {
  const QString chosen =
      QFileDialog::getExistingDirectory(this, QStringLiteral("Browse for Output Folder"),
                                        QString::fromStdString(last_output_browse_));
  // Cancel gives an empty string, which leaves the box, the workspace and the remembered folder
  // unchanged.
  if (chosen.isEmpty()) return;
  last_output_browse_ = chosen.toStdString();
  bar_->SetFolder(chosen);
  SyncOutputFolder();
}

void MainWindow::AddPicturesCommand() { AddPicturesDialog(this, *doc_, last_pictures_folder_); }

void MainWindow::AddFolderCommand() { AddFolderDialog(this, *doc_, last_add_folder_); }

}  // namespace tamo
