/*
 * Checks the preview worker against the gallery build: for a given request, its frame must hold
 * the same pixels, or the same JPEG size, as MakeThumbnail run directly with the same settings. A
 * test changes the shared live settings, calls Request or Wake, and passes the returned generation
 * to WaitCurrent. The worker hands its frames to a callback that stores them under a mutex and
 * signals the waiting test. Build then makes the reference thumbnail from whatever the live
 * settings are at that moment, so they must not change between the wait and the comparison.
 */
#include "editors/preview/thumbnail_preview_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "editors/rules/thumbnail_sheet_rules.h"
#include "imaging/effects/make_thumbnail.h"

namespace tamo {
namespace {

const std::string kLake = std::string(TAMO_STAGE_DIR) + "/lake.jpg";  // 640 x 480

// The sizes are compared first, so the byte count taken from `a` also fits `b` when memcmp runs.
bool SamePixels(const ImageBuffer& a, const ImageBuffer& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::memcmp(a.data(), b.data(), a.pixel_bytes()) == 0;
}

// The thumbnail's part of the canvas, cut out.
ImageBuffer CanvasPart(const PreviewFrame& f) {
  ImageBuffer part;
  part.Allocate(f.thumbnail.width(), f.thumbnail.height());
  for (int y = 0; y < part.height(); ++y) {
    // Copied row by row because a canvas row can be wider than the thumbnail. The length is in
    // bytes, 4 a pixel, so a thumbnail 90 pixels wide copies 360 bytes a row.
    std::memcpy(part.RowFromTop(y), f.canvas.RowFromTop(f.thumbnail_y + y) + f.thumbnail_x,
                4 * static_cast<size_t>(part.width()));
  }
  return part;
}

class PreviewWorker : public ::testing::Test {
 public:
  void SetUp() override {
    Result<std::unique_ptr<ResamplerLibrary>> r = ResamplerLibrary::Load();
    ASSERT_TRUE(r.ok()) << r.error().message;
    resampler_ = std::move(*r);
    // The callback uses mu_, frames_ and cv_ of this fixture, so the worker must not outlive them.
    worker_ = std::make_unique<ThumbnailPreviewWorker>(live_, *resampler_, [this](PreviewFrame f) {
      std::lock_guard lock(mu_);
      frames_.push_back(std::move(f));
      cv_.notify_all();
    });
  }
  // Ends the worker while the fixture its callback writes to is still whole. If SetUp failed
  // before making a worker, the reset does nothing.
  void TearDown() override { worker_.reset(); }

  // Waits for a frame of generation `g` or later whose settings are the live ones.
  PreviewFrame WaitCurrent(uint64_t g) {
    std::unique_lock lock(mu_);
    PreviewFrame found;
    // The condition is tested before the first wait, so a frame that came in before this call
    // counts too. Only the newest frame is looked at; older ones are passed over.
    const bool got = cv_.wait_for(lock, std::chrono::seconds(60), [&] {
      if (frames_.empty()) return false;
      const PreviewFrame& f = frames_.back();
      EffectSettings now = live_.Snapshot();
      // Both tests are needed: equal settings alone would accept a frame of an earlier request,
      // and the generation alone would accept one rendered before the last settings change.
      return f.request.generation >= g && std::memcmp(&f.settings, &now, sizeof now) == 0;
    });
    // EXPECT, as gtest's ASSERT macros cannot be used in a function that returns a value. After a
    // timeout the caller gets a default-constructed frame.
    EXPECT_TRUE(got) << "no current frame";
    if (got) found = std::move(frames_.back());
    frames_.clear();
    return found;
  }

  ThumbnailResult Build(const PreviewRequest& r) {
    ThumbnailRequest t;
    t.picture = r.path;
    // Pixels are asked for and no output path is set; the tests then expect a result of 1, whereas
    // the JPEG test, which writes a file, expects a byte count.
    t.want_pixels = true;
    t.highlighted = r.highlighted;
    t.quarter_turns = r.quarter_turns;
    t.crop_x = r.crop_x;
    t.crop_y = r.crop_y;
    t.photo.auto_orient = r.auto_orient;
    t.photo.convert_to_srgb = r.convert_to_srgb;
    return MakeThumbnail(live_.Snapshot(), *resampler_, t, r.canvas_width, r.canvas_height);
  }

  LiveEffectSettings live_;
  std::unique_ptr<ResamplerLibrary> resampler_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<PreviewFrame> frames_;
  // Declared last, so it is also the first member to be destroyed.
  std::unique_ptr<ThumbnailPreviewWorker> worker_;
};

// A phone's sideways picture: upright when the gallery turns pictures, as the build makes it.
TEST_F(PreviewWorker, ASidewaysPhotoIsPreviewedAsTheBuildTurnsIt) {
  const std::string dir = ::testing::TempDir() + "/tamo-preview-worker-photo";
  std::filesystem::create_directories(dir);
  const std::string phone = dir + "/phone.jpg";
  // The 640 x 480 picture is stored turned, as 480 x 640, with Orientation 6, which tells a reader
  // to turn it a quarter clockwise and so restores it. The `&&` makes a failure of either tool
  // fail the assertion.
  ASSERT_EQ(std::system(("/usr/bin/convert '" + kLake + "' -rotate -90 '" + phone +
                         "' && /usr/bin/exiftool -q -overwrite_original -n -Orientation=6 '" +
                         phone + "'")
                            .c_str()),
            0);
  for (bool upright : {true, false}) {
    SCOPED_TRACE(upright ? "turned upright" : "as stored");
    PreviewRequest r;
    r.path = phone;
    r.auto_orient = upright;
    r.convert_to_srgb = true;
    PreviewFrame f = WaitCurrent(worker_->Request(r));
    ASSERT_TRUE(f.ok);
    ThumbnailResult built = Build(r);
    ASSERT_EQ(built.result, 1) << built.error;
    // The source width is taken after the turn: 640 when upright, 480 as stored.
    EXPECT_EQ(built.source_width, upright ? 640 : 480);
    EXPECT_TRUE(SamePixels(f.thumbnail, built.pixels));
  }
  std::filesystem::remove_all(dir);
}

// The preview is the build's thumbnail, pixel for pixel, for every resize mode, both states,
// a turned picture and a moved crop window.
TEST_F(PreviewWorker, FrameIsTheBuildsThumbnail) {
  struct Case {
    const char* name;
    int mode;
    bool highlighted;
    int turns, crop_x;
  } cases[] = {
      {"crop, defaults", 4, false, 0, 0},  {"crop moved", 4, false, 0, 17},
      {"highlighted", 4, true, 0, 0},      {"fixed width turned", 0, false, 1, 0},
      {"best fit & fill", 3, false, 0, 0}, {"fixed height", 1, true, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first three cases leave the settings identical, so there only the generation tells a new
    // frame from a late one of the case before.
    live_.Update([&](EffectSettings& s) {
      s.normal.resize_mode = c.mode;
      s.normal.thumb_width = 90;
      s.normal.thumb_height = 150;  // a portrait box: the landscape picture moves sideways
      s.highlighted.mono_enabled = 0;
      s.highlighted.light_enabled = 1;
      s.highlighted.brightness = 30;
    });
    PreviewRequest r;
    r.path = kLake;
    r.highlighted = c.highlighted;
    r.quarter_turns = c.turns;
    r.crop_x = c.crop_x;
    PreviewFrame f = WaitCurrent(worker_->Request(r));
    ASSERT_TRUE(f.ok);
    ThumbnailResult built = Build(r);
    ASSERT_EQ(built.result, 1) << built.error;
    EXPECT_TRUE(SamePixels(f.thumbnail, built.pixels));
    EXPECT_TRUE(SamePixels(CanvasPart(f), built.pixels));
    EXPECT_EQ(f.crop_move, built.crop_move);
    // No JPEG preview was requested, which the frame reports as -1 bytes.
    EXPECT_EQ(f.jpeg_bytes, -1);
  }
}

// Settings that change while frames are made: the last frame shows the last settings, and the
// picture is decoded once for all of them.
TEST_F(PreviewWorker, FollowsTheLiveSettingsAndDecodesOnce) {
  PreviewRequest r;
  r.path = kLake;
  uint64_t g = worker_->Request(r);
  // Wakes the worker 23 times without waiting in between; only the last generation is waited for,
  // and the last position, 110, must give a blur level of 20.
  for (int p = 0; p <= 110; p += 5) {
    live_.Update([&](EffectSettings& s) {
      ApplySliderPosition(s, SheetTab::kNormal, SheetSlider::kShadowBlur, p);
    });
    g = worker_->Wake();
  }
  PreviewFrame f = WaitCurrent(g);
  ASSERT_TRUE(f.ok);
  EXPECT_FLOAT_EQ(f.settings.normal.blur_level, 20.0f);
  EXPECT_TRUE(SamePixels(f.thumbnail, Build(r).pixels));
  EXPECT_EQ(worker_->decode_count(), 1);
  // A change no one woke the worker for still reaches the screen: after the frame in flight the
  // worker compares the live settings with what it rendered.
  live_.Update([](EffectSettings& s) { s.normal.shadow_shift = -12; });
  g = worker_->Wake();
  f = WaitCurrent(g);
  EXPECT_EQ(f.settings.normal.shadow_shift, -12);
}

TEST_F(PreviewWorker, JpegPreviewCountsTheBytesABuildWrites) {
  PreviewRequest r;
  r.path = kLake;
  r.jpeg_preview = true;
  live_.Update([](EffectSettings& s) { s.jpeg_quality = 60; });
  PreviewFrame f = WaitCurrent(worker_->Request(r));
  ASSERT_TRUE(f.ok);
  const std::string out = ::testing::TempDir() + "/thumb_preview_test.jpg";
  ThumbnailRequest t;
  t.picture = kLake;
  t.output_path = out;
  ThumbnailResult built = MakeThumbnail(live_.Snapshot(), *resampler_, t);
  EXPECT_GT(f.jpeg_bytes, 0);
  // With an output path, the build's result is the size of the written file, which the preview
  // must match without having been given a path.
  EXPECT_EQ(f.jpeg_bytes, built.result);
  EXPECT_EQ(f.thumbnail.width(), built.width);
  EXPECT_EQ(f.thumbnail.height(), built.height);
  std::remove(out.c_str());
}

TEST_F(PreviewWorker, UndecodablePictureShowsTheBlackStandIn) {
  PreviewRequest r;
  r.path = "/nonexistent/picture.jpg";
  PreviewFrame f = WaitCurrent(worker_->Request(r));
  EXPECT_FALSE(f.decoded);
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(f.source_width, 600);
  EXPECT_EQ(f.source_height, 400);
  EXPECT_EQ(f.canvas.width(), kPreviewCanvasWidth);
}

}  // namespace
}  // namespace tamo
