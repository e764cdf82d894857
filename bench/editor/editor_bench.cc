// editor_bench [PICTURES] [TURNS]: a gallery editor sheet on PICTURES pictures (default 8192)
// whose previews near the start are drawn, as the picture loader keeps them; then TURNS page
// turns with Page Down (default 40) and one walk from the first page to the last. Prints the
// median and worst time the user interface thread spends on a turn including its repaint, the
// median time until a turned page shows every thumbnail, and the worst turn of the walk over
// pages without previews and the peak resident memory. Run it on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/release/bench/editor_bench

#include <sys/resource.h>

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "document/storage/gallery_document.h"
#include "ui/gallery_editor_sheet.h"
#include "ui/gallery_grid.h"

using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

bool AllCellsShown(const tamo::GalleryGrid& grid) {
  const tamo::GridSelection& s = grid.selection();
  for (int n = 0; n < s.page_end() - s.page_start(); ++n) {
    if (grid.CellImage(n).isNull()) return false;
  }
  return true;
}

// One Page Down handled and painted; returns the user interface thread's time.
double TurnPage(tamo::GalleryGrid& grid, int key) {
  const auto start = Clock::now();
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(&grid, &press);
  grid.repaint();
  return Ms(Clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int pictures = argc > 1 ? std::atoi(argv[1]) : 8192;
  const int turns = argc > 2 ? std::atoi(argv[2]) : 40;
  auto created = tamo::GalleryDocument::Create("/opt/tamo", "/tmp/tamo-editor-bench");
  if (!created.ok()) return 1;
  std::unique_ptr<tamo::GalleryDocument> doc = std::move(created).value();
  tamo::PictureList& list = doc->workspace().pictures();
  for (int i = 0; i < pictures; ++i) {
    tamo::WorkspacePicture p;
    p.path = "/pictures/p" + std::to_string(i) + ".jpg";
    (void)list.AddPictureFromWorkspace(std::move(p));
  }
  tamo::GalleryEditorSheet sheet(*doc);
  tamo::GalleryGrid& grid = *sheet.grid();
  const int per_page = grid.selection().per_page();
  // Drawn previews for the pages the turns visit, as the loader keeps them near the view.
  const int drawn = std::min(pictures, per_page * (turns + 2));
  {
    auto lock = list.LockList();
    for (int i = 0; i < drawn; ++i) {
      tamo::PictureEntry& e = list.At(i);
      e.preview.Allocate(tamo::kPreviewWidth, tamo::kPreviewHeight);
      std::fill_n(reinterpret_cast<uint32_t*>(e.preview.data()),
                  tamo::kPreviewWidth * tamo::kPreviewHeight, 0xFF000000u | (i * 2654435761u));
      e.flags = 0;
    }
  }
  sheet.resize(1200, 800);
  sheet.show();
  app.processEvents();
  grid.Refresh();

  std::vector<double> ui, shown;
  for (int t = 0; t < turns && grid.selection().page_start() + per_page < drawn; ++t) {
    const auto start = Clock::now();
    ui.push_back(TurnPage(grid, Qt::Key_PageDown));
    while (!AllCellsShown(grid)) app.processEvents(QEventLoop::AllEvents, 5);
    shown.push_back(Ms(Clock::now() - start));
  }
  // The walk over the pages whose previews were released: never a decode on this thread.
  double worst_walk = 0;
  grid.ShowPicture(drawn);
  for (int page = drawn; page + per_page < pictures; page += per_page) {
    worst_walk = std::max(worst_walk, TurnPage(grid, Qt::Key_PageDown));
    app.processEvents();
  }
  std::printf("pictures %d, %d per page, %zu turns\n", pictures, per_page, ui.size());
  std::printf("page turn on the UI thread (key + repaint): median %.2f ms, worst %.2f ms\n",
              Median(ui), ui.empty() ? 0 : *std::max_element(ui.begin(), ui.end()));
  std::printf(
      "turn until every thumbnail shows: median %.2f ms (the render thread folds "
      "bursts for 50 ms first)\n",
      Median(shown));
  std::printf("walk to the last page: worst turn %.2f ms\n", worst_walk);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident memory %ld MiB\n", usage.ru_maxrss / 1024);
  return 0;
}
