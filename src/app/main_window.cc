/*
 * Joins the document, the picture loader, the build runner and the widgets on the user interface
 * thread. Reports reach the window through the document's notification queue: the waker schedules
 * Drain, which passes each entry to Handle, and the handlers bring the title, grid, sheets and
 * commands up to date. Signals of the grid, the panel and the sheets are wired to commands or back
 * to the grid, whose current picture is the one the settings sheets follow. Closing asks to save,
 * ends the runner and the loader, and then stores the session.
 */
#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <vector>

#include "app/command_ids.h"
#include "app/dialogs/browse_file_dialog.h"
#include "app/loading_indicator.h"
#include "app/options/rules/option_rules.h"
#include "app/panels/picture_properties_panel.h"
#include "document/storage/stored_ftp_settings.h"
#include "editors/image_sheet/image_settings_sheet.h"
#include "editors/thumbnail_settings_sheet.h"
#include "generator/driver/build_request.h"
#include "platform/help_topics.h"
#include "shell/dropped_items.h"
#include "ui/gallery_editor_sheet.h"
#include "ui/gallery_grid.h"
#include "ui/output_folder_bar.h"
#include "ui/scale.h"
#include "ui/tbutton.h"
#include "ui/tip_balloons.h"

namespace tamo {

// Requires a non-null document and resampler, as both are dereferenced here. store_ is opened from
// env_.store_path after env_ has been moved in, so env_ must stay declared before store_.
MainWindow::MainWindow(AppEnvironment env, SessionState session,
                       std::unique_ptr<GalleryDocument> doc,
                       std::unique_ptr<ResamplerLibrary> resampler, QWidget* parent)
    : QMainWindow(parent),
      env_(std::move(env)),
      store_(env_.store_path),
      session_(std::move(session)),
      doc_(std::move(doc)),
      resampler_(std::move(resampler)),
      wake_pending_(std::make_shared<std::atomic<bool>>(false)) {
  setWindowTitle(QStringLiteral("Tamo"));
  setWindowIcon(QIcon::fromTheme(QStringLiteral("tamo")));
  scale_ = UiScale(this);
  minimum_ = QSize(ScaledUnits(680, scale_), ScaledUnits(535, scale_));
  setMinimumSize(minimum_);
  last_workspace_folder_ = doc_->installation_folder();
  last_pictures_folder_ = doc_->installation_folder();

  Workspace& ws = doc_->workspace();
  // The stored preferences replace the new workspace's own before the loader takes its options
  // from them further down.
  ws.preferences() = session_.preferences;
  // When the stored FTP settings cannot be read, the document keeps the ones it was created with.
  if (Result<FtpSettings> ftp = ReadStoredFtpSettings(store_); ftp.ok()) doc_->ftp() = *ftp;
  stored_title_ = ws.title();
  stored_output_ = ws.output_folder();

  // exchange returns the old value, so of ten pushes before Drain runs, the first posts a call and
  // the other nine find the flag set. The queued connection carries the call over to the window's
  // thread. The lambda holds its own share of the flag.
  ws.notifications().SetWaker([this, pending = wake_pending_] {
    if (!pending->exchange(true)) {
      QMetaObject::invokeMethod(this, &MainWindow::Drain, Qt::QueuedConnection);
    }
  });

  BuildRunnerHooks hooks;
  hooks.progress = [this](int percent) {
    bar_->SetProgress(percent);
    if (progress_observer_) progress_observer_(percent);
  };
  runner_ = std::make_unique<BuildRunner>(*doc_, std::move(hooks));

  // Controls come first: the connections made below dereference the editor, the panel and the
  // sheets.
  CreateControls();
  CreateMenus();
  ConnectGalleryEditor();
  ConnectSettingsSheets();
  RebuildRecentMenu();
  UpdateTitle(false);
  UpdateCommandState();
  setAcceptDrops(true);

  // The loader is made last, when the waker and the widgets its notifications lead to are in
  // place. It gets its options and a first view before Start.
  loader_ = std::make_unique<PictureLoader>(*doc_, *resampler_, MissingFileAsker(this));
  loader_->SetOptions(ws.preferences().preview_effects != 0,
                      (ws.preferences().startup_bits & kPreloadVisibleOnly) != 0);
  UpdateLoaderView();
  loader_->Start();
}

// After a normal close the runner and the loader were already ended in closeEvent, so Close and
// Stop must bear a second call. A window destroyed without closing ends them here and stores
// nothing.
MainWindow::~MainWindow() {
  // The threads may still report while they end; the window must outlive the waker's calls.
  if (runner_) runner_->Close();
  CancelMissingFileQuestions(this);
  if (loader_) loader_->Stop();
  // The waker captures this window, so it is taken out of the queue before the window's parts go.
  doc_->workspace().notifications().SetWaker({});
  // The editor and the sheets run threads over the document and the resampler: they go before
  // the members they use.
  delete takeCentralWidget();
  client_ = nullptr;
}

void MainWindow::PlaceOnScreen() {
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // On an available area of 1920 by 1040 at the origin this gives 1440 by 866, placed at 240, 87,
  // as long as the minimum size is smaller.
  const int w = std::max(area.width() * 3 / 4, minimum_.width());
  const int h = std::max(area.height() * 5 / 6, minimum_.height());
  resize(w, h);
  // A minimum size larger than the area makes the centring offset negative; the clamp then keeps
  // the top left corner at zero or above.
  move(std::max(0, area.x() + (area.width() - w) / 2),
       std::max(0, area.y() + (area.height() - h) / 2));
}

void MainWindow::PostStartupAction(std::optional<std::string> workspace) {
  // A zero timer fires once the event loop runs, after main has shown the window. With the window
  // as context, the call is dropped if the window is destroyed first.
  QTimer::singleShot(0, this, [this, workspace = std::move(workspace)] {
    if (workspace) {
      // A workspace that cannot be loaded has said why; the default settings follow.
      if (!LoadWorkspace(*workspace)) LoadDefaultSettingsCommand();
    } else if (doc_->workspace().preferences().startup_bits & kOpenLastWorkspace) {
      LoadLastWorkspaceCommand();
    } else {
      LoadDefaultSettingsCommand();
    }
  });
}

// Gives null for an id without an action; callers that use the result directly rely on the menus
// having registered it.
QAction* MainWindow::action(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

QWidget* MainWindow::focus_sink() const { return focus_sink_; }

void MainWindow::Drain() {
  // Cleared before the queue is read: a notification pushed from here on posts a new Drain.
  // Clearing it after the loop could swallow the wake-up of one pushed just after the last TryPop,
  // which would then lie unhandled.
  wake_pending_->store(false);
  // A modal dialog opened while handling one notification lets events through; the outer loop
  // goes on with the rest once it is closed.
  if (draining_) return;
  draining_ = true;
  NotificationSink& queue = doc_->workspace().notifications();
  while (std::optional<Notification> n = queue.TryPop()) {
    Handle(*n);
    emit notificationHandled(static_cast<int>(n->kind));
  }
  draining_ = false;
}

void MainWindow::Handle(const Notification& n) {
  // Once the window has closed, entries still leave the queue and notificationHandled is still
  // emitted, but they change nothing.
  if (shut_down_) return;
  switch (n.kind) {
    case NotificationKind::kPictureUpdated:
      // For this kind value1 is the picture's index and value2 is 1 on a first load.
      OnPictureUpdated(static_cast<int>(n.value1), n.value2 == 1);
      break;
    case NotificationKind::kPicturesRemoved:
      // Here value1 is the number of pictures removed. The clamp matters when pictures go that
      // were never counted as loaded: 2 loaded and 5 removed gives 0, not -3.
      loaded_counter_ = std::max(0, loaded_counter_ - static_cast<int>(n.value1));
      break;
    case NotificationKind::kPictureCountChanged:
      OnPictureCountChanged(static_cast<int>(n.value1));
      break;
    case NotificationKind::kLoadingFinished:
      OnLoadingFinished();
      break;
    case NotificationKind::kClearForLoading:
      doc_->workspace().pictures().ClearPictures();
      break;
    case NotificationKind::kStartupDone:
      if (n.value2 != 0) tips_->StartupDone();
      startup_phase_ = false;
      break;
    case NotificationKind::kSortKeyCleared:
      UpdateSortChecks();
      break;
    case NotificationKind::kBuildStarted:
      OnBuildStarted();
      break;
    case NotificationKind::kBuildFinished:
      OnBuildFinished(n);
      break;
    case NotificationKind::kOverwriteQuestion:
      OnOverwriteQuestion();
      break;
    case NotificationKind::kThreadEnded:
    case NotificationKind::kOpenStartupWorkspace:
      // Threads end themselves (std::jthread); the start-up workspace is opened directly.
      break;
  }
}

void MainWindow::OnPictureUpdated(int index, bool first_load) {
  if (first_load) {
    // The first of a run of first loads starts the animation; later ones just count, until
    // OnLoadingFinished resets loading_.
    if (!loading_) {
      loading_ = true;
      loading_indicator_->Start();
    }
    ++loaded_counter_;
    UpdateTitle(true);
  }
  // A negative index skips the grid, while the counter, the title and the rebuild flag above and
  // below are still updated.
  if (index >= 0) editor_->grid()->PictureUpdated(index);
  if (visible_sheet_ != 0 && index == editor_->grid()->current()) ShowCurrentInSheet();
  // The panel's facts of the current picture (its text boxes keep what is being typed).
  if (index == panel_->current_picture()) panel_->SetCurrentPicture(index, false);
  // The keyboard goes back to the focus sink unless the user is typing somewhere.
  QWidget* focus = QApplication::focusWidget();
  // Focus in the output folder box, in the visible sheet or in the properties panel counts as
  // typing. visible_sheet_ is used as an index here and must stay within 0 to 2.
  const bool typing =
      focus && (focus == bar_->edit() || sheets_[visible_sheet_]->isAncestorOf(focus) ||
                focus == sheets_[visible_sheet_] || panel_->isAncestorOf(focus));
  if (!typing && isActiveWindow()) focus_sink_->setFocus();
  doc_->workspace().flags().SetFullRebuildNeeded();
  UpdateCommandState();
}

void MainWindow::OnPictureCountChanged(int count) {
  // Tells the tips only on the step from no pictures to some, so had_pictures_ is updated after
  // this test. Counts of 0, 5, 8, 0, 2 report at 5 and at 2.
  if (count > 0 && !had_pictures_) tips_->PicturesAdded(startup_phase_);
  // An emptied list starts the title's loaded count afresh.
  if (count == 0) loaded_counter_ = 0;
  had_pictures_ = count > 0;
  UpdateLoaderView();
  UpdateCommandState();
  UpdateTitle(false);
  RefreshGalleryEditor();
}

void MainWindow::OnLoadingFinished() {
  loading_ = false;
  loading_indicator_->Stop();
  UpdateCommandState();
  UpdateTitle(false);
}

void MainWindow::UpdateTitle(bool from_first_load) {
  const Workspace& ws = doc_->workspace();
  setWindowTitle(QString::fromStdString(
      WindowTitle(ws.workspace_path(), loaded_counter_, ws.pictures().count(), from_first_load)));
}

void MainWindow::UpdateLoaderView() {
  // Until the gallery editor reports what it shows, every picture counts as visible.
  if (loader_ && !view_from_editor_) {
    // The range includes both ends: five pictures give 0 to 4, and an empty list gives 0 to -1.
    // The last argument is the current picture, with -1 for none.
    loader_->SetView(0, doc_->workspace().pictures().count() - 1, -1);
  }
}

void MainWindow::RefreshGalleryEditor() {
  if (editor_) editor_->grid()->Refresh();
}

void MainWindow::ConnectGalleryEditor() {
  GalleryGrid* grid = editor_->grid();
  // Only a view that changed goes to the loader: setting one wakes it, and a loader with
  // nothing to do reports LoadingFinished again.
  connect(grid, &GalleryGrid::viewChanged, this, [this](int first, int last, int current) {
    const std::array<int, 3> view = {first, last, current};
    // view_from_editor_ is tested too because editor_view_ starts as three zeros: a first report
    // of 0, 0, 0 would otherwise look unchanged and be lost. Once it is set, UpdateLoaderView no
    // longer overrides the editor's range.
    if (view_from_editor_ && view == editor_view_) return;
    view_from_editor_ = true;
    editor_view_ = view;
    if (loader_) loader_->SetView(first, last, current);
  });
  connect(grid, &GalleryGrid::workspaceChanged, this, [this] {
    doc_->workspace().flags().workspace_modified = true;
    UpdateCommandState();
  });
  connect(grid, &GalleryGrid::sortMarksCleared, this, [this] { UpdateSortChecks(); });
  connect(grid, &GalleryGrid::sortStateChanged, this, [this](int, bool) { UpdateSortChecks(); });
  // Sheet numbers are indexes into sheets_: 0 is the gallery editor, 1 the thumbnail settings and
  // 2 the image settings.
  connect(grid, &GalleryGrid::openThumbnailSheet, this, [this] { ShowSheet(1); });
  connect(grid, &GalleryGrid::openImageSheet, this, [this] { ShowSheet(2); });
  connect(grid, &GalleryGrid::addPicturesRequested, this,
          [this] { RunCommand(command::kAddPictures); });
  connect(grid, &GalleryGrid::currentPictureChanged, this,
          [this](int index) { panel_->SetCurrentPicture(index); });
  connect(panel_, &PicturePropertiesPanel::previousRequested, this, [this, grid] {
    if (grid->current() > 0) grid->ShowPicture(grid->current() - 1);
  });
  connect(panel_, &PicturePropertiesPanel::nextRequested, this, [this, grid] {
    // Stops at the last picture: with five pictures, a request at index 4 does nothing. The
    // previous button stops at index 0 in the same way.
    if (grid->current() + 1 < doc_->workspace().pictures().count()) {
      grid->ShowPicture(grid->current() + 1);
    }
  });
  connect(panel_, &PicturePropertiesPanel::removeRequested, grid, &GalleryGrid::DeleteSelected);
  connect(panel_, &PicturePropertiesPanel::rotateRequested, grid, &GalleryGrid::RotateSelected);
  connect(panel_, &PicturePropertiesPanel::showOriginalRequested, grid,
          [grid](const QString&, int) { grid->OpenPreview(); });
  connect(editor_, &GalleryEditorSheet::helpRequested, this,
          [this](const QString& topic) { OpenHelp(topic.toStdString()); });
  connect(editor_, &GalleryEditorSheet::navigationButtonsRequested, this,
          [this] { NavigationButtonsCommand(false); });
}

void MainWindow::ConnectSettingsSheets() {
  GalleryGrid* grid = editor_->grid();
  // Moves the grid's current picture and then refreshes the visible sheet from it; a step past
  // either end is ignored. The connections copy this lambda, as the local is gone when the signals
  // arrive.
  const auto step = [this, grid](int delta) {
    const int next = grid->current() + delta;
    if (next < 0 || next >= doc_->workspace().pictures().count()) return;
    grid->ShowPicture(next);
    ShowCurrentInSheet();
  };
  // The sheets keep their own change marks (the effects' saved copy, SettingsModified), which
  // the ask-to-save test reads.
  connect(thumbnail_sheet_, &ThumbnailSettingsSheet::nextImageRequested, this, [step] { step(1); });
  connect(thumbnail_sheet_, &ThumbnailSettingsSheet::previousImageRequested, this,
          [step] { step(-1); });
  connect(thumbnail_sheet_, &ThumbnailSettingsSheet::viewOriginalRequested, grid,
          [grid](int) { grid->OpenPreview(); });
  connect(thumbnail_sheet_, &ThumbnailSettingsSheet::helpRequested, this,
          [this](const QString& topic) { OpenHelp(topic.toStdString()); });
  connect(image_sheet_, &ImageSettingsSheet::nextPictureRequested, this, [step] { step(1); });
  connect(image_sheet_, &ImageSettingsSheet::previousPictureRequested, this, [step] { step(-1); });
  connect(image_sheet_, &ImageSettingsSheet::showOriginalRequested, grid,
          [grid](const QString&, int) { grid->OpenPreview(); });
  connect(image_sheet_, &ImageSettingsSheet::linkSettingRequested, this,
          [this] { OptionsCommand(kThumbnailLinksPage); });
  connect(image_sheet_, &ImageSettingsSheet::navigationRequested, this,
          [this] { NavigationButtonsCommand(true); });
}

// Reads the grid's current index anew on each call, so the grid must have moved before this is
// called. With the gallery editor visible it does nothing.
void MainWindow::ShowCurrentInSheet() {
  const int index = editor_->grid()->current();
  if (visible_sheet_ == 1) thumbnail_sheet_->SetCurrentPicture(index);
  if (visible_sheet_ != 2) return;
  PictureList& list = doc_->workspace().pictures();
  QString path;
  int turns = 0, crop_x = 0, crop_y = 0;
  {
    // The lock covers just the copying of the entry's fields, so the sheet is called without
    // holding the list. An index outside the list leaves an empty path and zeros, which the sheet
    // receives as they are.
    PictureList::ListLock lock = list.LockList();
    if (index >= 0 && index < list.count()) {
      const PictureEntry& e = list.At(index);
      path = QString::fromStdString(e.source_path);
      turns = e.rotation_requested;
      crop_x = e.crop_x;
      crop_y = e.crop_y;
    }
  }
  image_sheet_->SetCurrentPicture(path, turns, crop_x, crop_y);
  // With five pictures, index 0 has a next neighbour only, index 4 a previous one only, and index
  // -1 neither.
  image_sheet_->SetNeighbours(index > 0, index >= 0 && index + 1 < list.count());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The focus sink passes the gallery editor's keys on while the editor is shown.
  if (watched == focus_sink_ && visible_sheet_ == 0 &&
      (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Presses with Ctrl or Alt, and all key releases, take the normal route, so accelerators keep
    // working. Shift alone does not hold a key back from the grid.
    if (event->type() == QEvent::KeyPress &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      editor_->grid()->HandleKey(key);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A further close after the shutdown is accepted at once, without asking or writing again.
  if (shut_down_) {
    event->accept();
    return;
  }
  // A false answer keeps the window open with its threads untouched, which is why nothing is
  // stopped before this point.
  if (!AskToSave()) {
    event->ignore();
    return;
  }
  // Set before the threads are ended, so that Handle ignores whatever they still push.
  shut_down_ = true;
  setAcceptDrops(false);
  // A build in progress stops at its next progress point and reports nothing.
  runner_->Close();
  // A missing-file question the loader waits for is answered "Ignore", so that it can end.
  CancelMissingFileQuestions(this);
  loader_->Stop();
  // Failed writes keep what the store held; nothing is shown at exit.
  (void)WriteStoredFtpSettings(store_, doc_->ftp());
  // The preferences were copied into the workspace at start and may have changed there, so the
  // session takes them back before it is written.
  session_.preferences = doc_->workspace().preferences();
  session_.tip_state = tips_->state();
  (void)WriteSessionAtExit(store_, session_);
  event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls() && runner_->state() == BuildState::kIdle) {
    event->acceptProposedAction();
  }
}

void MainWindow::dropEvent(QDropEvent* event) {
  // Checked again although dragEnterEvent did so: a build may have started while the items were
  // being dragged.
  if (runner_->state() != BuildState::kIdle) return;
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    // Web addresses and other URLs that are not local files are passed over.
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  }
  AddDroppedItems(doc_->workspace(), paths);
  event->acceptProposedAction();
}

void MainWindow::ShowError(const QString& text) {
  QMessageBox::critical(this, QStringLiteral("Error"), text);
}

void MainWindow::OpenHelp(const std::string& topic) {
  // The address is built from the document's installation folder and opened through the
  // environment's function, so whoever makes the AppEnvironment decides how it is opened.
  env_.open_url(QUrl(QString::fromStdString(HelpTopicUrl(doc_->installation_folder(), topic))));
}

void MainWindow::ShowAbout() {
  QMessageBox::about(
      this, QStringLiteral("About Tamo"),
      QStringLiteral("<h3>Tamo %1</h3><p>Turns a folder of photographs into a web photo "
                     "gallery and uploads it by FTP.</p><p>The same galleries are built from "
                     "the command line with <code>tamo-cli</code>.</p>")
          .arg(QStringLiteral(TAMO_VERSION)));
}

void MainWindow::ShowSheet(int sheet) {
  // Asking for the sheet already shown does nothing, so the gallery's re-rendering below happens
  // only on a real change of sheet.
  if (sheet == visible_sheet_ || sheet < 0 || sheet > 2) return;
  for (int i = 0; i < 3; ++i) sheets_[i]->setVisible(i == sheet);
  sheet_buttons_[sheet]->Select();
  // Effects may have been edited on another sheet. On the return to the gallery, pictures are
  // rendered again if previews show effects and the effects' geometry has changed.
  if (sheet == 0 && doc_->workspace().preferences().preview_effects &&
      doc_->effects().EffectsGeometryChanged()) {
    doc_->workspace().pictures().RenderAllAgain();
  }
  // Must be set before ShowCurrentInSheet, which reads it to choose the sheet to fill.
  visible_sheet_ = sheet;
  ShowCurrentInSheet();
}

void MainWindow::SortCommand(int key) {
  PictureList& list = doc_->workspace().pictures();
  SortState state = list.sort_state();
  // Choosing the key already in use sorts nothing; a new key is sorted in the direction in force.
  if (key != state.key) {
    list.SortPictures(key, state.forward);
    state.key = key;
    list.SetSortState(state);
  }
  // Runs even when nothing was sorted, because triggering a checkable action can flip its mark;
  // the marks are set back from the list's state.
  UpdateSortChecks();
  RefreshGalleryEditor();
}

void MainWindow::SortDirectionCommand(bool forward) {
  PictureList& list = doc_->workspace().pictures();
  SortState state = list.sort_state();
  if (state.forward != forward) {
    state.forward = forward;
    // Without a sort key the pictures keep their order, but the direction is stored and applies to
    // the next key chosen.
    if (state.key != kSortNone) list.SortPictures(state.key, forward);
    list.SetSortState(state);
  }
  UpdateSortChecks();
  RefreshGalleryEditor();
}

void MainWindow::UpdateSortChecks() {
  const SortState state = doc_->workspace().pictures().sort_state();
  for (int key = kSortName; key <= kSortSize; ++key) {
    // Command ids and sort keys must run in the same order without gaps: the key two after
    // kSortName belongs to the command two after kSortByName. Each of these actions must exist, as
    // the pointer is used unchecked.
    action(command::kSortByName + key - kSortName)->setChecked(state.key == key);
  }
  action(command::kSortForward)->setChecked(state.forward);
  action(command::kSortReverse)->setChecked(!state.forward);
}

}  // namespace tamo
