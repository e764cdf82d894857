/*
 * Runs whole pictures through MakeThumbnail and checks sizes, alpha classes and the result code,
 * which is the file size when a file was written, 1 when no path was given and 0 on failure. The
 * fixture makes source pictures with ImageMagick and loads one resampler library, once, and the
 * tests share both. Pixels are told apart by alpha: 255 is picture, 254 border or fill band, 0
 * background and shadow. The last two tests compare bytes between runs, across threads and across
 * states carried from one thumbnail to the next.
 */
#include "imaging/effects/make_thumbnail.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "imaging/decode/image_loader.h"
#include "imaging/resize/placement.h"

namespace tamo {
namespace {

namespace fs = std::filesystem;

// Pictures made by ImageMagick, thumbnails written where people can look at them.
class MakeThumbnailTest : public ::testing::Test {
 protected:
  // Runs once for the suite. The process id in the folder name keeps test processes running at the
  // same time apart, and the fixed seed makes the plasma picture repeatable. dir_ must be set
  // before Picture() is called.
  static void SetUpTestSuite() {
    dir_ = new fs::path(fs::temp_directory_path() / ("tamo-thumb-" + std::to_string(getpid())));
    fs::create_directories(*dir_);
    std::string cmd = "/usr/bin/convert -seed 3 -size 1600x1200 plasma:orange-navy " +
                      Picture("photo.jpg") + " && /usr/bin/convert -size 3x1 xc:red " +
                      Picture("tiny.png");
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto lib = ResamplerLibrary::Load(std::string(TAMO_STAGE_DIR) + "/bitmaps.dat");
    ASSERT_TRUE(lib.ok()) << lib.error().message;
    resampler_ = std::move(lib.value()).release();
    // Two levels above the stage folder. Teardown deletes only this path object, so the written
    // samples stay on disk.
    samples_ =
        new fs::path(fs::path(TAMO_STAGE_DIR).parent_path().parent_path() / "samples" / "effects");
    fs::create_directories(*samples_);
  }
  static void TearDownTestSuite() {
    // samples_ and resampler_ are still null if setup stopped at an ASSERT, which delete accepts.
    fs::remove_all(*dir_);
    delete dir_;
    delete samples_;
    delete resampler_;
  }
  static std::string Picture(const char* name) { return (*dir_ / name).string(); }
  static std::string Sample(const char* name) { return (*samples_ / name).string(); }

  ThumbnailResult Make(const EffectSettings& s, ThumbnailRequest r) {
    return MakeThumbnail(s, *resampler_, r);
  }

  static fs::path* dir_;
  static fs::path* samples_;
  static ResamplerLibrary* resampler_;
};

fs::path* MakeThumbnailTest::dir_ = nullptr;
fs::path* MakeThumbnailTest::samples_ = nullptr;
ResamplerLibrary* MakeThumbnailTest::resampler_ = nullptr;

// Compares blue with green and blue with red and ignores alpha, so 0xFF808080 is grey and
// 0xFF808081 is not.
bool IsGrey(uint32_t p) {
  return (p & 0xFF) == ((p >> 8) & 0xFF) && (p & 0xFF) == ((p >> 16) & 0xFF);
}

TEST_F(MakeThumbnailTest, DefaultSettingsOnAPhotograph) {
  ThumbnailRequest r;
  r.picture = Picture("photo.jpg");
  r.output_path = Sample("default_normal.jpg");
  r.want_pixels = true;
  ThumbnailResult t = Make(DefaultEffectSettings(), r);
  ASSERT_GT(t.result, 0) << t.error;
  EXPECT_EQ(t.result, static_cast<int>(fs::file_size(r.output_path)));
  EXPECT_EQ(t.source_width, 1600);
  EXPECT_EQ(t.source_height, 1200);
  // Covering 120 x 100 from 1600 x 1200 scales to about 133 x 100, which leaves some 13 columns to
  // move over and no rows.
  EXPECT_EQ(t.crop_move, 1) << "a 4:3 cover of a 120 x 100 box moves sideways";
  // 120 x 100 crop + 1-pixel border, shadow 9 around it shifted 3 right and down, trimmed.
  EXPECT_EQ(t.width, 140);
  EXPECT_EQ(t.height, 120);
  int w = 0, h = 0;
  ASSERT_EQ(LoadImageFile(r.output_path, {}, &w, &h), 0);
  EXPECT_EQ(w, 140);
  EXPECT_EQ(h, 120);
  // The normal state is monochrome: every picture pixel (alpha 255) is grey.
  long picture = 0;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      uint32_t p = t.pixels.RowFromTop(y)[x];
      if (p >> 24 == 255) {
        ++picture;
        ASSERT_TRUE(IsGrey(p)) << x << "," << y;
      }
    }
  // The crop has 120 x 100 = 12000 pixels; the rounded corners may cost fewer than 200 of them.
  EXPECT_GT(picture, 11800);

  r.highlighted = true;
  r.output_path = Sample("default_highlighted.jpg");
  ThumbnailResult hl = Make(DefaultEffectSettings(), r);
  ASSERT_GT(hl.result, 0);
  EXPECT_EQ(hl.width, 140);
  EXPECT_FALSE(IsGrey(hl.pixels.RowFromTop(60)[70])) << "the highlighted state keeps colour";
}

TEST_F(MakeThumbnailTest, RotationModesAndNoPath) {
  EffectSettings s = DefaultEffectSettings();
  s.normal.resize_mode = static_cast<int>(ResizeMode::kBestFit);
  s.normal.shadow_enabled = 0;
  s.normal.border_enabled = 0;
  ThumbnailRequest r;
  r.picture = Picture("photo.jpg");
  r.quarter_turns = 1;
  ThumbnailResult t = Make(s, r);
  EXPECT_EQ(t.result, 1) << "no path: nothing written";
  EXPECT_EQ(t.source_width, 1600) << "the decoded size before turning";
  // Portrait 1200 x 1600 fitted into 120 x 100: 74 x 100 (even), less the top row and left
  // column that the borderless outline makes transparent.
  EXPECT_EQ(t.width, 74 - 1);
  EXPECT_EQ(t.height, 100 - 1);

  s.normal.resize_mode = static_cast<int>(ResizeMode::kBestFitAndFill);
  s.normal.border_enabled = 1;
  s.normal.corner_radius = 0;
  r.quarter_turns = 0;
  r.want_pixels = true;
  r.output_path = Sample("best_fit_fill.jpg");
  t = Make(s, r);
  ASSERT_GT(t.result, 0);
  EXPECT_EQ(t.width, 122);
  EXPECT_EQ(t.height, 102);
  // Fitted 120 x 90: bands of 5 rows above and below in the border colour, alpha 254.
  const uint32_t band = 0xFEEBEBF2u;
  // Row 0 is the border, 1 to 5 the upper band, 6 to 95 the picture, 96 to 100 the lower band and
  // 101 the border, so the probes sit on the edges of each band.
  for (int y : {1, 5, 96, 100}) EXPECT_EQ(t.pixels.RowFromTop(y)[60], band) << y;
  EXPECT_EQ(t.pixels.RowFromTop(6)[60] >> 24, 255u);
  EXPECT_EQ(t.pixels.RowFromTop(95)[60] >> 24, 255u);
}

TEST_F(MakeThumbnailTest, UndecodableAndTinySources) {
  ThumbnailRequest r;
  r.picture = Picture("missing.jpg");
  r.output_path = Picture("never.jpg");
  ThumbnailResult t = Make(DefaultEffectSettings(), r);
  EXPECT_EQ(t.result, 0);
  EXPECT_FALSE(t.error.empty());
  EXPECT_FALSE(fs::exists(r.output_path));

  // Narrower than 4 pixels: a blank box goes through the pipeline; the transparent picture
  // leaves the border and its shadow.
  r.picture = Picture("tiny.png");
  r.want_pixels = true;
  // output_path still names never.jpg, so this run writes a file and the result is its size.
  t = Make(DefaultEffectSettings(), r);
  ASSERT_GT(t.result, 0) << t.error;
  EXPECT_EQ(t.source_width, 3);
  EXPECT_EQ(t.width, 140);
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) ASSERT_NE(t.pixels.RowFromTop(y)[x] >> 24, 255u);
}

TEST_F(MakeThumbnailTest, ThreadsMakeTheSameThumbnail) {
  ThumbnailRequest r;
  r.picture = Picture("photo.jpg");
  r.want_pixels = true;
  r.highlighted = true;
  ThumbnailResult serial = Make(DefaultEffectSettings(), r);
  // No output path is set, so success is 1 and the threads below have no file to contend for.
  ASSERT_EQ(serial.result, 1);
  std::vector<ThumbnailResult> results(6);
  {
    // Leaving this block joins the jthreads, so the results are complete before they are compared.
    std::vector<std::jthread> threads;
    for (ThumbnailResult& out : results) {
      threads.emplace_back([&] { out = Make(DefaultEffectSettings(), r); });
    }
  }
  for (const ThumbnailResult& t : results) {
    ASSERT_EQ(t.pixels.pixel_bytes(), serial.pixels.pixel_bytes());
    EXPECT_EQ(std::memcmp(t.pixels.data(), serial.pixels.data(), t.pixels.pixel_bytes()), 0);
  }
}

// A build thread hands each thumbnail the state its last one left; what changes from picture to
// picture (size, orientation, resize mode) must never leak from one thumbnail into the next.
TEST_F(MakeThumbnailTest, ReusedStatesMakeTheSameThumbnails) {
  std::string cmd = "/usr/bin/convert -seed 5 -size 900x1200 plasma:green-white " +
                    Picture("portrait.jpg") + " && /usr/bin/convert -seed 7 -size 1000x400 " +
                    "plasma:blue-yellow " + Picture("wide.jpg");
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  struct Case {
    const char* picture;
    int turns;
    ResizeMode mode;
  };
  // The repeated first case gives an unchanged state; the later ones change the size, turns or
  // mode, so a stale intermediate would show.
  const Case cases[] = {{"photo.jpg", 0, ResizeMode::kCrop},
                        {"photo.jpg", 0, ResizeMode::kCrop},
                        {"portrait.jpg", 0, ResizeMode::kCrop},
                        {"wide.jpg", 1, ResizeMode::kCrop},
                        {"photo.jpg", 0, ResizeMode::kBestFit},
                        {"wide.jpg", 0, ResizeMode::kBestFit},
                        {"portrait.jpg", 0, ResizeMode::kBestFitAndFill},
                        {"photo.jpg", 2, ResizeMode::kCrop}};
  // One state per value of lit, so normal and highlighted thumbnails each inherit only from their
  // own kind.
  EffectState reuse[2];
  for (const Case& c : cases) {
    EffectSettings settings = DefaultEffectSettings();
    settings.normal.resize_mode = static_cast<int32_t>(c.mode);
    for (bool lit : {false, true}) {
      SCOPED_TRACE(std::string(c.picture) + (lit ? " highlighted" : ""));
      ThumbnailRequest r;
      r.picture = Picture(c.picture);
      r.want_pixels = true;
      r.highlighted = lit;
      r.quarter_turns = c.turns;
      Result<ImageBuffer> decoded = LoadImage(r.picture, {});
      ASSERT_TRUE(decoded.ok());
      ImageBuffer picture = std::move(decoded.value());
      // Taken before the turn below, since rotating by an odd number of quarters swaps the
      // picture's sides.
      const int w = picture.width(), h = picture.height();
      ASSERT_TRUE(RotateQuarterTurns(picture, c.turns));
      ThumbnailResult fresh =
          MakeThumbnailFromPicture(settings, *resampler_, r, picture, w, h, 300, 200, nullptr);
      ASSERT_EQ(fresh.result, 1);
      // Same arguments as the fresh call except the state, so any difference comes from what it
      // carried over.
      ThumbnailResult reused =
          MakeThumbnailFromPicture(settings, *resampler_, r, picture, w, h, 300, 200, &reuse[lit]);
      ASSERT_EQ(reused.result, 1);
      ASSERT_EQ(reused.width, fresh.width);
      ASSERT_EQ(reused.height, fresh.height);
      EXPECT_EQ(std::memcmp(reused.pixels.data(), fresh.pixels.data(), fresh.pixels.pixel_bytes()),
                0);
    }
  }
}

}  // namespace
}  // namespace tamo
