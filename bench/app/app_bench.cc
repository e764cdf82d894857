// app_bench [PICTURE] [COUNT]: the main window opens a workspace of COUNT pictures (default
// 8192, links to PICTURE, default the first sample) and the picture loader reads them all
// once. A 5 ms timer keeps an event waiting on the user interface thread all along; the bench
// prints the longest time between two events handled there while the workspace is read and
// the pictures load, the time until loading finished and the resident memory then. Runs on
// the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/main_window.h"
#include "bench/common/bench_pictures.h"
#include "document/storage/document_file.h"
#include "platform/file_io.h"
#include "platform/folders.h"

namespace fs = std::filesystem;

namespace {

std::string FirstSample() {
  std::string first;
  for (const auto& e : fs::directory_iterator(TAMO_SAMPLES_DIR)) {
    if (e.path().extension() == ".jpg" && (first.empty() || e.path().string() < first)) {
      first = e.path().string();
    }
  }
  return first;
}

// VmRSS or VmHWM of this process, in MiB.
double StatusMiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::strlen(field) + 1) / 1024;
  }
  return -1;
}

// Measures the longest wait between two events the user interface thread handles.
class GapMeter : public QObject {
 public:
  GapMeter() { clock_.start(); }
  bool eventFilter(QObject*, QEvent*) override {
    const qint64 now = clock_.nsecsElapsed();
    if (running_) longest_ = std::max(longest_, now - last_);
    last_ = now;
    return false;
  }
  void Start() {
    running_ = true;
    last_ = clock_.nsecsElapsed();
  }
  void Stop() { running_ = false; }
  double longest_ms() const { return longest_ / 1e6; }

 private:
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
  bool running_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace tamo;
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  const std::string picture = args.size() > 1 ? args[1].toStdString() : FirstSample();
  const int count = args.size() > 2 ? args[2].toInt() : kMaxPictures;
  if (picture.empty() || count < 1 || count > kMaxPictures) {
    std::fprintf(stderr, "usage: app_bench [PICTURE] [COUNT] (COUNT at most %d)\n", kMaxPictures);
    return 2;
  }
  Result<std::string> dir = MakePrivateTempFolder("tamo-app-bench-");
  if (!dir.ok()) return 1;

  // The workspace: links, so that every picture is a file of its own without filling the disk.
  std::vector<std::string> paths;
  if (!bench::LinkPictures(picture, *dir, count, paths)) return 1;
  const std::string workspace = *dir + "/bench.gw";
  {
    auto doc = GalleryDocument::Create(InstallationFolder(), *dir + "/out");
    if (!doc.ok()) return 1;
    (*doc)->workspace().pictures().AddPicturesByUser(paths);
    if (!SaveDocument(**doc, workspace, DocumentKind::kWorkspace)) return 1;
  }

  AppEnvironment env;
  env.installation_folder = InstallationFolder();
  env.user_data_folder = *dir + "/data";
  env.store_path = *dir + "/registry";
  env.open_url = [](const QUrl&) {};
  env.choose_file = [](QWidget*, const FileChoice&) { return QString(); };
  PreferencesStore store(env.store_path);
  Preferences prefs = FactoryPreferences();
  // Every picture gets its first load, as in a workspace without the preload preference.
  prefs.startup_bits = kNoStyleDialogOnStartup;
  (void)store.WritePreferences(prefs);
  auto resampler = ResamplerLibrary::Load();
  auto doc = GalleryDocument::Create(env.installation_folder, *dir + "/out");
  if (!resampler.ok() || !doc.ok()) {
    std::fprintf(stderr, "can't set up\n");
    return 1;
  }
  const double before = StatusMiB("VmRSS:");
  MainWindow window(std::move(env), ReadSessionAtStartup(store), std::move(*doc),
                    std::move(*resampler));
  window.resize(1200, 830);
  window.show();

  GapMeter meter;
  app.installEventFilter(&meter);
  QTimer ticker;
  ticker.start(5);
  QElapsedTimer clock;
  const QString done = QStringLiteral("Tamo - [bench] - %1 pics").arg(count);
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (window.windowTitle() == done && !window.loading() &&
        window.document().workspace().pictures().count() == count) {
      // Every picture had its first load (previews far from the view are released again).
      PictureList& list = window.document().workspace().pictures();
      PictureList::ListLock lock = list.LockList();
      for (int i = 0; i < list.count(); ++i) {
        if (list.At(i).flags & NeedsLoad) return;
      }
      meter.Stop();
      app.quit();
    }
  });
  QTimer::singleShot(0, [&] {
    clock.start();
    meter.Start();
    check.start(20);
    window.PostStartupAction(workspace);
  });
  QTimer::singleShot(900000, [&] {
    std::fprintf(stderr, "loading did not finish\n");
    app.exit(1);
  });
  if (app.exec() != 0) return 1;
  const double seconds = clock.elapsed() / 1000.0;
  std::printf("pictures              %d\n", count);
  std::printf("read and loaded once  %.2f s (%.2f ms a picture)\n", seconds,
              1000 * seconds / count);
  std::printf("longest event gap     %.1f ms\n", meter.longest_ms());
  std::printf("resident after load   %.1f MiB (%.1f MiB before the window, peak %.1f MiB)\n",
              StatusMiB("VmRSS:"), before, StatusMiB("VmHWM:"));
  window.close();
  fs::remove_all(*dir);
  return 0;
}
