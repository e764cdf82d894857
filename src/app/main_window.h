// The desktop program's main window: it owns the open document, the picture loader and the
// build runner; it holds the gallery editor, the menus and accelerators of every command, the sheet
// buttons, the Build, Add Pictures and Add Folder buttons, the output folder bar, the loading
// indicator and the first-run tip balloons, keeps the window title, asks to save before the
// document is replaced or the program ends, and drains the document's notification queue on the
// user interface thread. Worker threads never touch it: they push notifications, and the queue's
// waker schedules Drain(). A widget of the user interface thread.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/app_environment.h"
#include "document/notifications.h"
#include "document/preferences_store.h"
#include "document/session_state.h"
#include "document/storage/gallery_document.h"
#include "imaging/resize/resampler.h"
#include "shell/build_runner.h"
#include "shell/picture_loader.h"
#include "shell/window_rules.h"

class QAction;
class QMenu;
class QPushButton;

namespace tamo {

class ClientFrame;
class LoadingIndicator;
class OutputFolderBar;
class PicturePropertiesPanel;
class GalleryEditorSheet;
class ImageSettingsSheet;
class ThumbnailSettingsSheet;
class TButton;
class TipBalloons;
class TooltipManager;
class UploadJobKeeper;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Requires: `doc` and `resampler` are made; `session` is what the store held at start-up.
  MainWindow(AppEnvironment env, SessionState session, std::unique_ptr<GalleryDocument> doc,
             std::unique_ptr<ResamplerLibrary> resampler, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Sizes the window to three quarters by five sixths of its screen (at least the minimum
  // size), centred.
  void PlaceOnScreen();
  // The start-up action: the command-line workspace, else the last workspace when "Open last
  // workspace on startup" is set, else the default settings (and the style dialog in the
  // start-up phase). Posted into the event loop.
  void PostStartupAction(std::optional<std::string> workspace);

  // Runs one command of the command table (menus, accelerators and buttons end here).
  void RunCommand(int id);

  GalleryDocument& document() { return *doc_; }
  BuildRunner& build_runner() { return *runner_; }
  const SessionState& session() const { return session_; }
  QAction* action(int id) const;
  QMenu* recent_menu() const { return recent_menu_; }
  TButton* build_button() const { return build_button_; }
  TButton* add_pictures_button() const { return add_pictures_button_; }
  TButton* add_folder_button() const { return add_folder_button_; }
  OutputFolderBar* output_folder_bar() const { return bar_; }
  QWidget* focus_sink() const;
  int visible_sheet() const { return visible_sheet_; }
  GalleryEditorSheet* gallery_editor() const { return editor_; }
  PicturePropertiesPanel* properties_panel() const { return panel_; }
  ThumbnailSettingsSheet* thumbnail_sheet() const { return thumbnail_sheet_; }
  ImageSettingsSheet* image_sheet() const { return image_sheet_; }
  bool loading() const { return loading_; }
  bool startup_phase() const { return startup_phase_; }
  bool shut_down() const { return shut_down_; }
  // What the last finished build reported (none before the first).
  const std::optional<BuildOutcome>& last_build_outcome() const { return last_outcome_; }
  // Called on the build thread at every progress step, after the bar has been told. Set it
  // while no build runs.
  void SetProgressObserver(std::function<void(int percent)> observer) {
    progress_observer_ = std::move(observer);
  }

 public slots:
  // Handles every notification waiting in the document's queue.
  void Drain();

 signals:
  // After each notification has been handled (tests wait on it).
  void notificationHandled(int kind);
  // A workspace or settings load ended (ok: loaded).
  void documentLoaded(bool ok);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Construction pieces (main_window_menus.cc, main_window_layout.cc).
  void CreateMenus();
  void CreateControls();
  QAction* AddCommand(QMenu* menu, int id, const QString& text, const QKeySequence& key = {});
  void RebuildRecentMenu();
  void UpdateCommandState();
  void UpdateSortChecks();
  void Relayout();

  // Notifications.
  void Handle(const Notification& n);
  void OnPictureUpdated(int index, bool first_load);
  void OnPictureCountChanged(int count);
  void OnLoadingFinished();
  void UpdateTitle(bool from_first_load);
  void UpdateLoaderView();
  void ConnectGalleryEditor();
  void RefreshGalleryEditor();
  void ConnectSettingsSheets();
  // The visible settings sheet shows the editor's current picture.
  void ShowCurrentInSheet();

  // Documents (main_window_files.cc).
  bool AskToSave();
  bool SaveWorkspaceTo(const std::string& path);
  bool SaveWorkspaceAs();
  bool LoadWorkspace(const std::string& path);
  void LoadDefaultSettingsCommand();
  void LoadLastWorkspaceCommand();
  void LoadStyleCommand();
  void ImportSettingsCommand();
  void SaveAsDefaultCommand();
  void RestoreFactoryCommand();
  void NewWorkspaceCommand();
  void OpenWorkspaceCommand();
  void OpenRecentCommand(int slot);
  void AfterDocumentLoaded(bool workspace);
  void RememberWorkspacePath(const std::string& path);
  void EndStartupPhase(bool show_tip);
  void SyncOutputFolder();
  void BrowseOutputFolder();
  std::optional<std::string> ChooseWorkspaceFile(bool save);
  void ShowError(const QString& text);

  // Building (main_window_build.cc).
  void StartBuild(int request);
  void OnBuildStarted();
  void OnBuildFinished(const Notification& n);
  void OnOverwriteQuestion();
  void SetBuildingLook(bool building);
  void OpenGallery();
  void FtpUploadCommand();

  // Other commands.
  void ShowSheet(int sheet);
  void SortCommand(int key);
  void SortDirectionCommand(bool forward);
  void AddPicturesCommand();
  void AddFolderCommand();
  void OpenHelp(const std::string& topic);
  void ShowAbout();

  // Settings dialogs (main_window_options.cc). `page`: an options page index, -1 the one shown
  // last.
  void OptionsCommand(int page);
  void NavigationButtonsCommand(bool image_pages);
  void AfterSettingsEdited();

  AppEnvironment env_;
  PreferencesStore store_;
  SessionState session_;
  std::unique_ptr<GalleryDocument> doc_;
  std::unique_ptr<ResamplerLibrary> resampler_;
  std::string overlay_browse_folder_;  // the overlay editor's image browse, kept for the run
  double scale_ = 1.0;
  QSize minimum_;

  // Widgets (children of this window; Qt deletes them after the members below).
  ClientFrame* client_ = nullptr;
  std::array<QWidget*, 3> sheets_{};
  GalleryEditorSheet* editor_ = nullptr;
  PicturePropertiesPanel* panel_ = nullptr;
  ThumbnailSettingsSheet* thumbnail_sheet_ = nullptr;
  ImageSettingsSheet* image_sheet_ = nullptr;
  std::array<TButton*, 3> sheet_buttons_{};
  TButton* build_button_ = nullptr;
  TButton* add_pictures_button_ = nullptr;
  TButton* add_folder_button_ = nullptr;
  QPushButton* focus_sink_ = nullptr;
  OutputFolderBar* bar_ = nullptr;
  LoadingIndicator* loading_indicator_ = nullptr;
  TooltipManager* tooltips_ = nullptr;
  TipBalloons* tips_ = nullptr;
  UploadJobKeeper* upload_keeper_ = nullptr;  // upload runs that outlive their dialog
  std::map<int, QAction*> actions_;
  std::array<QMenu*, 4> top_menus_{};
  QMenu* recent_menu_ = nullptr;
  QMenu* gallery_menu_ = nullptr;
  QMenu* build_only_menu_ = nullptr;

  // State of the open workspace as the window shows it.
  int visible_sheet_ = 0;
  bool loading_ = false;
  int loaded_counter_ = 0;
  bool had_pictures_ = false;
  bool startup_phase_ = true;
  bool last_gallery_enabled_ = false;
  bool shut_down_ = false;
  std::string last_workspace_folder_;
  std::string last_pictures_folder_;
  std::string last_add_folder_;
  std::string last_output_browse_;
  std::string last_style_;
  std::string stored_title_;
  std::string stored_output_;

  // The engine's threads: stopped in closeEvent, and before the widgets they report to.
  std::unique_ptr<BuildRunner> runner_;
  std::unique_ptr<PictureLoader> loader_;
  std::shared_ptr<std::atomic<bool>> wake_pending_;
  bool draining_ = false;
  bool view_from_editor_ = false;  // the gallery editor has reported what it shows
  std::array<int, 3> editor_view_{};
  std::optional<BuildOutcome> last_outcome_;
  std::function<void(int)> progress_observer_;
};

}  // namespace tamo
