// The further sizes of images and thumbnails, built by the staged tamo-cli: which files each
// picture gets, what the pages offer of them, that a 2x thumbnail looks like its 1x one, and
// that --changed deletes the sizes a build no longer writes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>

#include "imaging/decode/image_loader.h"
#include "imaging/resize/geometry.h"
#include "page_links.h"
#include "platform/file_io.h"
#include "tests/generator/driver/pixel_difference.h"
#include "tests/metadata/tool_run.h"

namespace fs = std::filesystem;

namespace tamo {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::Quote;
using testing::RunShell;

const std::string kCli = std::string(TAMO_STAGE_BIN) + "/tamo-cli";

// Sizes for the tests, over the factory settings: images of at most 320 x 240, no rollover
// thumbnails.
const std::string kSmallImages =
    " --set image.width=320 --set image.height=240 --set effects.rollover=0";
const std::string kAllSizes =
    kSmallImages + " --set image.hidpi=2 --set image.extra_widths=2 --set effects.hidpi=3";

class CliSizes : public ::testing::Test {
 public:
  void SetUp() override {
    Result<std::string> dir = MakePrivateTempFolder("tamo-cli-sizes-test-");
    ASSERT_TRUE(dir.ok());
    dir_ = *dir;
    src_ = dir_ + "/photos";
    out_ = dir_ + "/gallery";
    setenv("XDG_CACHE_HOME", (dir_ + "/cache").c_str(), 1);
    fs::create_directories(src_);
    // A large picture, one a little larger than its image, and a small one.
    Convert("-size 800x600 gradient:red-blue", "big.jpg");
    Convert("-size 360x270 plasma:fractal -seed 5", "near.jpg");
    Convert("-size 200x150 gradient:gold-green", "small.jpg");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Convert(const std::string& spec, const std::string& name) {
    testing::RunResult r =
        RunShell("/usr/bin/convert " + spec + " " + Quote(src_ + "/" + name) + " 2>&1");
    ASSERT_EQ(r.exit_code, 0) << r.out;
  }
  int Build(const std::string& extra) {
    testing::RunResult r = RunShell(kCli + " build " + Quote(src_) + " -o " + Quote(out_) +
                                    " -q --factory" + extra + " 2>&1");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    return r.exit_code;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(out_)) {
      if (e.is_regular_file()) files.push_back(fs::relative(e.path(), out_).string());
    }
    std::sort(files.begin(), files.end());
    return files;
  }
  std::vector<std::string> FilesBelow(const std::string& folder) const {
    std::vector<std::string> out;
    for (const std::string& f : Files()) {
      if (f.compare(0, folder.size(), folder) == 0) out.push_back(f);
    }
    return out;
  }
  Size SizeOf(const std::string& relative) const {
    int w = 0, h = 0;
    LoadImageFile(out_ + "/" + relative, {}, &w, &h);
    return {w, h};
  }
  std::string Read(const std::string& relative) const {
    std::ifstream f(out_ + "/" + relative);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // The srcset of the page's element with `marker` in it, or "".
  static std::string SrcsetNear(const std::string& page, const std::string& marker) {
    size_t at = page.find(marker);
    if (at == std::string::npos) return "";
    size_t end = page.find('>', at);
    std::smatch m;
    std::string tag = page.substr(at, end - at);
    return std::regex_search(tag, m, std::regex(R"re(srcset="([^"]*)")re")) ? m[1].str() : "";
  }

  // A picture scaled by ImageMagick to the size of `like`.
  ImageBuffer Halved(const std::string& path, const ImageBuffer& like) const {
    const std::string out = dir_ + "/halved.png";
    const std::string size = std::to_string(like.width()) + "x" + std::to_string(like.height());
    if (RunShell("/usr/bin/convert " + Quote(path) + " -resize " + size + "! " + Quote(out))
            .exit_code != 0) {
      return ImageBuffer();
    }
    return Decode(out);
  }
  static ImageBuffer Decode(const std::string& path) {
    Result<ImageBuffer> b = LoadImage(path, {LoadMode::kOpaque});
    return b.ok() ? std::move(*b) : ImageBuffer();
  }

  std::string dir_, src_, out_;
};

TEST_F(CliSizes, FactorySettingsWriteOneSize) {
  ASSERT_EQ(Build(""), 0);
  for (const std::string& f : Files()) EXPECT_THAT(f, Not(HasSubstr("x/"))) << f;
  EXPECT_THAT(Read("index.htm"), Not(HasSubstr("srcset=")));
  EXPECT_EQ(SrcsetNear(Read("pages/big.htm"), "id=\"pic\""), "");
}

TEST_F(CliSizes, EachPictureGetsTheSizesItAllows) {
  ASSERT_EQ(Build(kAllSizes), 0);
  // big: 320 x 240 at 1x, every step; near: nothing above 1x; small: its own size only.
  EXPECT_EQ(SizeOf("images/big.jpg"), (Size{320, 240}));
  EXPECT_EQ(SizeOf("images/0.5x/big.jpg"), (Size{160, 120}));
  EXPECT_EQ(SizeOf("images/0.75x/big.jpg"), (Size{240, 180}));
  EXPECT_EQ(SizeOf("images/1.5x/big.jpg"), (Size{480, 360}));
  EXPECT_EQ(SizeOf("images/2x/big.jpg"), (Size{640, 480}));
  EXPECT_FALSE(fs::exists(out_ + "/images/2x/near.jpg"));
  EXPECT_FALSE(fs::exists(out_ + "/images/1.5x/near.jpg"));
  for (const char* step : {"0.5x", "0.75x", "1.5x", "2x"}) {
    EXPECT_FALSE(fs::exists(out_ + "/images/" + step + "/small.jpg")) << step;
  }
  // Nor thumbnails larger than the picture itself.
  EXPECT_FALSE(fs::exists(out_ + "/thumbs/3x/small_s.jpg"));
  // Thumbnails at 2x and 3x of the 1x size (the trim may take a pixel off each side).
  const Size one = SizeOf("thumbs/big_s.jpg");
  for (int d : {2, 3}) {
    const Size dense = SizeOf("thumbs/" + std::to_string(d) + "x/big_s.jpg");
    EXPECT_NEAR(dense.width, d * one.width, 2 * d) << d;
    EXPECT_NEAR(dense.height, d * one.height, 2 * d) << d;
  }
  // The pages offer them, in rising width, and every link leads to a file.
  const std::string page = Read("pages/big.htm");
  EXPECT_EQ(SrcsetNear(page, "id=\"pic\""),
            "../images/0.5x/big.jpg 160w, ../images/0.75x/big.jpg 240w, ../images/big.jpg 320w, "
            "../images/1.5x/big.jpg 480w, ../images/2x/big.jpg 640w");
  EXPECT_EQ(SrcsetNear(Read("index.htm"), "src=\"thumbs/big_s.jpg\""),
            "thumbs/big_s.jpg 1x, thumbs/2x/big_s.jpg 2x, thumbs/3x/big_s.jpg 3x");
  // A picture with no further image has no srcset of images, and its page stays valid.
  EXPECT_EQ(SrcsetNear(Read("pages/small.htm"), "id=\"pic\""), "");
  EXPECT_THAT(testing::DanglingLinks(out_), ::testing::IsEmpty());
}

// The separate slide show shows each picture by its src: a srcset would hold it on one picture.
TEST_F(CliSizes, SeparateSlideShowHasNoSrcset) {
  ASSERT_EQ(Build(kAllSizes + " --set slideshow.type=separate"), 0);
  const std::string show = Read("pages/sshow.htm");
  ASSERT_THAT(show, HasSubstr("id=\"pic\""));
  EXPECT_EQ(SrcsetNear(show, "id=\"pic\""), "");
  EXPECT_NE(SrcsetNear(Read("pages/big.htm"), "id=\"pic\""), "");
}

TEST_F(CliSizes, DenseThumbnailLooksLikeTheOneItStandsFor) {
  // Border, rounded corners and a shadow: at twice the scale, each of them.
  const std::string effects =
      " --set effects.normal.border=1 --set effects.normal.border.width=4"
      " --set effects.normal.border.radius=12 --set effects.normal.shadow=1"
      " --set effects.normal.shadow.shift=6 --set effects.normal.shadow.blur=3"
      " --set effects.normal.mono=0";
  ASSERT_EQ(Build(kSmallImages + " --set effects.hidpi=2" + effects +
                  " --set effects.normal.width=120 --set effects.normal.height=90"),
            0);
  const std::string ours = dir_ + "/ours.jpg";
  fs::copy_file(out_ + "/thumbs/2x/big_s.jpg", ours);
  ImageBuffer one = Decode(out_ + "/thumbs/big_s.jpg");
  ASSERT_FALSE(one.empty());
  // What a thumbnail of twice the box with the effects left as they are would look like.
  ASSERT_EQ(Build(kSmallImages + effects +
                  " --set effects.normal.width=240 --set effects.normal.height=180"),
            0);
  const std::string unscaled = out_ + "/thumbs/big_s.jpg";
  const double ours_differ = test::MeanColourDifference(one, Halved(ours, one));
  const double unscaled_differ = test::MeanColourDifference(one, Halved(unscaled, one));
  EXPECT_LT(ours_differ, unscaled_differ / 2) << ours_differ << " against " << unscaled_differ;
}

TEST_F(CliSizes, ChangedBuildsKeepMakeAndDropTheSizes) {
  ASSERT_EQ(Build(kAllSizes), 0);
  ASSERT_TRUE(fs::exists(out_ + "/images/2x/big.jpg"));
  // Nothing changed: every size is kept as it is.
  auto stamp = [&](const char* f) { return fs::last_write_time(out_ + "/" + f); };
  const auto image = stamp("images/2x/big.jpg"), thumb = stamp("thumbs/3x/big_s.jpg");
  ASSERT_EQ(Build(kAllSizes + " --changed"), 0);
  EXPECT_EQ(stamp("images/2x/big.jpg"), image);
  EXPECT_EQ(stamp("thumbs/3x/big_s.jpg"), thumb);
  // The medium picture is an image's file: made with the images, the thumbnails kept.
  ASSERT_EQ(Build(kAllSizes + " --set advanced.medium_picture=1 --set advanced.medium.width=100"
                              " --set advanced.medium.height=100 --changed"),
            0);
  EXPECT_EQ(SizeOf("images/big_m.jpg"), (Size{100, 74}));  // even sizes, as every image
  EXPECT_EQ(stamp("thumbs/3x/big_s.jpg"), thumb);
  ASSERT_EQ(Build(kSmallImages + " --changed"), 0);
  EXPECT_THAT(FilesBelow("images/2x/"), ::testing::IsEmpty());
  EXPECT_THAT(FilesBelow("thumbs/3x/"), ::testing::IsEmpty());
  EXPECT_TRUE(fs::exists(out_ + "/images/big.jpg"));
  EXPECT_EQ(SrcsetNear(Read("pages/big.htm"), "id=\"pic\""), "");
  // And back: the sizes are made again, the 1x files kept as they are.
  ASSERT_EQ(Build(kAllSizes + " --changed"), 0);
  EXPECT_TRUE(fs::exists(out_ + "/images/2x/big.jpg"));
  EXPECT_TRUE(fs::exists(out_ + "/thumbs/3x/big_s.jpg"));
}

}  // namespace
}  // namespace tamo
