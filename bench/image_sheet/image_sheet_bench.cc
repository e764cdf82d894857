// The image settings sheet's worker on a 12 MP JPEG at the factory settings (480 x 360, quality
// 80): the wall time from a request to its result, for a new picture and for a quality step.
// Run from the build folder with TAMO_DATA_DIR set to the staged data:
//   TAMO_DATA_DIR=share/tamo bench/image_sheet_bench
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "editors/image_sheet/rules/jpeg_size_worker.h"
#include "imaging/encode/jpeg_encoder.h"
#include "platform/file_io.h"

namespace tamo {
namespace {

struct Fixture {
  std::string dir;
  std::string pictures[2];
  std::unique_ptr<ResamplerLibrary> resampler;
  std::unique_ptr<JpegSizeWorker> worker;
  std::mutex mutex;
  std::condition_variable done;

  Fixture() {
    dir = MakePrivateTempFolder("tamo-image-sheet-bench-").value();
    ImageBuffer image;
    image.Allocate(4000, 3000);
    uint32_t seed = 7;
    for (int y = 0; y < 3000; ++y) {
      for (int x = 0; x < 4000; ++x) {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t n = (seed >> 26) & 15;
        image.At(x, y) = ((x * 255 / 4000 + n) & 255) << 16 | ((y * 255 / 3000 + n) & 255) << 8 |
                         ((x + y) & 255) | 0xFF000000u;
      }
    }
    for (int i = 0; i < 2; ++i) {
      pictures[i] = dir + "/p" + std::to_string(i) + ".jpg";
      EncodeJpegFile(pictures[i], image, 90);
    }
    resampler = std::move(ResamplerLibrary::Load().value());
    worker = std::make_unique<JpegSizeWorker>(*resampler, [this] {
      std::lock_guard lock(mutex);
      done.notify_all();
    });
  }
  ~Fixture() {
    worker.reset();
    std::filesystem::remove_all(dir);
  }
  void Run(const SizeRequest& r) {
    const uint64_t n = worker->Request(r);
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return worker->Result().request >= n; });
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_NewPicture(benchmark::State& state) {
  Fixture& f = Shared();
  SizeRequest r;
  r.measure = true;
  int i = 0;
  for (auto _ : state) {
    r.picture.path = f.pictures[i++ & 1];
    f.Run(r);
  }
}
BENCHMARK(BM_NewPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QualityStep(benchmark::State& state) {
  Fixture& f = Shared();
  SizeRequest r;
  r.picture.path = f.pictures[0];
  r.measure = true;
  f.Run(r);
  int i = 0;
  for (auto _ : state) {
    r.quality = 79 + (i++ & 1);
    f.Run(r);
  }
}
BENCHMARK(BM_QualityStep)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tamo

BENCHMARK_MAIN();
