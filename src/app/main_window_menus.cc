// The main window's menus and accelerators, the recent-workspace submenu, which commands are
// enabled, and the dispatch of every command id.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/command_ids.h"
#include "app/dialogs/gallery_properties_box.h"
#include "app/main_window.h"
#include "app/panels/picture_properties_panel.h"
#include "generator/driver/build_request.h"
#include "ui/gallery_editor_sheet.h"
#include "ui/gallery_grid.h"
#include "ui/output_folder_bar.h"
#include "ui/tbutton.h"

namespace tamo {

// Turns menu items, accelerators and recent entries into commands and decides which of them are
// available. AddCommand() makes one action per id, records it in actions_ and connects it to
// RunCommand(); CreateMenus() calls it for the menus and, with a null menu, for bare accelerators.
// UpdateCommandState() walks actions_ and the controls to match the build state, the picture count
// and the loading state, so it needs both menus and controls to exist. Recent entries stay outside
// actions_: RebuildRecentMenu() makes them anew from session_.recent and connects them straight to
// OpenRecentCommand().
QAction* MainWindow::AddCommand(QMenu* menu, int id, const QString& text, const QKeySequence& key) {
  auto* a = new QAction(text, this);
  if (!key.isEmpty()) {
    a->setShortcut(key);
    // The accelerators work with the menus disabled too (F7 stops a build).
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
  }
  if (menu) menu->addAction(a);
  connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
  actions_[id] = a;
  return a;
}

void MainWindow::CreateMenus() {
  using namespace command;
  QMenuBar* bar = menuBar();
  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  AddCommand(file, kNewWorkspace, QStringLiteral("&New Workspace"));
  AddCommand(file, kOpenWorkspace, QStringLiteral("&Open Workspace... "),
             QKeySequence(Qt::CTRL | Qt::Key_O));
  AddCommand(file, kSaveWorkspace, QStringLiteral("&Save Workspace"),
             QKeySequence(Qt::CTRL | Qt::Key_S));
  AddCommand(file, kSaveWorkspaceAs, QStringLiteral("Save &Workspace As..."));
  file->addSeparator();
  AddCommand(file, kProperties, QStringLiteral("&Properties"));
  AddCommand(file, kLoadStyle, QStringLiteral("Load Style..."));
  AddCommand(file, kImportSettings, QStringLiteral("&Import Settings..."));
  recent_menu_ = file->addMenu(QStringLiteral("&Recent Workspaces"));
  file->addSeparator();
  AddCommand(file, kSaveAsDefault, QStringLiteral("Save As &Default Settings "));
  AddCommand(file, kRestoreFactory, QStringLiteral("Restore &Factory Settings"));
  file->addSeparator();
  AddCommand(file, kExit, QStringLiteral("E&xit"));

  gallery_menu_ = bar->addMenu(QStringLiteral("&Gallery"));
  QMenu* g = gallery_menu_;
  AddCommand(g, kBuild, QStringLiteral("&Build"), QKeySequence(Qt::Key_F7));
  AddCommand(g, kRebuildAll, QStringLiteral("&Rebuild All "), QKeySequence(Qt::CTRL | Qt::Key_F7));
  QMenu* only = g->addMenu(QStringLiteral("Build &Only"));
  // Kept because the submenu's own entry is not in actions_; UpdateCommandState() has to reach it
  // through menuAction().
  build_only_menu_ = only;
  AddCommand(only, kBuildHtmlsOnly, QStringLiteral("&HTMLs"));
  AddCommand(only, kBuildThumbnailsOnly, QStringLiteral("&Thumbnails"));
  AddCommand(only, kBuildImagesOnly, QStringLiteral("&Images"));
  AddCommand(g, kBuildFirstPage, QStringLiteral("&1st page"), QKeySequence(Qt::ALT | Qt::Key_F7));
  AddCommand(g, kShowLastGallery, QStringLiteral("Show Last &Gallery"), QKeySequence(Qt::Key_F12));
  g->addSeparator();
  AddCommand(g, kAddPictures, QStringLiteral("&Add Pictures..."), QKeySequence(Qt::Key_F5));
  AddCommand(g, kAddFolder, QStringLiteral("Add &Folder... "), QKeySequence(Qt::CTRL | Qt::Key_F5));
  AddCommand(g, kStopLoading, QStringLiteral("Stop loading"));
  QMenu* sort = g->addMenu(QStringLiteral("&Sort by"));
  const char* keys[] = {"&Name", "&Path", "&Date", "&Size"};
  for (int i = 0; i < 4; ++i) {
    // The sort ids are consecutive, so i = 3 gives kSortBySize, and keys must stay in the order of
    // the ids. The items belong to no QActionGroup, so Qt does not keep one check mark exclusive.
    AddCommand(sort, kSortByName + i, QString::fromLatin1(keys[i]))->setCheckable(true);
  }
  sort->addSeparator();
  AddCommand(sort, kSortForward, QStringLiteral("&Forward"))->setCheckable(true);
  AddCommand(sort, kSortReverse, QStringLiteral("&Reverse"))->setCheckable(true);
  g->addSeparator();
  AddCommand(g, kOptions, QStringLiteral("&Options... "), QKeySequence(Qt::Key_F9));

  QMenu* publish = bar->addMenu(QStringLiteral("&Publish"));
  AddCommand(publish, kFtpUpload, QStringLiteral("&FTP Upload..."));

  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  AddCommand(help, kHelpContents, QStringLiteral("&Contents "), QKeySequence(Qt::Key_F1));
  AddCommand(help, kAbout, QStringLiteral("&About"));

  // Accelerators without a menu item.
  AddCommand(nullptr, kShowGalleryEditor, {}, QKeySequence(Qt::CTRL | Qt::Key_1));
  // With no menu to hold it, the action's shortcut works because AddCommand() also adds the action
  // to the window itself.
  AddCommand(nullptr, kShowThumbnailSheet, {}, QKeySequence(Qt::CTRL | Qt::Key_2));
  AddCommand(nullptr, kShowImageSheet, {}, QKeySequence(Qt::CTRL | Qt::Key_3));
  AddCommand(nullptr, kRotateSelected, {}, QKeySequence(Qt::CTRL | Qt::Key_R));
  AddCommand(nullptr, kSelectAll, {}, QKeySequence(Qt::CTRL | Qt::Key_A));
  AddCommand(nullptr, kSelectNone, {}, QKeySequence(Qt::CTRL | Qt::Key_D));

  top_menus_ = {file, g, publish, help};
  // The Build items are disabled while the list is empty, checked again as the menu opens.
  connect(g, &QMenu::aboutToShow, this, [this] { UpdateCommandState(); });
  UpdateSortChecks();
}

void MainWindow::RebuildRecentMenu() {
  // clear() deletes the old actions, since the menu made them, and their connections go with them.
  recent_menu_->clear();
  for (const RecentMenuItem& item : RecentMenuItems(session_.recent)) {
    QAction* a = recent_menu_->addAction(QString::fromStdString(item.text));
    a->setToolTip(QString::fromStdString(item.path));
    // Taken from the item's command, not its position in the menu, so the slot does not depend on
    // how many entries come before it.
    const int slot = item.command - kFirstRecentCommand;
    connect(a, &QAction::triggered, this, [this, slot] { OpenRecentCommand(slot); });
  }
  recent_menu_->setEnabled(RecentMenuEnabled(session_.recent));
}

// The loop over actions_ sets one common state first and the lines after it overwrite the
// exceptions, so a rule for a single command belongs after that loop.
void MainWindow::UpdateCommandState() {
  using namespace command;
  const BuildState state = runner_->state();
  const GalleryCommands c = GalleryCommandState(doc_->workspace().pictures().count(), state,
                                                last_gallery_enabled_, loading_);
  const bool building = state != BuildState::kIdle;
  const bool others = c.other_controls && !building;
  for (auto& [id, a] : actions_) a->setEnabled(others);
  // F7 and the Build button stop a running build.
  action(kBuild)->setEnabled(c.build || building);
  // These share the c.build condition with kBuild but not its role as Stop: during a build kBuild
  // is on and these five are off.
  for (int id :
       {kRebuildAll, kBuildHtmlsOnly, kBuildThumbnailsOnly, kBuildImagesOnly, kBuildFirstPage}) {
    action(id)->setEnabled(c.build && !building);
  }
  build_only_menu_->menuAction()->setEnabled(c.build && !building);
  action(kShowLastGallery)->setEnabled(c.show_last_gallery);
  action(kStopLoading)->setEnabled(c.stop_loading);
  build_button_->setEnabled(c.build_button);
  // Disabled during a build, so that the document cannot be edited through the sheets, nor through
  // the panel and bar below, while it runs.
  for (QWidget* w : sheets_) w->setEnabled(others);
  for (TButton* b : sheet_buttons_) b->setEnabled(others);
  add_pictures_button_->setEnabled(others);
  panel_->setEnabled(others);
  add_folder_button_->setEnabled(others);
  bar_->setEnabled(others);
  for (QMenu* m : top_menus_) m->menuAction()->setEnabled(others);
}

// Menu items, accelerators and buttons arrive here, so the two checks at the top hold whatever a
// control's enabled state says.
void MainWindow::RunCommand(int id) {
  using namespace command;
  if (shut_down_) return;
  // While building only the Build command (a stop request) is taken.
  if (runner_->state() != BuildState::kIdle && id != kBuild) return;
  switch (id) {
    case kAddPictures:
      AddPicturesCommand();
      break;
    case kAddFolder:
      AddFolderCommand();
      break;
    case kNewWorkspace:
      NewWorkspaceCommand();
      break;
    case kOpenWorkspace:
      OpenWorkspaceCommand();
      break;
    case kSaveWorkspace:
      // A workspace without a file yet has no path to write to, so Save becomes Save As.
      if (doc_->workspace().workspace_path().empty()) {
        SaveWorkspaceAs();
      } else {
        SaveWorkspaceTo(doc_->workspace().workspace_path());
      }
      break;
    case kSaveWorkspaceAs:
      SaveWorkspaceAs();
      break;
    case kProperties:
      ShowGalleryProperties(this, *doc_);
      break;
    case kLoadStyle:
      LoadStyleCommand();
      break;
    case kImportSettings:
      ImportSettingsCommand();
      break;
    case kSaveAsDefault:
      SaveAsDefaultCommand();
      break;
    case kRestoreFactory:
      RestoreFactoryCommand();
      break;
    case kExit:
      // close() sends a close event, so Exit takes the same way out as the window's own close
      // button.
      close();
      break;
    case kBuild:
      // During a build this same call is the stop request; StartBuild() then skips its picture
      // check and does not restart the progress display.
      StartBuild(kBuildChangedOnly);
      break;
    case kRebuildAll:
      // Names all three kinds of output and leaves out kBuildChangedOnly, which the plain Build
      // uses alone.
      StartBuild(kBuildPages | kBuildImages | kBuildThumbnails);
      break;
    case kBuildHtmlsOnly:
      StartBuild(kBuildPages);
      break;
    case kBuildThumbnailsOnly:
      StartBuild(kBuildThumbnails);
      break;
    case kBuildImagesOnly:
      StartBuild(kBuildImages);
      break;
    case kBuildFirstPage:
      // If this ends as kPreviewDone, OnBuildFinished() clears last_gallery_enabled_, whereas kOk
      // sets it.
      StartBuild(kBuildChangedOnly | kBuildPreview);
      break;
    case kShowLastGallery:
      OpenGallery();
      break;
    case kStopLoading:
      doc_->workspace().pictures().DropUnloadedPictures();
      break;
    case kSortForward:
      SortDirectionCommand(true);
      break;
    case kSortReverse:
      SortDirectionCommand(false);
      break;
    case kOptions:
      OptionsCommand(-1);
      break;
    case kFtpUpload:
      FtpUploadCommand();
      break;
    case kHelpContents:
      OpenHelp({});
      break;
    case kAbout:
      ShowAbout();
      break;
    case kShowGalleryEditor:
      ShowSheet(0);
      break;
    case kShowThumbnailSheet:
      ShowSheet(1);
      break;
    case kShowImageSheet:
      ShowSheet(2);
      break;
    case kBrowseOutput:
      BrowseOutputFolder();
      break;
    case kLoadDefaultSettings:
      LoadDefaultSettingsCommand();
      break;
    case kLoadLastWorkspace:
      LoadLastWorkspaceCommand();
      break;
    default:
      // Maps a command id to a sort key by its distance from the first: kSortBySize, three further
      // on, becomes kSortName + 3. Both sequences must keep the same order.
      if (id >= kSortByName && id <= kSortBySize) SortCommand(id - kSortByName + kSortName);
      // The upper bound is exclusive: kRecent1 gives slot 0, and kRecent1 + kRecentWorkspaceCount
      // is ignored. Ids outside both ranges do nothing.
      if (id >= kRecent1 && id < kRecent1 + kRecentWorkspaceCount) OpenRecentCommand(id - kRecent1);
      break;
  }
}

}  // namespace tamo
