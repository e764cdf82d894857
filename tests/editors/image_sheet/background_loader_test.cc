// The image sheet's background loader on its own thread: a picture comes back decoded with its
// transparency over white, a file that can't be loaded comes back without pixels, and of a
// burst of requests the last is the one reported last, with its own number and path.
#include "editors/image_sheet/rules/background_loader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "tests/metadata/tool_run.h"

namespace tamo {
namespace {

namespace fs = std::filesystem;

class BackgroundLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / "background_loader";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Waits until the loader has reported request `number`.
  BackgroundLoad WaitFor(BackgroundLoader& loader, uint64_t number) {
    std::unique_lock lock(mutex_);
    EXPECT_TRUE(cv_.wait_for(lock, std::chrono::seconds(30),
                             [&] { return loader.Result().request == number; }));
    return loader.Result();
  }

  std::function<void()> Ready() {
    return [this] {
      std::lock_guard lock(mutex_);
      cv_.notify_all();
    };
  }

  fs::path dir_;
  std::mutex mutex_;
  std::condition_variable cv_;
};

TEST_F(BackgroundLoaderTest, DecodesOverWhiteOrReportsNoPixels) {
  // A 6 x 4 PNG, transparent but for its red left half.
  const std::string tile = (dir_ / "tile.png").string();
  auto made = testing::RunShell(
      "/usr/bin/convert -size 6x4 xc:none -fill red -draw "
      "'rectangle 0,0 2,3' " +
      testing::Quote(tile) + " 2>&1");
  ASSERT_EQ(made.exit_code, 0) << made.out;
  const std::string bad = (dir_ / "bad.png").string();
  std::ofstream(bad) << "not a picture";

  BackgroundLoader loader(Ready());
  BackgroundLoad load = WaitFor(loader, loader.Request(tile));
  EXPECT_EQ(load.path, tile);
  ASSERT_TRUE(load.image);
  ASSERT_EQ(load.image->width(), 6);
  ASSERT_EQ(load.image->height(), 4);
  EXPECT_EQ(load.image->RowFromTop(1)[0] & 0xFFFFFFu, 0xFF0000u);  // red
  EXPECT_EQ(load.image->RowFromTop(1)[5] & 0xFFFFFFu, 0xFFFFFFu);  // white

  for (const std::string& path : {bad, (dir_ / "missing.png").string(), std::string()}) {
    load = WaitFor(loader, loader.Request(path));
    EXPECT_EQ(load.path, path);
    EXPECT_FALSE(load.image) << path;
  }
}

TEST_F(BackgroundLoaderTest, TheLastOfABurstIsReportedLast) {
  const std::string tile = (dir_ / "tile.png").string();
  auto made = testing::RunShell("/usr/bin/convert -size 300x200 plasma:fractal " +
                                testing::Quote(tile) + " 2>&1");
  ASSERT_EQ(made.exit_code, 0) << made.out;
  uint64_t last = 0;
  {
    BackgroundLoader loader(Ready());
    for (int i = 0; i < 20; ++i) last = loader.Request(i % 2 ? "" : tile);
    EXPECT_EQ(last, 20u);
    const BackgroundLoad load = WaitFor(loader, last);
    EXPECT_EQ(load.path, "");
    EXPECT_FALSE(load.image);
    // Destroying the loader with a request still pending ends at once.
    loader.Request(tile);
  }
}

}  // namespace
}  // namespace tamo
