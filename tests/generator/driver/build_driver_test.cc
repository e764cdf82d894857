// BuildGallery on small pictures: page arithmetic, the input check, the overwrite question,
// first-page builds, nested role folders, the copy list, skipped stages, clearing and cancel.

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>

#include "build_fixture.h"
#include "document/storage/gallery_document.h"
#include "generator/driver/build_request.h"
#include "generator/driver/build_snapshot.h"
#include "generator/driver/overwrite_gate.h"
#include "generator/pages/picture_tags.h"
#include "generator/tags/tag_table.h"
#include "platform/file_io.h"

namespace fs = std::filesystem;

namespace tamo {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// A failed read gives an empty string instead of stopping the test, so a picture the build deleted
// shows up as a difference from the bytes read before.
std::string ReadFile(const std::string& path) {
  Result<std::vector<uint8_t>> bytes = ReadWholeFile(path);
  return bytes.ok() ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Matching with rfind at position 0 accepts the prefix only at the start of a name. The list is
// taken by value so that its strings can be moved out, and the kept names stay in their incoming
// order.
std::vector<std::string> With(std::vector<std::string> files, const std::string& prefix) {
  std::vector<std::string> kept;
  for (std::string& f : files) {
    if (f.rfind(prefix, 0) == 0) kept.push_back(std::move(f));
  }
  return kept;
}

// A file that cannot be opened reads as empty, so comparing it with a real picture fails rather
// than throws.
std::string FileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// --- "Always one page" -------------------------------------------------------------------

struct OnePageCase {
  const char* name;
  int type;
  // Whether the case sets kAlwaysOnePage; without it the table keeps its 2 by 3 size.
  bool one_page;
  int rows, columns;  // during the build
  std::vector<std::string> index_pages;
};

// Each case lays out the same ten pictures on a 2 by 3 table, so only the gallery type and the
// option decide how the table grows.
class OnePage : public BuildFixture, public ::testing::WithParamInterface<OnePageCase> {};

// The grown table exists only while the build runs, so its size is sampled from the progress
// callback, and the last report wins. After the build ctx_ must hold the 2 by 3 of the layout
// again, or a later build from the same context would start from the wrong table.
TEST_P(OnePage, TableGrowsForTheBuildOnly) {
  const OnePageCase& c = GetParam();
  AddPictures(10);
  GalleryLayout& layout = doc().workspace().layout();
  layout.rows = 2;
  layout.columns = 3;
  layout.gallery_type = c.type;
  if (c.one_page) advanced().option_bits |= kAlwaysOnePage;
  int rows = 0, columns = 0;
  progress_ = [&](int) {
    rows = ctx_.rows;
    columns = ctx_.columns;
    // False lets the build go on; true would cancel it.
    return false;
  };
  ASSERT_EQ(Build(kBuildPages), BuildResult::kOk) << error_;
  EXPECT_EQ(rows, c.rows);
  EXPECT_EQ(columns, c.columns);
  std::vector<std::string> index_pages;
  for (const std::string& f : OutputFiles()) {
    // Matches index.htm as well as the numbered pages after it, so an unwanted second page is
    // caught too.
    if (f.rfind("index", 0) == 0) index_pages.push_back(f);
  }
  EXPECT_EQ(index_pages, c.index_pages);
  EXPECT_EQ(ctx_.rows, 2);
  EXPECT_EQ(ctx_.columns, 3);
}

// Ten pictures in three columns need 4 rows (3 * 4 = 12), which is how types 0 and 1 grow. Types 2
// and 3 keep the 2 rows and widen to 5 columns instead. Without the option a page holds 2 * 3 = 6,
// so the other four pictures go to index1.htm.
INSTANTIATE_TEST_SUITE_P(
    Cases, OnePage,
    ::testing::Values(OnePageCase{"Table", 0, true, 4, 3, {"index.htm"}},
                      OnePageCase{"LeftFrame", 1, true, 4, 3, {"index.htm"}},
                      OnePageCase{"TopFrame", 2, true, 2, 5, {"index.htm"}},
                      OnePageCase{"BottomFrame", 3, true, 2, 5, {"index.htm"}},
                      OnePageCase{"Paged", 0, false, 2, 3, {"index.htm", "index1.htm"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks the page itself and not just the table's numbers: p6 to p9 lie beyond the 2 by 3 table
// and would be absent from index.htm if the growth came too late for the page writer.
TEST_F(BuildFixture, OnePageRowsHoldEveryThumbnail) {
  AddPictures(10);
  doc().workspace().layout().rows = 2;
  doc().workspace().layout().columns = 3;
  advanced().option_bits |= kAlwaysOnePage;
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  const std::string index = Read("index.htm");
  for (int i = 0; i < 10; ++i) {
    EXPECT_THAT(index, HasSubstr("thumbs/p" + std::to_string(i) + "_s.jpg")) << i;
  }
}

// --- Input check ----------------------------------------------------------------------------

TEST_F(BuildFixture, PictureInTheOutputFolderFailsBeforeAnythingIsWritten) {
  AddPictures(2);
  // MakePicture takes a path below dir_, and the output folder is dir_/out, so this picture lies
  // directly in the output folder.
  const std::string inside = MakePicture("out/inside.jpg");
  Add(inside);
  advanced().option_bits |= kAlwaysOnePage;
  Prepare();
  // Taken between Prepare() and Run(), so the check at the end shows that a build refused early
  // leaves the table as it was prepared, even with kAlwaysOnePage set.
  const int rows = ctx_.rows;
  EXPECT_EQ(Run(kBuildAll), BuildResult::kFailed);
  EXPECT_EQ(error_, "Input file " + inside + " is located in the output directory");
  EXPECT_THAT(OutputFiles(), ElementsAre("inside.jpg"));
  EXPECT_EQ(ctx_.rows, rows);
}

// Anywhere the build writes or clears, however the path reaches it, a picture would be
// overwritten or deleted: refused before anything is written.
struct InsideCase {
  const char* name;
  // A function rather than a path, because the cases are made before any fixture exists and dir_
  // and out_ are known only once the test has been set up.
  std::function<std::string(BuildFixture&)> arrange;  // returns the picture's path
};

class PictureInsideTheOutput : public BuildFixture,
                               public ::testing::WithParamInterface<InsideCase> {};

// The message must quote the path as it was added, dots and links included, and not the resolved
// one. The picture's bytes are compared before and after, since an unchanged name alone would not
// show an overwrite.
TEST_P(PictureInsideTheOutput, FailsBeforeAnythingIsWritten) {
  const std::string picture = GetParam().arrange(*this);
  const std::string bytes = ReadFile(picture);
  Add(picture);
  EXPECT_EQ(Build(kBuildAll), BuildResult::kFailed);
  EXPECT_EQ(error_, "Input file " + picture + " is located in the output directory");
  EXPECT_EQ(ReadFile(picture), bytes);
  EXPECT_FALSE(Exists("index.htm"));
  EXPECT_FALSE(fs::exists(out_ + "graphics"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureInsideTheOutput,
    ::testing::Values(
        InsideCase{"ImagesFolder",
                   [](BuildFixture& t) { return t.MakePicture("out/images/a.jpg"); }},
        InsideCase{"PagesFolder", [](BuildFixture& t) { return t.MakePicture("out/pages/a.jpg"); }},
        InsideCase{"DeepBelow",
                   [](BuildFixture& t) { return t.MakePicture("out/originals/2020/a.jpg"); }},
        InsideCase{"DotLevels",
                   [](BuildFixture& t) {
                     // The picture is made at its plain path, but added by one that goes through
                     // pages/.. to reach it. The text of that path does not contain out/images/,
                     // so the check has to resolve it.
                     t.MakePicture("out/images/a.jpg");
                     return t.dir_ + "/out/./pages/../images/a.jpg";
                   }},
        InsideCase{"ThroughAFolderLink",
                   [](BuildFixture& t) {
                     // Here the link is a folder outside the output that leads into it; nothing in
                     // the added path mentions the output folder.
                     t.MakePicture("out/thumbs/a.jpg");
                     fs::create_directory_symlink(t.dir_ + "/out/thumbs", t.dir_ + "/link");
                     return t.dir_ + "/link/a.jpg";
                   }},
        InsideCase{"FileLinkIntoTheOutput",
                   [](BuildFixture& t) {
                     // The added path is itself a link: its folder lies outside the output, but
                     // the file it names lies inside. Looking only at the picture's folder would
                     // miss this.
                     t.MakePicture("out/keep/a.jpg");
                     fs::create_directories(t.dir_ + "/src");
                     fs::create_symlink(t.dir_ + "/out/keep/a.jpg", t.dir_ + "/src/a.jpg");
                     return t.dir_ + "/src/a.jpg";
                   }},
        InsideCase{"RoleFolderIsALinkToThePictures",
                   [](BuildFixture& t) {
                     // The reverse direction: the picture lives outside, but the images folder of
                     // the output is a link to its folder. Writing out/images/a.jpg would then
                     // replace photos/a.jpg.
                     std::string picture = t.MakePicture("photos/a.jpg");
                     fs::create_directories(t.out_);
                     fs::create_directory_symlink(t.dir_ + "/photos", t.out_ + "images");
                     return picture;
                   }},
        InsideCase{"OriginalsFolderIsALinkToThePictures",
                   [](BuildFixture& t) {
                     std::string picture = t.MakePicture("photos/a.jpg");
                     // The folder replaced by a link below is the one for originals, so the
                     // gallery is set to link to the original images.
                     t.advanced().link_target = kLinkOriginalImage;
                     fs::create_directories(t.out_);
                     fs::create_directory_symlink(t.dir_ + "/photos", t.out_ + "originals");
                     return picture;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// The input check covers the page background as well as the pictures. It also has to come before
// the first image is written, hence the check for images/p0.jpg.
TEST_F(BuildFixture, BackgroundImageInTheOutputFolderFails) {
  AddPictures(1);
  const std::string back = MakePicture("out/back.png");
  advanced().use_background_image = 1;
  SetText(advanced().background_image, back);
  EXPECT_EQ(Build(kBuildAll), BuildResult::kFailed);
  EXPECT_EQ(error_, "Input file " + back + " is located in the output directory");
  EXPECT_FALSE(Exists("images/p0.jpg"));
}

TEST_F(BuildFixture, ButtonInTheGraphicsFolderFails) {
  AddPictures(1);
  // The name matters: builds put a next.gif of their own among the navigation buttons, so this
  // source would be both read from and written to the same file.
  const std::string button = MakePicture("out/graphics/next.gif", "xc:red", "20x20");
  const std::string bytes = ReadFile(button);
  SetText(doc().workspace().layout().navigation.image[3], button);
  EXPECT_EQ(Build(kBuildAll), BuildResult::kFailed);
  EXPECT_EQ(error_, "Input file " + button + " is located in the output directory");
  EXPECT_EQ(ReadFile(button), bytes);
}

// The pages and the images have separate background settings. Both files land in the graphics
// folder under their own names, byte for byte.
TEST_F(BuildFixture, BackgroundImagesAreCopiedIntoGraphics) {
  AddPictures(1);
  advanced().use_background_image = 1;
  SetText(advanced().background_image, MakePicture("art/paper.png"));
  doc().image_settings().use_background_image = 1;
  SetText(doc().image_settings().background_image, MakePicture("art/linen.jpg"));
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  EXPECT_EQ(Read("graphics/paper.png"), FileBytes(dir_ + "/art/paper.png"));
  EXPECT_EQ(Read("graphics/linen.jpg"), FileBytes(dir_ + "/art/linen.jpg"));
}

// --- Overwrite question ---------------------------------------------------------------------

TEST(OverwriteGate, Modes) {
  Result<std::string> dir = MakePrivateTempFolder("tamo-gate-");
  ASSERT_TRUE(dir.ok());
  const std::string existing = *dir + "/there", missing = *dir + "/absent";
  std::ofstream(existing) << "x";
  int asked = 0;
  // Makes a callback with a fixed reply. It captures the counter by reference, so every gate below
  // adds to the same count.
  auto ask = [&](OverwriteAnswer a, bool always) {
    return [&asked, a, always](const std::string&) {
      ++asked;
      return OverwriteReply{a, always};
    };
  };
  // The canned reply is the opposite of what the mode should give, so a gate that asked by mistake
  // would fail on its result as well as on the count.
  OverwriteGate always(kOverwriteAlways, ask(OverwriteAnswer::kNo, false));
  EXPECT_TRUE(always.Confirm(existing));
  OverwriteGate never(kOverwriteNever, ask(OverwriteAnswer::kYes, false));
  EXPECT_FALSE(never.Confirm(existing));
  // Never refuses existing files only; a missing one may still be written.
  EXPECT_TRUE(never.Confirm(missing));
  EXPECT_EQ(asked, 0);

  OverwriteGate no(kOverwriteAsk, ask(OverwriteAnswer::kNo, false));
  EXPECT_TRUE(no.Confirm(missing));  // nothing to ask about
  EXPECT_FALSE(no.Confirm(existing));
  // A plain No is not remembered: the same path is asked about again, which makes two questions.
  EXPECT_FALSE(no.Confirm(existing));
  EXPECT_EQ(asked, 2);

  asked = 0;
  OverwriteGate all(kOverwriteAsk, ask(OverwriteAnswer::kYesToAll, false));
  EXPECT_TRUE(all.Confirm(existing));
  // Yes to all is remembered inside the gate, so the second call passes without a question.
  EXPECT_TRUE(all.Confirm(existing));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(all.mode(), kOverwriteAsk);  // yes-to-all is not a preference

  // The box turns the mode to Always even when this one file is refused.
  asked = 0;
  OverwriteGate box(kOverwriteAsk, ask(OverwriteAnswer::kNo, true));
  EXPECT_FALSE(box.Confirm(existing));
  EXPECT_EQ(box.mode(), kOverwriteAlways);
  EXPECT_TRUE(box.Confirm(existing));
  EXPECT_EQ(asked, 1);

  // With nobody to ask, an existing file is kept.
  OverwriteGate mute(kOverwriteAsk, nullptr);
  EXPECT_FALSE(mute.Confirm(existing));
  fs::remove_all(*dir);
}

// Starts each test from a finished build whose files have been aged, so that Rewritten() lists
// just what the build under test writes.
class Overwrite : public BuildFixture {
 public:
  void SetUp() override {
    BuildFixture::SetUp();
    AddPictures(3);
    ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
    all_ = OutputFiles();
    AgeOutput();
    // Set only after the first build, which therefore runs without the recording callback.
    prefs().overwrite_mode = kOverwriteAsk;
  }
  // Installs a fixed reply and records each path asked about, so tests can check both how many
  // questions came and for which files.
  void Answer(OverwriteAnswer a, bool always = false) {
    ask_ = [this, a, always](const std::string& path) {
      asked_.push_back(path);
      return OverwriteReply{a, always};
    };
  }
  std::vector<std::string> all_;
  std::vector<std::string> asked_;
};

// The answer holds for all files of one build, yet it is not stored: the second build asks once
// more, bringing the total to two.
TEST_F(Overwrite, YesToAllLastsOneBuild) {
  Answer(OverwriteAnswer::kYesToAll);
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  EXPECT_EQ(asked_.size(), 1u);
  EXPECT_EQ(Rewritten(), all_);
  EXPECT_EQ(prefs().overwrite_mode, kOverwriteAsk);
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  EXPECT_EQ(asked_.size(), 2u);
}

TEST_F(Overwrite, NoKeepsEveryFileAndIsNoError) {
  Answer(OverwriteAnswer::kNo);
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  EXPECT_THAT(Rewritten(), IsEmpty());
  // Every existing output file was asked about, in build order: images first. A skipped
  // thumbnail skips its highlighted one; the buttons of both navigation records come twice.
  std::vector<std::string> asked;
  // The callback gets full paths; cutting off out_ makes them comparable with the relative names
  // in all_.
  for (const std::string& p : asked_) asked.push_back(p.substr(out_.size()));
  EXPECT_EQ(asked.front(), "images/p0.jpg");
  std::sort(asked.begin(), asked.end());
  asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
  std::vector<std::string> expected;
  for (const std::string& f : all_) {
    // Leaves out the highlighted thumbnails, which are never asked about once the plain thumbnail
    // is refused.
    if (f.find("_s2.jpg") == std::string::npos) expected.push_back(f);
  }
  EXPECT_EQ(asked, expected);
  // The pictures keep the sizes of the existing files.
  EXPECT_GT(picture(2).image_width, 0);
  EXPECT_GT(picture(2).thumbnail_width, 0);
}

// Unlike yes to all, the ticked box outlives the build: the first question is the only one, and
// the new mode is written back to the preferences.
TEST_F(Overwrite, AlwaysOverwriteBoxSticks) {
  Answer(OverwriteAnswer::kYes, true);
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  EXPECT_EQ(asked_.size(), 1u);
  EXPECT_EQ(Rewritten(), all_);
  EXPECT_EQ(mode_after_, kOverwriteAlways);
  EXPECT_EQ(prefs().overwrite_mode, kOverwriteAlways);
}

TEST_F(Overwrite, NeverWritesOnlyMissingFiles) {
  prefs().overwrite_mode = kOverwriteNever;
  // Removing one image and one page shows that the rule holds for both stages; the aged files that
  // remain must not appear in Rewritten().
  fs::remove(out_ + "images/p1.jpg");
  fs::remove(out_ + "index.htm");
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  EXPECT_THAT(Rewritten(), ElementsAre("images/p1.jpg", "index.htm"));
}

// --- First-page builds ----------------------------------------------------------------------

TEST_F(BuildFixture, FirstPageBuildMakesTheFirstPageOnly) {
  // Thirty pictures at 2 * 3 per page would make five index pages; only the first six pictures may
  // be processed.
  AddPictures(30);
  doc().workspace().layout().rows = 2;
  doc().workspace().layout().columns = 3;
  std::vector<int> reported;
  progress_ = [&](int percent) {
    reported.push_back(percent);
    return false;
  };
  ASSERT_EQ(Build(kBuildAll | kBuildPreview), BuildResult::kPreviewDone) << error_;
  // The reports fit 5 + 90 * i / n for picture i of n, after a 4 at the start and before a 100 at
  // the end. With n = 6 the step is 15, giving 5, 20, 35, 50, 65 and 80. A preview thus counts its
  // own six pictures, not all thirty.
  EXPECT_THAT(reported, ElementsAre(4, 5, 20, 35, 50, 65, 80, 100));
  EXPECT_THAT(FilesIn("images"), ElementsAre("images/p0.jpg", "images/p1.jpg", "images/p2.jpg",
                                             "images/p3.jpg", "images/p4.jpg", "images/p5.jpg"));
  std::vector<std::string> thumbs = FilesIn("thumbs");
  // With rollover on, each picture has a second, highlighted thumbnail: 6 * 2 = 12.
  EXPECT_EQ(thumbs.size(), ctx_.rollover_enabled ? 12u : 6u);
  EXPECT_THAT(thumbs, Not(Contains("thumbs/p6_s.jpg")));
  EXPECT_EQ(FilesIn("pages").size(), 6u);
  // The first picture past the page was not processed, so its size is still zero.
  EXPECT_EQ(picture(6).image_width, 0);
}

TEST_F(BuildFixture, FirstPageBuildOfFewerPicturesThanAPage) {
  AddPictures(2);
  std::vector<int> reported;
  progress_ = [&](int percent) {
    reported.push_back(percent);
    return false;
  };
  ASSERT_EQ(Build(kBuildAll | kBuildPreview), BuildResult::kPreviewDone) << error_;
  // The page has room for more, but n is the two pictures there are: 5, then 5 + 90 / 2 = 50.
  EXPECT_THAT(reported, ElementsAre(4, 5, 50, 100));
  EXPECT_EQ(FilesIn("images").size(), 2u);
}

// --- Role folders -------------------------------------------------------------------------

TEST_F(BuildFixture, NestedRoleFoldersAreMadeAndLinked) {
  AddPictures(2);
  SetText(advanced().folder_names[kThumbsFolder], "media/thumbs");
  SetText(advanced().folder_names[kImagesFolder], "media/img");
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  EXPECT_TRUE(Exists("media/thumbs/p0_s.jpg"));
  EXPECT_TRUE(Exists("media/img/p1.jpg"));
  EXPECT_THAT(Read("index.htm"), HasSubstr("\"media/thumbs/p0_s.jpg\""));
  EXPECT_THAT(Read("pages/p1.htm"), HasSubstr("\"../media/img/p1.jpg\""));
}

TEST_F(BuildFixture, RolesInTheOutputFolder) {
  AddPictures(1);
  // Clears the flag for all four roles, so images, thumbnails, pages and graphics share the output
  // folder. The _s suffix is then what keeps p0's thumbnail apart from its image.
  for (int role = 0; role < 4; ++role) advanced().in_subfolder[role] = 0;
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  EXPECT_TRUE(Exists("p0.jpg"));
  EXPECT_TRUE(Exists("p0_s.jpg"));
  EXPECT_TRUE(Exists("p0.htm"));
  EXPECT_TRUE(Exists("next.gif"));
  EXPECT_FALSE(fs::exists(out_ + "images"));
}

// --- Copy list ------------------------------------------------------------------------------

TEST_F(BuildFixture, CopyListRecoloursLowerCaseGifsOnly) {
  AddPictures(1);
  const std::string gif = MakePicture("art/btn.gif", "gradient:red-blue", "16x16");
  const std::string upper = MakePicture("art/BIG.GIF", "gradient:red-blue", "16x16");
  const std::string png = MakePicture("art/mark.png", "gradient:red-blue", "16x16");
  // The extra files go into ctx_ after Prepare() and before Run(), the only point where the
  // context is ready and the build has not started.
  Prepare();
  // An empty name keeps the source's own. Recolouring is switched on, but with -1, 0 and 1000 the
  // copy comes out unchanged.
  ctx_.copy_list.push_back(ExtraFile{gif, "", "graphics", true, -1, 0, 1000});
  // A given name takes over the source's extension, so this becomes tinted.gif, and the nested
  // folder is created on the way.
  ctx_.copy_list.push_back(ExtraFile{gif, "tinted", "graphics/deep", true, 120, 40, 600});
  // Same numbers as the tinted copy, but the upper-case extension keeps the file from being
  // recoloured. The empty folder puts it directly in the output folder.
  ctx_.copy_list.push_back(ExtraFile{upper, "", "", true, 120, 40, 600});
  ctx_.copy_list.push_back(ExtraFile{png, "", "", true, 120, 40, 600});
  ASSERT_EQ(Run(kBuildAll), BuildResult::kOk) << error_;
  EXPECT_EQ(Read("graphics/btn.gif"), FileBytes(gif));
  EXPECT_EQ(Read("BIG.GIF"), FileBytes(upper));
  EXPECT_EQ(Read("mark.png"), FileBytes(png));
  const std::string tinted = Read("graphics/deep/tinted.gif");
  EXPECT_NE(tinted, FileBytes(gif));
  EXPECT_EQ(tinted.size(), FileBytes(gif).size());  // only the colour table changes
}

TEST_F(BuildFixture, ReadOnlySourceGivesAReplaceableCopy) {
  AddPictures(1);
  const std::string gif = MakePicture("art/btn.gif", "xc:red", "8x8");
  chmod(gif.c_str(), 0444);
  // Two rounds, because the second has to replace the copy left by the first. A copy that took
  // over the source's 0444 mode would get in the way.
  for (int round = 0; round < 2; ++round) {
    Prepare();
    ctx_.copy_list.push_back(ExtraFile{gif, "", "", false});
    ASSERT_EQ(Run(kBuildAll), BuildResult::kOk) << error_;
    // The word struct is needed here, since stat also names the function called below.
    struct stat st {};
    ASSERT_EQ(stat((out_ + "btn.gif").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IWUSR);
  }
}

// --- Skipped stages -----------------------------------------------------------------------

TEST_F(BuildFixture, PagesOnlyWithNoLinkTouchesNoPicture) {
  AddPictures(3);
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  for (const std::string& f : FilesIn("images")) fs::remove(out_ + f);
  // The sources are gone: a build that tried to decode them would lose their sizes.
  fs::remove_all(dir_ + "/src");
  AgeOutput();
  advanced().link_target = kLinkNothing;
  advanced().slide_show.type = kSlideShowNone;  // a slide show would show the images
  // A size that no file has, so finding it in index.htm proves that the stored values were used
  // and the thumbnails not measured again.
  picture(1).thumbnail_width = 77;
  picture(1).thumbnail_height = 55;
  // Images are requested, yet none is made: with no links and no slide show, nothing would show
  // them.
  ASSERT_EQ(Build(kBuildPages | kBuildImages), BuildResult::kOk) << error_;
  EXPECT_THAT(FilesIn("images"), IsEmpty());
  EXPECT_THAT(With(Rewritten(), "thumbs/"), IsEmpty());
  EXPECT_THAT(Read("index.htm"), HasSubstr("width=\"77\" height=\"55\""));
  EXPECT_GT(picture(0).image_width, 0);
}

TEST_F(BuildFixture, SkippedStagesReadTheSizesOfExistingFiles) {
  AddPictures(2);
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  const int32_t iw = picture(1).image_width, th = picture(1).thumbnail_height;
  ASSERT_GT(iw, 0);
  // Zeroed so that the sizes can come back only from the files on disk, while the removed
  // thumbnail of picture 0 leaves its stored size as the sole source.
  picture(1).image_width = picture(1).image_height = 0;
  picture(1).thumbnail_width = picture(1).thumbnail_height = 0;
  fs::remove(out_ + "thumbs/p0_s.jpg");
  AgeOutput();
  ASSERT_EQ(Build(kBuildPages), BuildResult::kOk) << error_;
  EXPECT_EQ(picture(1).image_width, iw);
  EXPECT_EQ(picture(1).thumbnail_height, th);
  EXPECT_EQ(picture(0).thumbnail_width, picture(1).thumbnail_width);  // stored, not re-read
  EXPECT_THAT(With(Rewritten(), "images/"), IsEmpty());
  EXPECT_FALSE(Exists("thumbs/p0_s.jpg"));
}

TEST_F(BuildFixture, UndecodableSourceIsSkipped) {
  AddPictures(1);
  const std::string bad = dir_ + "/src/bad.jpg";
  std::ofstream(bad) << "not a picture";
  Add(bad);
  // Added after the broken file, so its image shows that the build carried on past the failure.
  // Its .png source also yields a .jpg image.
  Add(MakePicture("src/z.png"));
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  EXPECT_TRUE(Exists("images/p0.jpg"));
  EXPECT_TRUE(Exists("images/z.jpg"));
  EXPECT_FALSE(Exists("images/bad.jpg"));
  EXPECT_FALSE(Exists("thumbs/bad_s.jpg"));
  EXPECT_EQ(picture(1).image_width, 0);
}

// --- Clearing -----------------------------------------------------------------------------

TEST_F(BuildFixture, ClearingDeletesOnlyTheFilesBuildsWrote) {
  AddPictures(2);
  advanced().slide_show.type = kSlideShowSeparatePage;
  advanced().autorun = kAutorunFirstIndexPage;
  // Placed in the very folders the build fills, with extensions it uses itself, so neither folder
  // nor extension can decide what gets deleted; only the record of written files can.
  const std::vector<std::string> mine = {"about.html", "images/my-own-banner.jpg",
                                         "pages/notes.htm", "thumbs/keep/x.jpg"};
  for (const std::string& f : mine) {
    fs::create_directories(fs::path(out_ + f).parent_path());
    std::ofstream(out_ + f) << "mine";
  }
  // Switched on before the first build, when nothing is recorded yet; the user's files have to
  // survive that build too.
  prefs().clear_output = 1;
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  // Everything the build wrote is recorded: images, both thumbnails, pages, the slide show,
  // autorun.inf and the copied buttons; nothing of the user's is.
  std::vector<std::string> built;
  for (const std::string& f : OutputFiles()) {
    if (std::find(mine.begin(), mine.end(), f) == mine.end()) built.push_back(f);
  }
  EXPECT_THAT(built, ::testing::IsSupersetOf({"autorun.inf", "images/p1.jpg", "thumbs/p1_s2.jpg",
                                              "pages/p0.htm", "index.htm"}));
  // Equality in both directions: a built file missing from the record would never be cleared, and
  // a user's file in it would be lost.
  EXPECT_EQ(written_.List(), built);

  // Files the gallery no longer makes go with the next full build, and only with a full one.
  SetText(advanced().images.prefix, "big_");
  ASSERT_EQ(Build(kBuildPages | kBuildImages), BuildResult::kOk) << error_;
  EXPECT_TRUE(Exists("images/p0.jpg"));
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  EXPECT_FALSE(Exists("images/p0.jpg"));
  EXPECT_FALSE(written_.Contains("images/p0.jpg"));
  EXPECT_TRUE(Exists("images/big_p0.jpg"));
  EXPECT_TRUE(written_.Contains("images/big_p0.jpg"));
  for (const std::string& f : mine) EXPECT_EQ(Read(f), "mine") << f;
}

TEST(WrittenFilesTest, ClearingTouchesNothingOutsideTheFolder) {
  Result<std::string> dir = MakePrivateTempFolder("tamo-written-test-");
  ASSERT_TRUE(dir.ok());
  const std::string out = *dir + "/out/";
  fs::create_directories(out + "images");
  fs::create_directories(*dir + "/photos");
  for (const char* f : {"/photos/a.jpg", "/victim.txt", "/out/images/b.jpg"}) {
    std::ofstream(*dir + f) << "x";
  }
  fs::create_directory_symlink(*dir + "/photos", out + "pages");
  // Names from a damaged record, and a role folder that became a link to the user's pictures.
  WrittenFiles written({"../victim.txt", "/etc/passwd", "images/./b.jpg", "pages/a.jpg"});
  // Lies outside the output folder, so it is not recorded.
  written.Add(out, *dir + "/victim.txt");
  written.Add(out, out + "images/b.jpg");
  written.Add(out, out + "images");  // a folder: never deleted
  // Of the four given names, the one going up, the absolute one and the one with a dot level are
  // dropped. The images/b.jpg here comes from Add(). The name pages/a.jpg looks harmless and
  // stays, so Clear() itself has to notice that pages is a link.
  EXPECT_EQ(written.List(), (std::vector<std::string>{"images", "images/b.jpg", "pages/a.jpg"}));
  written.Clear(out);
  // The record is emptied even of entries whose files were left in place, such as the folder and
  // the picture behind the link.
  EXPECT_TRUE(written.List().empty());
  EXPECT_FALSE(fs::exists(out + "images/b.jpg"));
  EXPECT_TRUE(fs::is_directory(out + "images"));
  EXPECT_TRUE(fs::exists(*dir + "/photos/a.jpg"));
  EXPECT_TRUE(fs::exists(*dir + "/victim.txt"));
  fs::remove_all(*dir);
}

// --- Cancel -------------------------------------------------------------------------------

struct CancelCase {
  const char* name;
  int at;  // the percentage whose report asks to stop
  // The images on disk after the stop, in name order.
  std::vector<std::string> images;
  // Whether index.htm was written before the stop.
  bool pages;
};

class Cancel : public BuildFixture, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(Cancel, StopsAtItsProgressPoint) {
  const CancelCase& c = GetParam();
  AddPictures(3);
  advanced().option_bits |= kAlwaysOnePage;
  // A single worker makes the pictures in order, so the files left at each stop are exactly known.
  jobs_ = 1;
  progress_ = [&](int percent) { return percent == c.at; };
  Prepare();
  const int rows = ctx_.rows;
  EXPECT_EQ(Run(kBuildAll), BuildResult::kCancelled);
  EXPECT_EQ(FilesIn("images"), c.images);
  EXPECT_EQ(Exists("index.htm"), c.pages);
  // A cancelled build has to restore the table just as a finished one does.
  EXPECT_EQ(ctx_.rows, rows);
}

// With three pictures the second one reports 5 + 90 / 3 = 35. A stop asked for during a picture
// still leaves that picture's image, so 5 leaves one and 35 leaves two. At 100 everything is
// written, and the result is still kCancelled.
INSTANTIATE_TEST_SUITE_P(
    Points, Cancel,
    ::testing::Values(CancelCase{"Start", 4, {}, false},
                      CancelCase{"FirstPicture", 5, {"images/p0.jpg"}, false},
                      CancelCase{"SecondPicture", 35, {"images/p0.jpg", "images/p1.jpg"}, false},
                      CancelCase{
                          "End", 100, {"images/p0.jpg", "images/p1.jpg", "images/p2.jpg"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuildFixture, WorkersSayOnceThatEveryPictureIsHandedOut) {
  AddPictures(9);
  jobs_ = 4;
  // Atomic because the callback may run on a worker thread. One call is expected for the whole
  // build, not one for each of the four workers.
  std::atomic<int> calls{0};
  handed_out_ = [&] { ++calls; };
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(FilesIn("images").size(), 9u);
}

// The pages show the sizes of the files on disk, whether this build wrote them or kept them.
TEST_F(BuildFixture, PagesShowTheSizesOfTheFilesWrittenOrKept) {
  AddPictures(3);
  jobs_ = 2;
  // The first round writes the images and thumbnails; the second makes only the pages and has to
  // find the same sizes in the files it keeps.
  for (int request : {int{kBuildAll}, int{kBuildPages}}) {
    ASSERT_EQ(Build(request), BuildResult::kOk) << error_;
    for (int i = 0; i < 3; ++i) {
      TagTable tags = TagTable::Main();
      tags.ResetValues();
      SetPictureTags(tags, ctx_, i, LinkBase::kPagesFolder, false);
      const PictureEntry& p = picture(i);
      // The tag holds whole kilobytes rounded down, as integer division gives them: 1535 bytes
      // show as 1 and 900 bytes as 0.
      EXPECT_EQ(tags.Value(Tag::kImageSize),
                std::to_string(fs::file_size(out_ + "images/" + p.image_file) / 1024))
          << request << " " << i;
      EXPECT_EQ(tags.Value(Tag::kThumbSize),
                std::to_string(fs::file_size(out_ + "thumbs/" + p.thumbnail_file) / 1024))
          << request << " " << i;
      // The pictures are small: the exact sizes the pages take the KB from.
      EXPECT_EQ(p.image_bytes, fs::file_size(out_ + "images/" + p.image_file)) << request;
      EXPECT_EQ(p.thumbnail_bytes, fs::file_size(out_ + "thumbs/" + p.thumbnail_file)) << request;
    }
  }
}

TEST_F(BuildFixture, CancelWithManyWorkersStopsSoon) {
  AddPictures(40);
  jobs_ = 4;
  // Lets the 4 and 5 pass and stops at the next report, which for 40 pictures comes at about 7.
  progress_ = [](int percent) { return percent > 5; };
  EXPECT_EQ(Build(kBuildAll), BuildResult::kCancelled);
  EXPECT_FALSE(Exists("index.htm"));
  // Workers may finish pictures already begun, so the number of images varies from run to run; all
  // that is certain is that not all 40 were made.
  EXPECT_LT(FilesIn("images").size(), 40u);
}

}  // namespace
}  // namespace tamo
