// The main window on the offscreen platform: start-up on a workspace of the sample pictures,
// building (the same files as tamo-cli, stopping with F7, closing during a build), what a
// changed-only Build remakes, asking to save, the recent workspaces, drops and a command-line
// workspace that cannot be read.
#include "app/main_window.h"

#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <thread>

#include "app/command_ids.h"
#include "app/options/advanced_options_dialog.h"
#include "app/options/html_templates_page.h"
#include "app/options/rules/option_rules.h"
#include "app/panels/picture_properties_panel.h"
#include "app/title_window.h"
#include "document/fixed_text.h"
#include "document/storage/document_file.h"
#include "document/storage/settings_keys.h"
#include "editors/image_sheet/image_settings_sheet.h"
#include "editors/templates/template_editor.h"
#include "editors/thumbnail_settings_sheet.h"
#include "generator/driver/build_request.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "shell/command_line.h"
#include "tests/metadata/tool_run.h"
#include "tests/support/file_tree.h"
#include "tests/ui/screenshot.h"
#include "ui/gallery_editor_sheet.h"
#include "ui/gallery_grid.h"
#include "ui/output_folder_bar.h"
#include "ui/tbutton.h"

namespace fs = std::filesystem;

namespace tamo {
namespace {

// Runs the real main window against a private folder that holds its preferences store, user data,
// workspaces and output. The window gets its browser and file chooser from the test as callbacks,
// which record what was asked. A typical slot saves a workspace, starts the window on it, waits
// until loading has finished, sends keys or commands and then compares window state and files on
// disk. Modal dialogs block the command that opens them, so a polling timer has to be started
// beforehand to answer them.
constexpr int kLoadTimeout = 120000;  // ms: a loaded machine decodes slowly

std::map<std::string, std::string> Tree(const std::string& folder) {
  return test::FileTree(folder);
}

// The files of `folder` by name with their inodes; with `held`, each is also linked there.
std::map<std::string, ino_t> Inodes(const std::string& folder, const std::string& held) {
  std::map<std::string, ino_t> inodes;
  if (!held.empty()) fs::create_directories(held);
  int n = 0;
  // The links are named by a running number, so the names in `held` say nothing about the
  // originals. Hard links also need both folders on one file system.
  for (const auto& e : fs::directory_iterator(folder)) {
    struct stat st {};
    if (stat(e.path().c_str(), &st) != 0) continue;
    inodes[e.path().filename().string()] = st.st_ino;
    if (!held.empty()) fs::create_hard_link(e.path(), held + "/" + std::to_string(n++));
  }
  return inodes;
}

std::vector<std::string> Samples() {
  std::vector<std::string> samples;
  for (const auto& e : fs::directory_iterator(TAMO_SAMPLES_DIR)) {
    if (e.path().extension() == ".jpg") samples.push_back(e.path().string());
  }
  // Directory order is unspecified; sorting makes samples[0], samples[1] and so on the same
  // pictures in every run.
  std::sort(samples.begin(), samples.end());
  return samples;
}

// The whole file as text (empty when it cannot be read).
std::string ReadText(const std::string& path) {
  Result<std::vector<uint8_t>> bytes = ReadWholeFile(path);
  return bytes.ok() ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Answers the next modal message box with `button` once it is up, keeping its text.
void AnswerMessageBox(QMessageBox::StandardButton button, QString* text = nullptr,
                      QString* title = nullptr) {
  // The timer lives on the heap because this function returns before the box exists. It fires from
  // the box's own event loop, so it must be armed before the call that blocks.
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, button, text, title] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // With no modal widget, or one that is not a message box, the timer goes on polling. An
    // unanswered timer would therefore take the next box to come: arm one per expected box.
    if (!box) return;
    if (text) *text = box->text();
    if (title) *title = box->windowTitle();
    // The timer is stopped before the click, which closes the box; a tick after that could answer
    // a second one. Text and title are read first for the same reason.
    timer->stop();
    timer->deleteLater();
    box->button(button)->click();
  });
  timer->start();
}

// Drives the next style dialog once it is up: unticks "Show this dialog at startup" when asked,
// then loads `style` or, when it is empty, cancels.
void DriveStyleDialog(const QString& style, bool untick) {
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, style, untick] {
    QWidget* dialog = QApplication::activeModalWidget();
    // The object name is checked so that another modal dialog is left alone and polling continues.
    if (!dialog || dialog->objectName() != QStringLiteral("styleDialog")) return;
    timer->stop();
    timer->deleteLater();
    // A click toggles, so `untick` relies on the box being ticked when the dialog opens.
    if (untick) QTest::mouseClick(dialog->findChild<QCheckBox*>("showAtStartup"), Qt::LeftButton);
    if (style.isEmpty()) {
      dialog->findChild<TButton*>("cancel")->Click();
      return;
    }
    auto* list = dialog->findChild<QListWidget*>("styles");
    // value(0) yields null when no style has this name, so `style` must match a list entry
    // exactly.
    list->setCurrentItem(list->findItems(style, Qt::MatchExactly).value(0));
    dialog->findChild<TButton*>("load")->Click();
  });
  timer->start();
}

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // The folder of the running slot: init() makes it, cleanup() removes it, and every path used by
  // the window is below it.
  std::string dir_;
  // The addresses the window wanted to open; they are recorded here and no browser starts.
  std::vector<QUrl> opened_;
  // The file the next file choice returns, and the titles of the choices asked.
  QString next_file_;
  QStringList file_titles_;

  // A private store with the style dialog and autopreview off, and the user's
  // data folder of its own.
  AppEnvironment Environment() {
    AppEnvironment env;
    env.installation_folder = InstallationFolder();
    env.user_data_folder = dir_ + "/data";
    env.store_path = dir_ + "/config/tamo/registry";
    // Both callbacks hold `this`, so a window must not outlive the test object. The slots keep
    // theirs in local variables.
    env.open_url = [this](const QUrl& url) { opened_.push_back(url); };
    env.choose_file = [this](QWidget*, const FileChoice& choice) {
      file_titles_ << choice.title;
      // An empty string stands for a cancelled choice.
      return next_file_;
    };
    return env;
  }

  // Builds and shows a window on the private store, without any start-up action. Returns null when
  // the resampler, the document or the activation fails, so callers check the pointer first.
  std::unique_ptr<MainWindow> MakeWindow() {
    AppEnvironment env = Environment();
    PreferencesStore store(env.store_path);
    Preferences prefs = FactoryPreferences();
    prefs.startup_bits |= kNoStyleDialogOnStartup;
    prefs.autopreview = 0;
    // Preferences are written only when none can be read, so a slot that stored its own beforehand
    // keeps them. This must come before the session is read from the same store just below.
    if (!store.ReadPreferences().ok()) (void)store.WritePreferences(prefs);
    SessionState session = ReadSessionAtStartup(store);
    auto resampler = ResamplerLibrary::Load();
    auto doc = GalleryDocument::Create(env.installation_folder, dir_ + "/default-out");
    if (!resampler.ok() || !doc.ok()) return nullptr;
    auto w = std::make_unique<MainWindow>(std::move(env), std::move(session), std::move(*doc),
                                          std::move(*resampler));
    w->resize(900, 640);
    w->show();
    w->activateWindow();
    // Key presses in the slots need the window to be active, so an inactive one counts as a
    // failure.
    if (!QTest::qWaitForWindowActive(w.get())) return nullptr;
    return w;
  }

  // A workspace file of `pictures` building into `out`.
  std::string SaveWorkspace(const std::string& path, const std::vector<std::string>& pictures,
                            const std::string& out) {
    // The file is made from a document of its own, with no window involved, so the window under
    // test meets it for the first time at start-up. An empty path is returned on failure.
    auto doc = GalleryDocument::Create(InstallationFolder(), out);
    if (!doc.ok()) return {};
    (*doc)->workspace().pictures().AddPicturesByUser(pictures);
    fs::create_directories(fs::path(path).parent_path());
    if (!SaveDocument(**doc, path, DocumentKind::kWorkspace)) return {};
    return path;
  }

  // Starts the window on `workspace` as main() does with its arguments.
  std::unique_ptr<MainWindow> StartOn(const std::vector<std::string>& args) {
    std::unique_ptr<MainWindow> w = MakeWindow();
    // The action is only posted here. Callers must let the event loop run, through WaitLoaded() or
    // by waiting for startup_phase() to end, before they look at the result.
    if (w) w->PostStartupAction(StartupWorkspaceArgument(args));
    return w;
  }

  // Every picture has had its first load and the loader is done.
  static bool AllLoaded(MainWindow& w, int count) {
    PictureList& list = w.document().workspace().pictures();
    // The count is compared first; an empty list would otherwise pass as fully loaded before the
    // workspace has been read.
    if (list.count() != count) return false;
    for (int i = 0; i < list.count(); ++i) {
      if (!list.IsPictureLoaded(i)) return false;
    }
    return !w.loading();
  }
  static void WaitLoaded(MainWindow& w, const QString& title, int count = 15) {
    // Loading and title are polled one after the other, since the title need not be up to date at
    // the moment the loader finishes. A failed check returns from this helper only, and the slot
    // goes on with the failure recorded.
    QTRY_VERIFY_WITH_TIMEOUT(AllLoaded(w, count), kLoadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(w.windowTitle(), title, kLoadTimeout);
    // Keys go to the active window.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
  }

  static void WaitIdle(MainWindow& w) {
    // Polling keeps the event loop running, so the build's messages to the window and its dialogs
    // are still served. It passes at once if no build has started, so a build must have been
    // requested before.
    QTRY_VERIFY_WITH_TIMEOUT(w.build_runner().state() == BuildState::kIdle, kLoadTimeout);
  }

 private slots:
  // Qt Test calls this before each slot and cleanup() after it. The records are cleared because
  // one test object serves all slots.
  void init() {
    Result<std::string> dir = MakePrivateTempFolder("tamo-main-window-");
    QVERIFY(dir.ok());
    dir_ = *dir;
    opened_.clear();
    file_titles_.clear();
  }
  void cleanup() {
    std::error_code ec;
    // The error_code overload does not throw, so a file that cannot be removed does not end the
    // run.
    fs::remove_all(dir_, ec);
  }

  void startsOnAQuotedWorkspaceAndBuildsLikeTamoCli() {
    // The folder name has a blank, and the argument below keeps its quotes, so the start-up code
    // has to strip them: the recent entry is compared with the bare path.
    const std::string ws = SaveWorkspace(dir_ + "/my trips/trip.gw", Samples(), dir_ + "/out");
    QVERIFY(!ws.empty());
    std::unique_ptr<MainWindow> w = StartOn({"\"" + ws + "\""});
    QVERIFY(w);
    WaitLoaded(*w, QStringLiteral("Tamo - [trip] - 15 pics"));
    QVERIFY(!w->loading());
    QCOMPARE(w->session().recent[0], ws);
    QVERIFY(w->action(command::kBuild)->isEnabled());
    // The gallery editor shows the loaded previews.
    QTRY_VERIFY_WITH_TIMEOUT(!w->gallery_editor()->grid()->CellImage(11).isNull(), kLoadTimeout);
    QCOMPARE(w->gallery_editor()->grid()->CellPicture(11), 11);
    // The editor's current picture is the properties panel's.
    w->gallery_editor()->grid()->ShowPicture(2);
    QCOMPARE(w->properties_panel()->current_picture(), 2);
    // Ctrl+2 and Ctrl+3 show the settings sheets on the current picture, Ctrl+1 the editor.
    QTest::keyClick(w.get(), Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(w->visible_sheet(), 1);
    QVERIFY(w->thumbnail_sheet()->isVisible() && !w->gallery_editor()->isVisible());
    QCOMPARE(w->thumbnail_sheet()->current_picture(), 2);
    test::SaveScreenshot(w.get(), QStringLiteral("main_window_thumbnail_sheet"));
    QTest::keyClick(w.get(), Qt::Key_3, Qt::ControlModifier);
    QCOMPARE(w->visible_sheet(), 2);
    QVERIFY(w->image_sheet()->isVisible() && !w->thumbnail_sheet()->isVisible());
    QTest::keyClick(w.get(), Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(w->visible_sheet(), 0);
    QVERIFY(w->gallery_editor()->isVisible() && !w->image_sheet()->isVisible());
    test::SaveScreenshot(w.get(), QStringLiteral("main_window_pictures"));

    QTest::keyClick(w.get(), Qt::Key_F7, Qt::ControlModifier);
    // The build has left the idle state as soon as the key press returns. Without this, WaitIdle()
    // could succeed before anything had begun.
    QVERIFY(w->build_runner().state() != BuildState::kIdle);
    WaitIdle(*w);
    QVERIFY(w->last_build_outcome());
    QCOMPARE(w->last_build_outcome()->result, BuildResult::kOk);
    QCOMPARE(w->last_build_outcome()->request, kBuildAll);
    QVERIFY(w->action(command::kShowLastGallery)->isEnabled());
    QVERIFY(opened_.empty());  // autopreview is off in this store

    const std::string cli_out = dir_ + "/cli-out";
    // XDG_CONFIG_HOME points the tool at the folder that also holds this window's store. The
    // output folder is overridden with -o, so the two builds don't write to the same place, and
    // stderr is merged to appear in a failure message.
    testing::RunResult r = testing::RunShell(
        "XDG_CONFIG_HOME=" + testing::Quote(dir_ + "/config") + " " + std::string(TAMO_STAGE_BIN) +
        "/tamo-cli build -q " + testing::Quote(ws) + " -o " + testing::Quote(cli_out) + " 2>&1");
    QVERIFY2(r.exit_code == 0, r.out.c_str());
    const auto gui = Tree(dir_ + "/out"), cli = Tree(cli_out);
    // Guards the comparison below: two empty trees would be equal too.
    QVERIFY(gui.size() > 20);
    // Each file of the tool must exist in the window's output with the same bytes. The equal
    // counts after the loop then rule out extra files on the window's side.
    for (const auto& [name, bytes] : cli) {
      auto it = gui.find(name);
      QVERIFY2(it != gui.end(), name.c_str());
      QVERIFY2(it->second == bytes, name.c_str());
    }
    QCOMPARE(gui.size(), cli.size());

    // A changed-only Build after a new thumbnail suffix remakes the thumbnails, not the images
    // (the links keep the old files' inodes from being used again).
    const std::map<std::string, ino_t> images = Inodes(dir_ + "/out/images", dir_ + "/held");
    QVERIFY(!images.empty());
    // The new suffix affects thumbnail file names, so this gives F7 something to remake while the
    // images stay valid.
    QVERIFY(SetSetting(w->document(), "advanced.thumbs.suffix", "_t"));
    QTest::keyClick(w.get(), Qt::Key_F7);
    WaitIdle(*w);
    QCOMPARE(w->last_build_outcome()->result, BuildResult::kOk);
    // Inodes show what equal bytes could not: a file that was written again with the same content.
    // The empty second argument means that no further links are made.
    QCOMPARE(Inodes(dir_ + "/out/images", {}), images);
    QVERIFY(fs::exists(dir_ + "/out/thumbs/alpine_lake_t.jpg"));

    // Build Only sends its one kind.
    const std::pair<int, int> only[] = {{command::kBuildHtmlsOnly, kBuildPages},
                                        {command::kBuildThumbnailsOnly, kBuildThumbnails},
                                        {command::kBuildImagesOnly, kBuildImages}};
    // The recorded request is compared as well as the result, since a full build would also end
    // with kOk.
    for (const auto& [id, request] : only) {
      w->RunCommand(id);
      WaitIdle(*w);
      QCOMPARE(w->last_build_outcome()->result, BuildResult::kOk);
      QCOMPARE(w->last_build_outcome()->request, request);
    }

    w->RunCommand(command::kShowLastGallery);
    QCOMPARE(opened_.size(), size_t{1});
    QCOMPARE(opened_[0], QUrl::fromLocalFile(QString::fromStdString(dir_ + "/out/index.htm")));
  }

  void f7StopsABuildAndClosingEndsOneSilently() {
    const std::string ws = SaveWorkspace(dir_ + "/stop.gw", Samples(), dir_ + "/out");
    std::unique_ptr<MainWindow> w = StartOn({ws});
    QVERIFY(w);
    WaitLoaded(*w, QStringLiteral("Tamo - [stop] - 15 pics"));
    // The first build is held at a known point. exchange(false) returns true just once, so only
    // the first progress above 0 percent signals `reached` and waits; later calls pass straight
    // through.
    std::atomic<bool> hold{true};
    std::promise<void> reached, release;
    // A shared_future can be copied into the observer, which a plain future cannot.
    std::shared_future<void> released = release.get_future().share();
    // The observer blocks whichever thread calls it. The main thread has to press keys in the
    // meantime, so this relies on progress being reported from another thread.
    w->SetProgressObserver([&, released](int percent) {
      if (percent > 0 && hold.exchange(false)) {
        reached.set_value();
        released.wait();
      }
    });
    std::future<void> held = reached.get_future();
    QTest::keyClick(w.get(), Qt::Key_F7);
    // A wait of zero seconds only asks whether the point has been reached. Repeating it inside the
    // macro keeps the event loop alive, which a longer wait on the future would not.
    QTRY_VERIFY_WITH_TIMEOUT(held.wait_for(std::chrono::seconds(0)) == std::future_status::ready,
                             kLoadTimeout);
    QTRY_COMPARE(w->build_runner().state(), BuildState::kBuilding);
    QVERIFY(!w->add_pictures_button()->isEnabled());
    QVERIFY(!w->output_folder_bar()->isEnabled());
    // Unlike the other controls, the build button stays enabled during a build.
    QVERIFY(w->build_button()->isEnabled());
    test::SaveScreenshot(w.get(), QStringLiteral("main_window_building"));

    // F7 asks the build to stop; pressed again before the build has ended it does nothing.
    QTest::keyClick(w.get(), Qt::Key_F7);
    QCOMPARE(w->build_runner().abort_flag(), kAbortStop);
    QCOMPARE(w->build_runner().state(), BuildState::kStartRequested);
    QTest::keyClick(w.get(), Qt::Key_F7);
    QCOMPARE(w->build_runner().abort_flag(), kAbortStop);
    QCOMPARE(w->build_runner().state(), BuildState::kStartRequested);
    // Released only now, so that both presses of F7 fell into the same build while it could not
    // end.
    release.set_value();
    WaitIdle(*w);
    QCOMPARE(w->last_build_outcome()->result, BuildResult::kCancelled);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(w->add_pictures_button()->isEnabled());

    // Closing during a build ends it at its next progress point, with no message.
    std::atomic<bool> hold2{true};
    // A promise can be fulfilled once only, so the second build needs a fresh pair and a new
    // observer.
    std::promise<void> reached2, release2;
    std::shared_future<void> released2 = release2.get_future().share();
    w->SetProgressObserver([&, released2](int percent) {
      if (percent > 0 && hold2.exchange(false)) {
        reached2.set_value();
        released2.wait();
      }
    });
    std::future<void> held2 = reached2.get_future();
    w->RunCommand(command::kRebuildAll);
    // Here the main thread blocks without running its event loop, so the build has to reach its
    // first progress on its own. The limit of 300 seconds keeps a stuck build from hanging the
    // test.
    QVERIFY(held2.wait_for(std::chrono::seconds(300)) == std::future_status::ready);
    MainWindow* raw = w.get();
    // close() below runs on the main thread while the build is still held, so a third thread must
    // let it go. It waits for the closing flag first, which proves that the build ended because of
    // the closing. The jthread is declared after `w` and so is joined before the window is
    // destroyed.
    std::jthread releaser([&] {
      while (raw->build_runner().abort_flag() != kAbortClosing) std::this_thread::yield();
      release2.set_value();
    });
    QVERIFY(w->close());
    QVERIFY(w->shut_down());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // The first build ended the tips for good; the exit wrote it.
    QCOMPARE(PreferencesStore(dir_ + "/config/tamo/registry").ReadTipState(), kNoTips);
  }

  void asksToSaveBeforeNewWorkspace() {
    const std::string ws = SaveWorkspace(dir_ + "/ask.gw", Samples(), dir_ + "/out");
    std::unique_ptr<MainWindow> w = StartOn({ws});
    QVERIFY(w);
    WaitLoaded(*w, QStringLiteral("Tamo - [ask] - 15 pics"));
    struct Case {
      const char* name;
      QMessageBox::StandardButton answer;
      bool emptied;
      bool saved;
    } cases[] = {
        {"cancel", QMessageBox::Cancel, false, false},
        {"no", QMessageBox::No, true, false},
        {"yes", QMessageBox::Yes, true, true},
    };
    // The order of the rows matters. Cancel keeps the workspace open, so "no" can use it as it is;
    // "no" empties it, so "yes" first has to open the file again.
    for (const Case& c : cases) {
      if (w->document().workspace().workspace_path() != ws) {
        w->RunCommand(command::kRecent1);  // unmodified: opens without asking
        QTRY_COMPARE_WITH_TIMEOUT(w->document().workspace().pictures().count(), 15, kLoadTimeout);
      }
      // Setting the title is the change that makes New ask. Each row has its own title, so the
      // file shows which answer saved it.
      w->document().workspace().SetTitle(std::string("Title ") + c.name);
      QString text;
      // Armed before the command, which blocks in the message box; `text` is filled by the time
      // RunCommand() returns.
      AnswerMessageBox(c.answer, &text);
      w->RunCommand(command::kNewWorkspace);
      QCOMPARE(text, QStringLiteral("Workspace has been modified. Save? "));
      QCOMPARE(w->document().workspace().pictures().count() == 0, c.emptied);
      // The file is read into a separate document, so the check sees what is on disk and not what
      // the window holds. Only "Title yes" may be found there.
      auto reread = GalleryDocument::Create(InstallationFolder(), dir_ + "/x");
      QVERIFY(reread.ok());
      QVERIFY(LoadDocument(**reread, ws, DocumentKind::kWorkspace).ok());
      QCOMPARE((*reread)->workspace().title() == std::string("Title ") + c.name, c.saved);
    }
    // After New the workspace is untitled and unmodified: closing asks nothing.
    QCOMPARE(w->windowTitle(), QStringLiteral("Tamo - [Untitled] - 0 pics"));
    QVERIFY(w->close());
  }

  void recentWorkspacesKeepTheirOrder() {
    std::vector<std::string> paths;
    for (int i = 1; i <= 5; ++i) {
      paths.push_back(SaveWorkspace(dir_ + "/ws" + std::to_string(i) + ".gw", {}, dir_ + "/out"));
    }
    std::unique_ptr<MainWindow> w = StartOn({});
    QVERIFY(w);
    QTRY_VERIFY(!w->startup_phase());
    // With no recent workspaces the menu is disabled; it is checked again once there are some.
    QVERIFY(!w->recent_menu()->isEnabled());
    for (const std::string& p : paths) {
      // The chooser callback returns this path, so each pass opens the next workspace as if the
      // user had picked it.
      next_file_ = QString::fromStdString(p);
      w->RunCommand(command::kOpenWorkspace);
      QCOMPARE(file_titles_.back(), QStringLiteral("Select workspace file for loading"));
      QCOMPARE(w->document().workspace().workspace_path(), p);
    }
    // The fifth drops the oldest.
    RecentWorkspaces expected = {paths[4], paths[3], paths[2], paths[1]};
    QCOMPARE(w->session().recent, expected);
    // The third entry moves to the top, the first two move down.
    w->RunCommand(command::kRecent1 + 2);
    // The list was ws5, ws4, ws3, ws2. Opening index 2 takes ws3 out and puts it first, giving
    // ws3, ws5, ws4, ws2; the last entry does not move.
    expected = {paths[2], paths[4], paths[3], paths[1]};
    QCOMPARE(w->session().recent, expected);
    QStringList texts;
    for (QAction* a : w->recent_menu()->actions()) texts << a->text();
    // The menu shows the file names without folder and extension, in the order of the list.
    QCOMPARE(texts, (QStringList{"ws3", "ws5", "ws4", "ws2"}));
    QVERIFY(w->recent_menu()->isEnabled());
  }

  void droppedFolderAddsItsSupportedFilesOnly() {
    fs::create_directories(dir_ + "/drop/sub");
    const std::vector<std::string> samples = Samples();
    // The capital extension checks that letter case does not matter. Of the four files, A.JPG and
    // b.jpg are added; the one in the subfolder and the text file are not, hence the count of 2.
    fs::copy_file(samples[0], dir_ + "/drop/A.JPG");
    fs::copy_file(samples[1], dir_ + "/drop/b.jpg");
    fs::copy_file(samples[2], dir_ + "/drop/sub/c.jpg");
    std::ofstream(dir_ + "/drop/notes.txt") << "not a picture";
    std::unique_ptr<MainWindow> w = StartOn({});
    QVERIFY(w);
    QTRY_VERIFY(!w->startup_phase());
    QCOMPARE(w->windowTitle(), QStringLiteral("Tamo - [Untitled] - 0 pics"));
    QVERIFY(!w->action(command::kBuild)->isEnabled());
    QVERIFY(!w->build_button()->isEnabled());
    test::SaveScreenshot(w.get(), QStringLiteral("main_window_empty"));

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir_ + "/drop"))});
    // Both events are sent by hand in the order Qt delivers them: a drop follows only an accepted
    // enter. They hold a pointer to `mime`, which therefore has to live until the drop is done.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &drop);
    // The pictures are in the list as soon as the drop returns, while the title is waited for.
    QCOMPARE(w->document().workspace().pictures().count(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(w->windowTitle(), QStringLiteral("Tamo - [Untitled] - 2 pics"),
                              kLoadTimeout);
    QVERIFY(w->action(command::kBuild)->isEnabled());
    QVERIFY(w->build_button()->isEnabled());
    QVERIFY(w->document().workspace().flags().workspace_modified);
    // Modified and untitled: closing asks, and Cancel keeps the window.
    AnswerMessageBox(QMessageBox::Cancel);
    QVERIFY(!w->close());
    QVERIFY(!w->shut_down());
    // Yes without a workspace path asks for a file; cancelling that abandons the closing too.
    next_file_.clear();
    AnswerMessageBox(QMessageBox::Yes);
    QVERIFY(!w->close());
    QCOMPARE(file_titles_.back(), QStringLiteral("Select workspace file for saving to"));
    // The third attempt gives the chooser a path, so Yes can save and the window closes; the file
    // is then read back to see both pictures in it.
    next_file_ = QString::fromStdString(dir_ + "/dropped.gw");
    AnswerMessageBox(QMessageBox::Yes);
    QVERIFY(w->close());
    auto reread = GalleryDocument::Create(InstallationFolder(), dir_ + "/x");
    QVERIFY(reread.ok());
    QVERIFY(LoadDocument(**reread, dir_ + "/dropped.gw", DocumentKind::kWorkspace).ok());
    QCOMPARE((*reread)->workspace().pictures().count(), 2);
  }

  void sortingChecksItsKeyUntilTheListChanges() {
    const std::vector<std::string> samples = Samples();
    for (const char* name : {"c3.jpg", "a1.jpg", "b2.jpg", "d4.jpg"}) {
      // All four files have the same content, so only the names can decide their order.
      fs::copy_file(samples[0], dir_ + "/" + name);
    }
    std::unique_ptr<MainWindow> w = StartOn({});
    QVERIFY(w);
    QTRY_VERIFY(!w->startup_phase());
    const auto drop = [&](std::vector<const char*> names) {
      QMimeData mime;
      QList<QUrl> urls;
      for (const char* n : names)
        urls << QUrl::fromLocalFile(QString::fromStdString(dir_ + "/" + n));
      mime.setUrls(urls);
      QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w.get(), &enter);
      QDropEvent event(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w.get(), &event);
    };
    const auto names = [&] {
      QStringList out;
      PictureList& list = w->document().workspace().pictures();
      // The lock is held for the whole walk, so the list cannot change between reading the count
      // and the entries.
      PictureList::ListLock lock = list.LockList();
      for (int i = 0; i < list.count(); ++i) {
        out << QString::fromStdString(fs::path(list.At(i).source_path).filename().string());
      }
      return out;
    };
    const auto checked = [&](int id) { return w->action(id)->isChecked(); };
    // The files are dropped unsorted, and the next check shows that they stay as dropped until a
    // sort is chosen.
    drop({"c3.jpg", "a1.jpg", "b2.jpg"});
    QCOMPARE(names(), (QStringList{"c3.jpg", "a1.jpg", "b2.jpg"}));
    QVERIFY(checked(command::kSortForward) && !checked(command::kSortReverse));

    w->RunCommand(command::kSortByName);
    QCOMPARE(names(), (QStringList{"a1.jpg", "b2.jpg", "c3.jpg"}));
    QVERIFY(checked(command::kSortByName) && !checked(command::kSortByName + 1));
    w->RunCommand(command::kSortReverse);
    // Changing the direction sorts again at once by the key already chosen.
    QCOMPARE(names(), (QStringList{"c3.jpg", "b2.jpg", "a1.jpg"}));
    QVERIFY(checked(command::kSortReverse) && !checked(command::kSortForward));

    // An add clears the key and its check mark; choosing it again sorts again.
    drop({"d4.jpg"});
    QTRY_VERIFY(!checked(command::kSortByName));
    QCOMPARE(names().back(), QStringLiteral("d4.jpg"));
    w->RunCommand(command::kSortByName);
    // The direction outlasts the cleared key: d4 was last after the drop and comes first now,
    // because the sort still runs in reverse.
    QCOMPARE(names(), (QStringList{"d4.jpg", "c3.jpg", "b2.jpg", "a1.jpg"}));
    QVERIFY(checked(command::kSortByName));
    w->document().workspace().flags().workspace_modified = false;
  }

  void startupOffersTheStylesAndAStyleKeepsThePictures() {
    {
      // These preferences leave the style dialog on. They must be stored before the window is
      // made, since MakeWindow() writes its own, with the dialog off, only if it can read none.
      PreferencesStore store(dir_ + "/config/tamo/registry");
      Preferences prefs = FactoryPreferences();
      prefs.autopreview = 0;
      QVERIFY(store.WritePreferences(prefs));
    }
    // At start-up without a workspace: the style dialog; Cancel keeps the unticked box.
    DriveStyleDialog({}, true);
    std::unique_ptr<MainWindow> w = StartOn({});
    QVERIFY(w);
    QTRY_VERIFY(!w->startup_phase());
    QVERIFY(w->document().workspace().preferences().startup_bits & kNoStyleDialogOnStartup);
    // Unticking the box changes a preference and does not mark the workspace as modified.
    QVERIFY(!w->document().workspace().flags().workspace_modified);

    fs::copy_file(Samples()[0], dir_ + "/one.jpg");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir_ + "/one.jpg"))});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &enter);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &drop);
    w->document().workspace().SetTitle("Harbour walk");
    // Reset after the drop and the title change, so the check further down can see that loading a
    // style sets the mark by itself.
    w->document().workspace().flags().workspace_modified = false;

    DriveStyleDialog(QStringLiteral("Midnight"), false);
    w->RunCommand(command::kLoadStyle);
    QCOMPARE(w->document().workspace().pictures().count(), 1);
    QCOMPARE(w->document().workspace().title(), std::string("Harbour walk"));
    QVERIFY(w->document().workspace().flags().workspace_modified);

    // The choice of the box reaches the store at exit.
    AnswerMessageBox(QMessageBox::No);
    QVERIFY(w->close());
    // A new store object reads the file again after the window has closed, so the value cannot
    // come from the window's memory.
    Result<Preferences> stored = PreferencesStore(dir_ + "/config/tamo/registry").ReadPreferences();
    QVERIFY(stored.ok());
    QVERIFY(stored->startup_bits & kNoStyleDialogOnStartup);
  }

  void overwriteQuestionIsTheWindowsAndYesToAllEndsIt() {
    const std::vector<std::string> samples = Samples();
    const std::string ws =
        SaveWorkspace(dir_ + "/again.gw", {samples[0], samples[1], samples[2]}, dir_ + "/out");
    std::unique_ptr<MainWindow> w = StartOn({ws});
    QVERIFY(w);
    WaitLoaded(*w, QStringLiteral("Tamo - [again] - 3 pics"), 3);
    Preferences& prefs = w->document().workspace().preferences();
    // The output must not be cleared before a build, or the second one would find no files to ask
    // about.
    prefs.clear_output = 0;
    prefs.overwrite_mode = kOverwriteAsk;
    QTest::keyClick(w.get(), Qt::Key_F7, Qt::ControlModifier);
    WaitIdle(*w);
    QCOMPARE(w->last_build_outcome()->result, BuildResult::kOk);

    // Every file is there now: the next Rebuild All asks, in a dialog of the main window.
    int asked = 0;
    bool owned = false;
    QString path;
    QTimer answer;
    answer.setInterval(20);
    // This timer is not stopped after the first dialog, unlike the ones above. It would answer
    // further questions as well, so `asked` being 1 shows that Yes to All ended them.
    connect(&answer, &QTimer::timeout, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (!dialog || dialog->objectName() != QStringLiteral("overwrite")) return;
      ++asked;
      // The parent is compared while the dialog is up, as it may be gone once the click has been
      // handled.
      owned = dialog->parentWidget() == w.get();
      if (auto* label = dialog->findChild<QLabel*>("path")) path = label->text();
      dialog->findChild<TButton*>("yesToAll")->Click();
    });
    answer.start();
    QTest::keyClick(w.get(), Qt::Key_F7, Qt::ControlModifier);
    WaitIdle(*w);
    answer.stop();
    QCOMPARE(w->last_build_outcome()->result, BuildResult::kOk);
    QCOMPARE(asked, 1);
    QVERIFY(owned);
    QVERIFY2(path.contains(QString::fromStdString(dir_ + "/out")), qPrintable(path));
  }

  void failedBuildShowsTheErrorBox() {
    // A plain file stands where the output path needs a folder, so "plain/out" cannot be created
    // and the build must fail.
    std::ofstream(dir_ + "/plain") << "a file where the output folder would go";
    const std::string ws = SaveWorkspace(dir_ + "/fail.gw", {Samples()[0]}, dir_ + "/plain/out");
    std::unique_ptr<MainWindow> w = StartOn({ws});
    QVERIFY(w);
    WaitLoaded(*w, QStringLiteral("Tamo - [fail] - 1 pics"), 1);
    QString text, title;
    AnswerMessageBox(QMessageBox::Ok, &text, &title);
    QTest::keyClick(w.get(), Qt::Key_F7);
    WaitIdle(*w);
    // The box may come up only after the runner is idle again, so its text is waited for.
    QTRY_VERIFY(!text.isEmpty());
    QCOMPARE(title, QStringLiteral("Error"));
    QVERIFY2(text.startsWith(QStringLiteral("Can't generate gallery. ")), qPrintable(text));
    QCOMPARE(w->last_build_outcome()->result, BuildResult::kFailed);
    QVERIFY(!w->action(command::kShowLastGallery)->isEnabled());
    QVERIFY(w->add_pictures_button()->isEnabled());
  }

  void titleWindowHelpAboutAndTheWindowsToCome() {
    TitleWindow title;
    title.show();
    QVERIFY(QTest::qWaitForWindowExposed(&title));
    test::SaveScreenshot(&title, QStringLiteral("title_window"));
    title.close();

    std::unique_ptr<MainWindow> w = StartOn({});
    QVERIFY(w);
    QTRY_VERIFY(!w->startup_phase());
    QTest::keyClick(w.get(), Qt::Key_F1);
    QCOMPARE(opened_.size(), size_t{1});
    QVERIFY(opened_[0].isLocalFile());
    // Only the end of the path is compared, as the installation folder depends on the machine; the
    // next check makes sure that the page exists there.
    QVERIFY2(opened_[0].path().endsWith(QStringLiteral("/help/index.htm")),
             qPrintable(opened_[0].toString()));
    QVERIFY(fs::exists(opened_[0].toLocalFile().toStdString()));

    bool shot = false;
    QTimer about;
    about.setInterval(20);
    connect(&about, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      // Stopped before the screenshot, so that another tick cannot enter this code again while the
      // box is still up.
      about.stop();
      test::SaveScreenshot(box, QStringLiteral("about_box"));
      shot = true;
      box->accept();
    });
    // Started before the command, which does not return until the box is closed.
    about.start();
    w->RunCommand(command::kAbout);
    QVERIFY(shot);
    // Properties, FTP Upload and Options are dialogs of the main window.
    for (int id : {command::kProperties, command::kFtpUpload, command::kOptions}) {
      QWidget* seen = nullptr;
      QTimer closer;
      closer.setInterval(20);
      connect(&closer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        closer.stop();
        // Noted before the parent check, because a failing QVERIFY leaves the lambda at once; the
        // check after the command can then still tell that a dialog came up.
        seen = modal;
        QVERIFY(modal->parentWidget() == w.get());
        // Rejecting the dialog lets the blocked RunCommand() return, so the loop can go on to the
        // next command.
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      });
      closer.start();
      w->RunCommand(id);
      QVERIFY2(seen != nullptr, qPrintable(QString::number(id)));
    }
  }

  void optionsEditATemplateAndTheSavedAsFileBecomesTheSetting() {
    std::unique_ptr<MainWindow> w = MakeWindow();
    QVERIFY(w);
    const std::string mine = dir_ + "/mine/image.htm";
    fs::create_directories(dir_ + "/mine");
    // Copied into a string because the setting itself is replaced when OK is clicked, and the
    // installed file is read once more at the end.
    const std::string installed(TextOf(w->document().workspace().advanced().image_template));
    const std::string original = ReadText(installed);
    QVERIFY(!original.empty());
    bool edited = false;
    QTimer options;
    options.setInterval(20);
    // Two modal loops are nested here. This timer runs inside the options dialog; its click on the
    // edit button blocks in the template editor, which the inner timer drives. Once the editor
    // exits, the lines after that click go on in the options dialog.
    connect(&options, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<AdvancedOptionsDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      options.stop();
      dialog->ShowPage(kHtmlTemplatesPage);
      auto* page = qobject_cast<HtmlTemplatesPage*>(dialog->page(kHtmlTemplatesPage));
      QVERIFY(page);
      // Owned by the dialog, so it is destroyed with it even if the editor never shows. It has to
      // be running before the edit button is clicked.
      auto* editor_timer = new QTimer(dialog);
      editor_timer->setInterval(20);
      connect(editor_timer, &QTimer::timeout, [&, editor_timer] {
        auto* editor = qobject_cast<TemplateEditor*>(QApplication::activeModalWidget());
        if (!editor) return;
        editor_timer->stop();
        // The image page kind's menu, and no saving over the installation's file.
        QCOMPARE(editor->tag_menu()->actions().size(), 21);
        QVERIFY(!editor->save_button()->isEnabled());
        QCOMPARE(editor->text_field()->toPlainText().toStdString(), original);
        editor->text_field()->moveCursor(QTextCursor::End);
        editor->text_field()->insertPlainText("<!-- mine -->");
        // Replaces the file dialog for Save As with a fixed answer, the path in the private
        // folder.
        editor->choose_save_file = [&](const std::string&) { return mine; };
        QVERIFY(editor->SaveAs());
        editor->Exit();
        edited = true;
      });
      editor_timer->start();
      page->edit_button(HtmlTemplatesPage::kImageRow)->Click();
      // The row shows just the file name, though the setting stored by OK is the full path, as
      // checked after the command.
      QCOMPARE(page->edit(HtmlTemplatesPage::kImageRow)->text(), QString("image.htm"));
      dialog->findChild<TButton*>("ok")->Click();
    });
    options.start();
    w->RunCommand(command::kOptions);
    // Failed checks in the timers do not leave the slot, so this flag shows that the editor steps
    // ran to their end.
    QVERIFY(edited);
    QCOMPARE(TextOf(w->document().workspace().advanced().image_template), std::string_view(mine));
    QCOMPARE(ReadText(mine), original + "<!-- mine -->");
    QCOMPARE(ReadText(installed), original);
  }

  void unreadableWorkspaceShowsTheErrorThenTheDefaultSettings() {
    QString text;
    // Armed before the window starts, since the error box comes from the posted start-up action
    // while the slot is waiting.
    AnswerMessageBox(QMessageBox::Ok, &text);
    std::unique_ptr<MainWindow> w = StartOn({dir_ + "/no such.gw"});
    QVERIFY(w);
    QTRY_VERIFY(!w->startup_phase());
    QVERIFY2(text.startsWith(QStringLiteral("Can't open workspace file")), qPrintable(text));
    // The title shows that the default settings were taken in place of the unreadable file.
    QCOMPARE(w->document().workspace().title(), std::string("My Gallery"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Tamo - [Untitled] - 0 pics"));
    QVERIFY(w->document().workspace().workspace_path().empty());
    // Nothing was changed by the failed load and the defaults: Exit closes at once.
    w->RunCommand(command::kExit);
    // No answer is armed for this exit, so a question to save would block here.
    QVERIFY(w->shut_down());
  }
};

}  // namespace
}  // namespace tamo

QTEST_MAIN(tamo::MainWindowTest)
#include "main_window_test.moc"
