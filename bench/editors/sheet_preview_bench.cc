// Slider move to new preview on screen, through the real thumbnail settings sheet on the
// offscreen platform: each step presses an arrow key on a slider and waits for the sheet to show
// the frame of the new settings (the worker's render, the queued hand-over, the conversion for
// the canvas). Prints the median and 95th percentile per slider.
//   QT_QPA_PLATFORM=offscreen sheet_preview_bench [PICTURE.jpg]   (default: a 4000 x 3000 JPEG)
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bench/common/bench_pictures.h"
#include "document/storage/gallery_document.h"
#include "editors/thumbnail_settings_sheet.h"
#include "platform/folders.h"
#include "ui/slider.h"

namespace {

using namespace tamo;

bool Current(const ThumbnailSettingsSheet& sheet, const GalleryDocument& doc) {
  const PreviewFrame* f = sheet.shown_frame();
  if (!f) return false;
  const EffectSettings now = doc.effects().Snapshot();
  return std::memcmp(&f->settings, &now, sizeof now) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::string picture = argc > 1 ? argv[1] : bench::Generated12MpJpeg();
  Result<std::unique_ptr<ResamplerLibrary>> resampler = ResamplerLibrary::Load();
  auto doc = GalleryDocument::Create(InstallationFolder(),
                                     std::filesystem::temp_directory_path().string() + "/");
  if (picture.empty() || !resampler.ok() || !doc.ok()) {
    std::fprintf(stderr, "sheet_preview_bench: cannot set up (picture, resampler, document)\n");
    return 1;
  }
  WorkspacePicture p;
  p.path = picture;
  (*doc)->workspace().pictures().AddPictureFromWorkspace(p);
  ThumbnailSettingsSheet sheet(**doc, **resampler);
  sheet.resize(800, 560);
  sheet.show();
  QElapsedTimer first;
  first.start();
  sheet.SetCurrentPicture(0);
  while (!(Current(sheet, **doc) && sheet.shown_frame()->request.path == picture)) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  std::printf("picture %s\nfirst frame on screen (decode included): %.1f ms\n", picture.c_str(),
              first.nsecsElapsed() / 1e6);

  for (SheetSlider which :
       {SheetSlider::kShadowBlur, SheetSlider::kCornerRadius, SheetSlider::kHue}) {
    Slider* slider = sheet.slider(which);
    std::vector<double> times;
    for (int round = 0; round < 2; ++round) {
      const Qt::Key key = round == 0 ? Qt::Key_Right : Qt::Key_Left;
      const SliderRange range = SheetSliderRange(which);
      for (int i = range.minimum; i < range.maximum; ++i) {
        QElapsedTimer t;
        t.start();
        QTest::keyClick(slider, key);
        while (!Current(sheet, **doc)) {
          QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        times.push_back(t.nsecsElapsed() / 1e6);
      }
    }
    std::sort(times.begin(), times.end());
    std::printf("%-14s moves %4zu  median %6.2f ms  p95 %6.2f ms\n",
                which == SheetSlider::kShadowBlur     ? "shadow blur"
                : which == SheetSlider::kCornerRadius ? "corner radius"
                                                      : "hue",
                times.size(), times[times.size() / 2],
                times[std::min(times.size() - 1, times.size() * 95 / 100)]);
  }
  return 0;
}
