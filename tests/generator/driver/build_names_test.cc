// Picture names of a build: unique base names and the page, image and thumbnail file names.

#include "generator/driver/build_names.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/advanced_settings.h"
#include "generator/pages/page_attributes.h"

namespace tamo {
namespace {

// A build context made by hand, without a document or files on disk: the source paths are only
// names here. It carries just the settings and pictures that the naming functions need.
struct Gallery {
  explicit Gallery(const std::vector<std::string>& sources, bool keep_case = false) {
    ctx.settings = CopyAdvancedSettingsForBuild(FactoryAdvancedSettings("/opt/tamo"));
    ctx.settings.keep_case = keep_case ? 1 : 0;
    for (const std::string& s : sources) {
      entries.push_back(std::make_unique<PictureEntry>());
      entries.back()->source_path = s;
      // ctx.pictures only borrows the pointers; `entries` owns the pictures. Each one has its own
      // allocation, so the pointers stay valid while the vector grows.
      ctx.pictures.push_back(entries.back().get());
    }
  }
  // Besides base_name, AssignBaseNames() fills in each picture's page_file, so the tests call this
  // before they read either. Settings that affect names must be set by then.
  std::vector<std::string> BaseNames() {
    AssignBaseNames(ctx);
    std::vector<std::string> names;
    for (const PictureEntry* p : ctx.pictures) names.push_back(p->base_name);
    return names;
  }
  BuildContext ctx;
  std::vector<std::unique_ptr<PictureEntry>> entries;
};

struct BaseNameCase {
  const char* name;
  std::vector<std::string> sources;
  bool keep_case;
  // The expected names, in the order of `sources`.
  std::vector<std::string> bases;
};

class BaseNames : public ::testing::TestWithParam<BaseNameCase> {};

TEST_P(BaseNames, AreUniqueInTheGallery) {
  const BaseNameCase& c = GetParam();
  Gallery g(c.sources, c.keep_case);
  EXPECT_EQ(g.BaseNames(), c.bases);
}

// A name that is taken gets 2 appended, then 3 onto that result, and so on, starting at 2 again
// for each picture. In ThreeAlike the third "a" tries "a", then "a2", and ends as "a23"; "a3" is
// never tried. Without keep_case names are compared regardless of case but keep their own: "Img_1"
// becomes "Img_12", which meets "img_12", and then "Img_123".
INSTANTIATE_TEST_SUITE_P(
    Cases, BaseNames,
    ::testing::Values(
        // The counter goes onto the current candidate, not onto the source's name.
        BaseNameCase{"ThreeAlike", {"/x/a.jpg", "/y/a.jpg", "/z/a.png"}, false, {"a", "a2", "a23"}},
        BaseNameCase{"CounterHitsALaterName",
                     {"/x/a.jpg", "/y/a2.jpg", "/z/a.jpg"},
                     false,
                     {"a", "a2", "a23"}},
        BaseNameCase{"CaseKept", {"/x/A.jpg", "/y/a.jpg"}, true, {"A", "a"}},
        // Lower-cased, A.jpg and a.jpg would both write a.htm, a.jpg, a_s.jpg.
        BaseNameCase{"CaseFolded", {"/x/A.jpg", "/y/a.jpg"}, false, {"A", "a2"}},
        BaseNameCase{"CaseFoldedThree",
                     {"/x/IMG_1.JPG", "/y/img_1.jpg", "/z/Img_1.png"},
                     false,
                     {"IMG_1", "img_12", "Img_123"}},
        BaseNameCase{"DifferentNames", {"/x/b.jpg", "/x/a.jpg"}, false, {"b", "a"}},
        BaseNameCase{"SameStemOtherExtension", {"/x/a.jpg", "/x/a.tif"}, true, {"a", "a2"}},
        // Names a page can carry once encoded stay exactly as they are.
        BaseNameCase{"OddButValidNames",
                     {"/x/a b#1?.jpg", "/x/100%.jpg", "/x/it's \"<&>.jpg", "/x/Ärger.jpg"},
                     true,
                     {"a b#1?", "100%", "it's \"<&>", "Ärger"}},
        // Bytes that are not UTF-8 and control characters become "_", and the result is made
        // unique like any other name.
        BaseNameCase{"UnsafeBytesReplaced",
                     {"/x/a\tb.jpg", "/x/a\nb.jpg", "/x/caf\xE9.jpg", "/x/a_b.jpg"},
                     true,
                     {"a_b", "a_b2", "caf_", "a_b23"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The last source, IMG_12, meets the name that the second picture got through its counter, so a
// made-up name has to be avoided as well as an original one. The suite name may be shared with the
// TEST_P above, because googletest registers that one as "Cases/BaseNames".
TEST(BaseNames, LowerCasedNamesNeverShareAFile) {
  Gallery g({"/x/IMG_1.JPG", "/y/img_1.jpg", "/z/Img_1.JPG", "/w/IMG_12.jpg"});
  g.BaseNames();
  std::vector<std::string> files;
  for (const PictureEntry* p : g.ctx.pictures) {
    // Pages, images and thumbnails go into one list, twelve names in all, so a clash between two
    // kinds of file would show too.
    files.push_back(p->page_file);
    files.push_back(ImageFileName(g.ctx, p->base_name));
    files.push_back(ThumbnailFileName(g.ctx, p->base_name));
  }
  std::vector<std::string> sorted = files;
  // adjacent_find() sees only neighbours, so equal names must be sorted next to each other.
  // `files` keeps the picture order for the failure message.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
      << ::testing::PrintToString(files);
}

struct FileNameCase {
  const char* name;
  bool keep_case;
  const char* page_extension;
  const char* image_prefix;
  const char* thumb_suffix;
  const char* highlight_suffix;
  // The expected file names; the fields before them are the settings that lead to them.
  const char *page, *image, *thumbnail, *highlighted;
};

class FileNames : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(FileNames, FollowTheNamingSettings) {
  const FileNameCase& c = GetParam();
  Gallery g({"/photos/IMG_01.JPG"}, c.keep_case);
  AdvancedSettings& s = g.ctx.settings;
  // Set before BaseNames(), which already builds page_file with the extension.
  ASSERT_TRUE(SetText(s.page_extension, c.page_extension));
  ASSERT_TRUE(SetText(s.images.prefix, c.image_prefix));
  ASSERT_TRUE(SetText(s.thumbnails.suffix, c.thumb_suffix));
  ASSERT_TRUE(SetText(s.thumbnails.second_suffix, c.highlight_suffix));
  g.BaseNames();
  PictureEntry& p = *g.entries[0];
  // The base name keeps its capitals even without keep_case; lower-casing happens only when a file
  // name is made from it.
  EXPECT_EQ(p.base_name, "IMG_01");
  EXPECT_EQ(p.page_file, c.page);
  EXPECT_EQ(ImageFileName(g.ctx, p.base_name), c.image);
  // HighlightedThumbnailName() is given the picture and not a name, so its thumbnail_file is
  // filled in first.
  p.thumbnail_file = ThumbnailFileName(g.ctx, p.base_name);
  EXPECT_EQ(p.thumbnail_file, c.thumbnail);
  EXPECT_EQ(HighlightedThumbnailName(g.ctx, p), c.highlighted);
}

// An empty page extension gives "htm". Images and thumbnails end in ".jpg" even where case is kept
// and the source ends in ".JPG". In the last case "Big_" and "_T" are lower-cased with the name,
// giving big_img_01.jpg and img_01_t.jpg, while "Hi" goes in unchanged before the extension:
// img_01_tHi.jpg.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileNames,
    ::testing::Values(
        FileNameCase{"Defaults", false, "", "", "_s", "2", "img_01.htm", "img_01.jpg",
                     "img_01_s.jpg", "img_01_s2.jpg"},
        FileNameCase{"Html", false, "html", "", "_s", "2", "img_01.html", "img_01.jpg",
                     "img_01_s.jpg", "img_01_s2.jpg"},
        FileNameCase{"KeepCase", true, "HTM", "Big_", "_S", "2", "IMG_01.HTM", "Big_IMG_01.jpg",
                     "IMG_01_S.jpg", "IMG_01_S2.jpg"},
        // The highlight suffix is used as typed, after the lower-cased thumbnail name.
        FileNameCase{"HighlightSuffixAsTyped", false, "", "Big_", "_T", "Hi", "img_01.htm",
                     "big_img_01.jpg", "img_01_t.jpg", "img_01_tHi.jpg"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tamo
