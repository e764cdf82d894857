// The image settings sheet's worker against the build: for a picture and settings, the byte
// count it measures is the size of the full-size image tamo-cli writes, and the image it shows
// has that image's size. Also: the newest request wins, and a picture that can't be decoded
// shows the blank picture.
#include "editors/image_sheet/rules/jpeg_size_worker.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "imaging/decode/image_loader.h"
#include "platform/file_io.h"
#include "tests/metadata/tool_run.h"

namespace fs = std::filesystem;

namespace tamo {
namespace {

using testing::Quote;
using testing::RunShell;

// Runs the worker on real pictures and, where a build is needed, tamo-cli on the same pictures,
// all inside a private folder. Request returns a number, the worker finishes on its own thread and
// calls back, and the callback wakes WaitFor, which hands over the result once its number has been
// reached. The mutex guards the counter of finished requests and closes the gap between checking a
// result and going to sleep.
class JpegSizeWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Result<std::string> dir = MakePrivateTempFolder("tamo-image-sheet-test-");
    ASSERT_TRUE(dir.ok());
    dir_ = *dir;
    Result<std::unique_ptr<ResamplerLibrary>> lib = ResamplerLibrary::Load();
    ASSERT_TRUE(lib.ok()) << lib.error().message;
    resampler_ = std::move(*lib);
    // The callback takes the mutex that WaitFor holds while it checks, so a notification can't
    // slip in between the check and the wait and be lost.
    worker_ = std::make_unique<JpegSizeWorker>(*resampler_, [this] {
      std::lock_guard lock(mutex_);
      ++finished_;
      done_.notify_all();
    });
  }
  void TearDown() override {
    // The worker goes first: its callback uses the mutex and the counter, and it may still be
    // reading a picture in the folder deleted next.
    worker_.reset();
    fs::remove_all(dir_);
  }

  // A picture made by ImageMagick in a folder of its own.
  std::string MakePicture(const std::string& name, const std::string& make) {
    // tamo-cli builds a whole folder, so each picture gets its own; otherwise one case would also
    // build the pictures of the others.
    const std::string folder = dir_ + "/" + name + "-photos";
    fs::create_directories(folder);
    const std::string path = folder + "/" + name;
    testing::RunResult r = RunShell("/usr/bin/convert " + make + " " + Quote(path) + " 2>&1");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    return path;
  }

  // The full-size image tamo-cli builds from the picture's folder.
  std::string BuildImage(const std::string& picture, const std::string& sets) {
    // The output folder and the image are named after the stem, so dunes.webp ends up as
    // gallery-dunes/images/dunes.jpg whatever its source format.
    const std::string out = dir_ + "/gallery-" + fs::path(picture).stem().string();
    testing::RunResult r =
        RunShell("XDG_CONFIG_HOME=" + Quote(dir_ + "/config") +
                 " XDG_CACHE_HOME=" + Quote(dir_ + "/cache") + " " + std::string(TAMO_STAGE_BIN) +
                 "/tamo-cli build -q --factory " + Quote(fs::path(picture).parent_path().string()) +
                 " -o " + Quote(out) + " " + sets + " 2>&1");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    return out + "/images/" + fs::path(picture).stem().string() + ".jpg";
  }

  // Accepts any result at least as new as the request, since a newer one may have replaced it.
  // After 120 seconds it returns whatever is there, and the caller's checks have to notice.
  SizeResult WaitFor(uint64_t request) {
    std::unique_lock lock(mutex_);
    done_.wait_for(lock, std::chrono::seconds(120),
                   [&] { return worker_->Result().request >= request; });
    return worker_->Result();
  }

  std::string dir_;
  // Declared before the worker, which holds on to the resampler and therefore has to be destroyed
  // earlier.
  std::unique_ptr<ResamplerLibrary> resampler_;
  std::unique_ptr<JpegSizeWorker> worker_;
  std::mutex mutex_;
  std::condition_variable done_;
  // Counts callbacks. It is written on the worker's side, so it is read under mutex_.
  int finished_ = 0;
};

TEST_F(JpegSizeWorkerTest, MeasuresTheSizeOfTheImageTheBuildWrites) {
  // Each row states the same settings twice: `sets` as options for tamo-cli and the numbers for
  // the request. They have to agree, or the two sizes would differ for no fault of the worker. A
  // bound that the resize type ignores stays at 480 or 360.
  struct Case {
    const char* name;
    const char* make;
    const char* sets;
    int type, width, height, quality;
    bool resize_small;
  } cases[] = {
      {"lake.jpg", "-size 1601x1201 plasma:fractal -seed 5", "", kResizeBestFit, 480, 360, 80,
       false},
      {"shore.jpg", "-size 1601x1201 plasma:fractal -seed 6",
       "--set image.quality=35 --set image.resize=fixed-width --set image.width=300",
       kResizeFixedWidth, 300, 360, 35, false},
      {"tower.jpg", "-size 601x803 plasma:fractal -seed 7",
       "--set image.quality=90 --set image.resize=none", kResizeNone, 480, 360, 90, false},
      {"dunes.webp", "-size 2401x1801 plasma:fractal -seed 8", "--set image.quality=70",
       kResizeBestFit, 480, 360, 70, false},
      {"small.png", "-size 200x150 gradient:red-blue",
       "--set preferences.resize_small=1 --set image.resize=fixed-height --set image.height=300",
       kResizeFixedHeight, 480, 300, 80, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string picture = MakePicture(c.name, c.make);
    const std::string built = BuildImage(picture, c.sets);
    SizeRequest request;
    request.picture.path = picture;
    request.picture.resize_type = c.type;
    request.picture.width = c.width;
    request.picture.height = c.height;
    request.picture.resize_small = c.resize_small;
    request.picture.thumbnails = DefaultEffectSettings();
    request.quality = c.quality;
    request.measure = true;
    SizeResult r = WaitFor(worker_->Request(request));
    ASSERT_TRUE(r.image && !r.image->empty());
    EXPECT_FALSE(r.decode_failed);
    EXPECT_EQ(r.measured_quality, c.quality);
    // Equality to the byte holds only if decoding, scaling and encoding all match the build, so
    // this is the strictest check here.
    EXPECT_EQ(r.bytes, static_cast<int>(fs::file_size(built)));
    // The size is read back from the built file rather than computed, so the expected value owes
    // nothing to the worker's own arithmetic.
    int w = 0, h = 0;
    ASSERT_EQ(LoadImageFile(built, {}, &w, &h), kLoadOk);
    EXPECT_EQ(r.image->width(), w);
    EXPECT_EQ(r.image->height(), h);
    // The copy meant for display is reached through a callback and must have the size of the
    // result as well.
    worker_->WithDisplayCopy([&](const ImageBuffer& copy) {
      EXPECT_EQ(copy.width(), w);
      EXPECT_EQ(copy.height(), h);
    });
  }
}

TEST_F(JpegSizeWorkerTest, TheNewestRequestWins) {
  SizeRequest request;
  // A large picture keeps the worker busy for longer than it takes to queue the nine requests, so
  // that some are overtaken.
  request.picture.path = MakePicture("lake.jpg", "-size 2400x1600 plasma:fractal -seed 9");
  request.measure = true;
  uint64_t last = 0;
  for (int q = 10; q <= 90; q += 10) {
    request.quality = q;
    last = worker_->Request(request);
  }
  SizeResult r = WaitFor(last);
  EXPECT_EQ(r.request, last);
  EXPECT_EQ(r.measured_quality, 90);
  // Older requests were dropped, not finished one by one.
  {
    std::lock_guard lock(mutex_);
    // Nine requests went in, for qualities 10 to 90, so fewer than nine callbacks means at least
    // one was skipped.
    EXPECT_LT(finished_, 9);
  }

  // With the preview off there is no measurement.
  request.measure = false;
  r = WaitFor(worker_->Request(request));
  // -1 marks "not measured" and can't be mistaken for a quality; the byte count is then 0, which
  // FileSizeText turns into no text.
  EXPECT_EQ(r.measured_quality, -1);
  EXPECT_EQ(r.bytes, 0);
}

TEST_F(JpegSizeWorkerTest, AnUnreadablePictureShowsTheBlankPicture) {
  const std::string broken = dir_ + "/broken.jpg";
  ASSERT_TRUE(WriteFileAtomic(broken, "not a picture").ok());
  SizeRequest request;
  request.picture.path = broken;
  request.picture.quarter_turns = 1;  // the blank picture is not turned
  SizeResult r = WaitFor(worker_->Request(request));
  // A failed decode still delivers an image, so a caller has to look at decode_failed to tell the
  // blank picture from a real one.
  EXPECT_TRUE(r.decode_failed);
  ASSERT_TRUE(r.image);
  EXPECT_EQ(r.image->width(), 480);  // 600 x 400 fitted into 480 x 360
  EXPECT_EQ(r.image->height(), 320);
}

}  // namespace
}  // namespace tamo
