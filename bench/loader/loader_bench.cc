// loader_bench [PICTURE] [FILES] [LISTED] [KEEP]: FILES links to one picture (default: the first
// sample), each listed LISTED times (default 2048 x 4 = 8192 pictures), loaded by the picture
// loader with 40 pictures visible, previews kept KEEP pictures each side of them (default the
// loader's), and every picture loaded once. Prints the time to the first
// visible previews, the time until loading finished, the previews held and the peak resident
// memory.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/common/bench_pictures.h"
#include "document/storage/gallery_document.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "shell/picture_loader.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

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

long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tamo;
  const std::string picture = argc > 1 ? argv[1] : FirstSample();
  const int files = argc > 2 ? std::atoi(argv[2]) : 2048;
  const int listed = argc > 3 ? std::atoi(argv[3]) : 4;
  const int keep = argc > 4 ? std::atoi(argv[4]) : kDefaultKeepMargin;
  constexpr int kVisible = 40;
  if (picture.empty() || files < 1 || listed < 1 || files * listed > kMaxPictures) {
    std::fprintf(stderr,
                 "usage: loader_bench [PICTURE] [FILES] [LISTED] [KEEP] (at most %d in all)\n",
                 kMaxPictures);
    return 2;
  }
  Result<std::string> dir = MakePrivateTempFolder("tamo-loader-bench-");
  if (!dir.ok()) return 1;
  // Links: distinct paths for the loader without filling the disk.
  std::vector<std::string> paths;
  if (!bench::LinkPictures(picture, *dir, files, paths)) return 1;
  Result<std::unique_ptr<GalleryDocument>> doc =
      GalleryDocument::Create(InstallationFolder(), *dir + "/out/");
  Result<std::unique_ptr<ResamplerLibrary>> resampler = ResamplerLibrary::Load();
  if (!doc.ok() || !resampler.ok()) {
    std::fprintf(stderr, "can't set up: %s\n",
                 doc.ok() ? resampler.error().message.c_str() : doc.error().message.c_str());
    return 1;
  }
  PictureList& list = (*doc)->workspace().pictures();
  for (int round = 0; round < listed; ++round) {
    for (const std::string& p : paths) {
      WorkspacePicture wp;
      wp.path = p;
      list.AddPictureFromWorkspace(wp);
    }
  }
  const long before = PeakResidentKiB();

  PictureLoader loader(**doc, **resampler);
  loader.SetOptions(false, false);  // every picture gets its first load
  loader.SetView(0, kVisible - 1, -1);
  loader.SetKeepMargin(keep);
  NotificationSink& queue = (*doc)->workspace().notifications();
  const auto start = Clock::now();
  loader.Start();
  int visible_done = 0;
  double first_visible = -1;
  for (;;) {
    std::optional<Notification> n = queue.WaitPop(std::chrono::seconds(600));
    if (!n) {
      std::fprintf(stderr, "the loader did not finish\n");
      return 1;
    }
    if (n->kind == NotificationKind::kPictureUpdated && n->value2 == 1 && n->value1 < kVisible &&
        ++visible_done == kVisible) {
      first_visible = std::chrono::duration<double>(Clock::now() - start).count();
    }
    if (n->kind == NotificationKind::kLoadingFinished) break;
  }
  const double all = std::chrono::duration<double>(Clock::now() - start).count();
  const int held = loader.HeldPreviews();
  loader.Stop();
  std::printf("pictures            %d (%d files x %d)\n", list.count(), files, listed);
  std::printf("first %d previews   %.3f s\n", kVisible, first_visible);
  std::printf("all loaded once     %.3f s (%.2f ms a picture)\n", all, 1000 * all / list.count());
  std::printf("previews held       %d (at most %.1f MiB of pixels)\n", held,
              held * 240.0 * 160 * 4 / (1 << 20));
  std::printf("peak resident       %.1f MiB (%.1f MiB before loading)\n",
              PeakResidentKiB() / 1024.0, before / 1024.0);
  fs::remove_all(*dir);
  return 0;
}
