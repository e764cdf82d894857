// Whole builds of the sample photographs: a parallel build writes the same bytes as a serial
// one, and the full-size images keep the sources' metadata only when asked to.

#include <filesystem>
#include <fstream>

#include "build_fixture.h"
#include "document/storage/gallery_document.h"
#include "generator/build/build_request.h"
#include "imaging/overlay/overlay_object.h"
#include "tests/metadata/tool_run.h"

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

  // Every file below `folder`, relative path to bytes.
  static std::map<std::string, std::string> Tree(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
      if (!e.is_regular_file()) continue;
      std::ifstream f(e.path(), std::ios::binary);
      files[fs::relative(e.path(), folder).string()] =
          std::string(std::istreambuf_iterator<char>(f), {});
    }
    return files;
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

TEST_F(Samples, RetainedMarkersCarryTheSourceMetadata) {
  for (bool retain : {false, true}) {
    if (retain) advanced().option_bits |= kRetainJpegMarkers;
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
