// Whole builds of the sample photographs: a parallel build writes the same bytes as a serial
// one, and the full-size images keep the sources' metadata only when asked to.

#include <cmath>
#include <filesystem>
#include <fstream>

#include "build_fixture.h"
#include "document/storage/gallery_document.h"
#include "generator/driver/build_request.h"
#include "imaging/decode/image_loader.h"
#include "imaging/overlay/overlay_object.h"
#include "tests/metadata/tool_run.h"
#include "tests/support/file_tree.h"

namespace fs = std::filesystem;

namespace tamo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Samples : public BuildFixture {
 public:
  void SetUp() override {
    BuildFixture::SetUp();
    std::vector<std::string> samples;
    for (const auto& e : fs::directory_iterator(TAMO_SAMPLES_DIR)) {
      if (e.path().extension() == ".jpg") samples.push_back(e.path().string());
    }
    std::sort(samples.begin(), samples.end());
    ASSERT_GE(samples.size(), 12u);
    for (const std::string& s : samples) Add(s);
  }

  static std::map<std::string, std::string> Tree(const std::string& folder) {
    return test::FileTree(folder);
  }
};

TEST_F(Samples, ParallelBuildWritesTheSameFilesAsASerialOne) {
  // Work that differs per picture: a tag in the overlay text, a turned picture, a slide show.
  OverlayObject text = DefaultTextOverlay();
  ASSERT_TRUE(SetOverlayText(text, "%tamoCurImage% / %tamoImagesTotal%"));
  doc().overlays().objects().push_back(text);
  doc().workspace().pictures().EntryPointers()[2]->rotation_requested = 1;
  doc().workspace().pictures().EntryPointers()[5]->rotation_requested = 3;
  advanced().slide_show.type = kSlideShowSeparatePage;
  doc().workspace().layout().rows = 2;

  std::map<std::string, std::string> trees[2];
  const int jobs[2] = {1, 8};
  for (int run = 0; run < 2; ++run) {
    const std::string out = dir_ + "/out" + std::to_string(jobs[run]) + "/";
    ASSERT_TRUE(doc().workspace().SetOutputFolder(out));
    jobs_ = jobs[run];
    ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
    trees[run] = Tree(out);
  }
  ASSERT_GT(trees[0].size(), 60u);
  std::vector<std::string> names[2];
  for (int run = 0; run < 2; ++run) {
    for (const auto& [name, bytes] : trees[run]) names[run].push_back(name);
  }
  ASSERT_EQ(names[0], names[1]);
  for (const auto& [name, bytes] : trees[0]) {
    EXPECT_TRUE(bytes == trees[1][name]) << name << " differs between --jobs 1 and --jobs 8";
  }
  // The turned picture is portrait now.
  PictureEntry& turned = picture(2);
  EXPECT_GT(turned.image_height, turned.image_width);
}

// Decoding at a reduced DCT scale (and making thumbnails from the full-size image) must not
// show: every image and thumbnail stays above 40 dB against a build that decodes at full size.
TEST_F(Samples, ReducedDecodesMatchFullSizeDecodes) {
  // Two camera-sized pictures, which decode at a quarter of their size.
  for (const char* name : {"alpine_lake", "tall_pines"}) {
    std::string big = dir_ + "/" + name + "_12mp.jpg";
    ASSERT_EQ(
        testing::RunShell("/usr/bin/convert " +
                          testing::Quote(std::string(TAMO_SAMPLES_DIR) + "/" + name + ".jpg") +
                          " -resize 4000x3000 -quality 92 " + testing::Quote(big))
            .exit_code,
        0);
    Add(big);
  }
  const std::string outs[2] = {dir_ + "/reduced/", dir_ + "/full/"};
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(doc().workspace().SetOutputFolder(outs[run]));
    full_size_decode_ = run == 1;
    ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  }
  int compared = 0;
  for (const char* folder : {"images", "thumbs"}) {
    for (const auto& e : fs::directory_iterator(outs[0] + folder)) {
      std::string name = e.path().filename().string();
      Result<ImageBuffer> a = LoadImage(e.path().string());
      Result<ImageBuffer> b = LoadImage(outs[1] + folder + "/" + name);
      ASSERT_TRUE(a.ok() && b.ok()) << name;
      ASSERT_EQ(a->width(), b->width()) << name;
      ASSERT_EQ(a->height(), b->height()) << name;
      double squared = 0;
      size_t n = 0;
      for (int y = 0; y < a->height(); ++y) {
        const auto* pa = reinterpret_cast<const uint8_t*>(a->Row(y));
        const auto* pb = reinterpret_cast<const uint8_t*>(b->Row(y));
        for (int x = 0; x < a->width() * 4; ++x) {
          if (x % 4 == 3) continue;  // the alpha byte of a decoded JPEG means nothing
          double d = static_cast<double>(pa[x]) - pb[x];
          squared += d * d;
          ++n;
        }
      }
      double mse = squared / static_cast<double>(n);
      double psnr = mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
      EXPECT_GT(psnr, 40.0) << folder << "/" << name;
      ++compared;
    }
  }
  EXPECT_GT(compared, 40);
}

TEST_F(Samples, RetainedMarkersCarryTheSourceMetadata) {
  for (bool retain : {false, true}) {
    if (retain) {
      advanced().option_bits |= kRetainJpegMarkers;
    } else {
      advanced().option_bits &= ~kRetainJpegMarkers;
    }
    ASSERT_EQ(Build(kBuildImages), BuildResult::kOk) << error_;
    testing::RunResult r = testing::RunShell("/usr/bin/exiftool -s3 -Make " +
                                             testing::Quote(out_ + "images/alpine_lake.jpg"));
    EXPECT_EQ(r.out, retain ? "Tamo Optics\n" : "") << "retain " << retain;
    EXPECT_EQ(picture(0).image_width, 480);
  }
}

std::vector<std::string> With(std::vector<std::string> files, const std::string& prefix) {
  std::vector<std::string> kept;
  for (std::string& f : files) {
    if (f.rfind(prefix, 0) == 0) kept.push_back(std::move(f));
  }
  return kept;
}

// Text overlays render through fontconfig, whose process-wide caches the leak checker of the
// sanitizer build reports; so these builds live here, outside the unit tests.
// A pages build remakes the images whose overlay text now expands differently.
TEST_F(BuildFixture, OverlayTextChangeRemakesTheImagesItTouches) {
  AddPictures(2);
  OverlayObject text = DefaultTextOverlay();
  ASSERT_TRUE(SetOverlayText(text, "%tamoGalleryTitle%"));
  doc().overlays().objects().push_back(text);
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  AgeOutput();
  ASSERT_EQ(Build(kBuildPages), BuildResult::kOk) << error_;
  EXPECT_THAT(With(Rewritten(), "images/"), IsEmpty());
  doc().workspace().SetTitle("Another summer");
  ASSERT_EQ(Build(kBuildPages), BuildResult::kOk) << error_;
  EXPECT_THAT(With(Rewritten(), "images/"), ElementsAre("images/p0.jpg", "images/p1.jpg"));
  EXPECT_THAT(With(Rewritten(), "thumbs/"), IsEmpty());
}

// Overlay texts see the picture's own names from the first build on, not the last build's.
TEST_F(BuildFixture, OverlayTagsSeeThisBuildsNames) {
  AddPictures(1);
  OverlayObject text = DefaultTextOverlay();
  ASSERT_TRUE(SetOverlayText(text, "%tamoImageName%"));
  doc().overlays().objects().push_back(text);
  doc().image_settings().width = doc().image_settings().height = 0;
  ASSERT_EQ(Build(kBuildImages), BuildResult::kOk) << error_;
  const std::string first = Read("images/p0.jpg");
  ASSERT_EQ(Build(kBuildImages), BuildResult::kOk) << error_;
  EXPECT_TRUE(first == Read("images/p0.jpg"));
}

}  // namespace
}  // namespace tamo
