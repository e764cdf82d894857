// Pictures that cannot be made: the build goes on, lists each with its reason, and the pages
// show, count and link only the pictures that were made. Then the settings that decide which
// files the pages link to: slide shows, link targets, kept files, frame sets.

#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "build_fixture.h"
#include "document/installation_layout.h"
#include "document/storage/gallery_document.h"
#include "generator/driver/build_request.h"
#include "page_links.h"
#include "tests/metadata/tool_run.h"

namespace fs = std::filesystem;

namespace tamo {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

using testing::DanglingLinks;

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A PNG whose header claims 100000 x 100000 pixels: far more memory than a build may take.
void WriteHugePng(const std::string& path) {
  // The header asks for 8 bits per channel and colour type 6, which is RGBA: 100000 x 100000 x 4
  // bytes is 40 GB once decoded. There is no IDAT chunk, so the file itself is 45 bytes: the
  // signature, 25 for IHDR and 12 for IEND.
  testing::RunResult r = testing::RunShell(
      "/usr/bin/python3 -c \"import struct,zlib,sys\n"
      "def chunk(t,d): return struct.pack('>I',len(d))+t+d+struct.pack('>I',zlib.crc32(t+d))\n"
      "ihdr=struct.pack('>IIBBBBB',100000,100000,8,6,0,0,0)\n"
      "sys.stdout.buffer.write(b'\\x89PNG\\r\\n\\x1a\\n'+chunk(b'IHDR',ihdr)+chunk(b'IEND',b''))\" "
      "> " +
      testing::Quote(path));
  ASSERT_EQ(r.exit_code, 0) << r.out;
}

// A test sets stats_ to &stats before it builds. The build's failures are then found in `stats`,
// and FailedPaths reads them through the pointer.
class PictureFailures : public BuildFixture {
 public:
  // Good pictures p0 .. p2 around four bad ones, in gallery order.
  void AddGoodAndBad() {
    const std::string src = dir_ + "/src/";
    fs::create_directories(src);
    Add(MakePicture("src/p0.jpg", "gradient:red-blue"));
    const std::string whole = MakePicture("src/whole.jpg", "plasma:fractal", "200x150");
    std::string bytes;
    {
      // The block closes the file before it is removed further down.
      std::ifstream f(whole, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(f), {});
    }
    // The start of the file is kept, so it still begins as a JPEG but runs out of data. The
    // unnamed stream is closed at the end of the statement, so the bytes are on disk before the
    // picture is added.
    std::ofstream(src + "truncated.jpg", std::ios::binary) << bytes.substr(0, bytes.size() / 3);
    // The whole picture was never added to the gallery; it served as the source of the truncated
    // one.
    fs::remove(whole);
    Add(src + "truncated.jpg");
    Add(MakePicture("src/p1.png", "gradient:gold-green"));
    std::ofstream(src + "junk.jpg") << "not a picture at all";
    Add(src + "junk.jpg");
    Add(MakePicture("src/gone.jpg"));
    fs::remove(src + "gone.jpg");  // cannot be opened when the build comes
    WriteHugePng(src + "huge.png");
    Add(src + "huge.png");
    Add(MakePicture("src/p2.jpg", "gradient:white-black"));
    // In the order they were added, since the tests compare this list with the reported failures
    // element by element. The gallery positions are 1, 3, 4 and 5; p0, p1 and p2 are at 0, 2 and
    // 6.
    bad_ = {src + "truncated.jpg", src + "junk.jpg", src + "gone.jpg", src + "huge.png"};
  }
  // Keeps the order in which the build lists the failures. It needs stats_ to be set.
  std::vector<std::string> FailedPaths() const {
    std::vector<std::string> paths;
    for (const PictureFailure& f : stats_->failed_pictures) paths.push_back(f.picture);
    return paths;
  }
  std::vector<std::string> bad_;
  BuildStats stats{};
};

struct LayoutCase {
  const char* name;
  // 0 is the table, which writes no frames.htm; 1 and 2 are frame sets, which do.
  int gallery_type;
  bool one_page;
  int jobs;
  int index_pages;  // for the three pictures shown, two per page
};

class FailedPictureLayouts : public PictureFailures,
                             public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(FailedPictureLayouts, AreLeftOutOfEveryPage) {
  const LayoutCase& c = GetParam();
  stats_ = &stats;
  jobs_ = c.jobs;
  AddGoodAndBad();
  // Two pictures a page: the seven in the gallery would take four index pages, the three that can
  // be made take two. The page count thus shows which number the build worked with.
  doc().workspace().layout().rows = 1;
  doc().workspace().layout().columns = 2;
  doc().workspace().layout().gallery_type = c.gallery_type;
  if (c.one_page) advanced().option_bits |= kAlwaysOnePage;
  advanced().slide_show.type = kSlideShowSeparatePage;  // its image list names every image
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;

  EXPECT_THAT(FailedPaths(), ElementsAreArray(bad_));
  for (const PictureFailure& f : stats.failed_pictures) {
    EXPECT_FALSE(f.reason.empty()) << f.picture;
    // The index is the position in the whole gallery, not among the pictures shown: junk.jpg is
    // reported as 3, although only p0 and p1 are shown before it.
    EXPECT_EQ(picture(f.index).source_path, f.picture);
    EXPECT_EQ(picture(f.index).thumbnail_width, 0) << "no size claims a file that was not made";
  }
  EXPECT_THAT(DanglingLinks(out_), IsEmpty());
  // p1 comes from a PNG, but its image is written as a JPEG.
  EXPECT_THAT(FilesIn("images"), ElementsAre("images/p0.jpg", "images/p1.jpg", "images/p2.jpg"));
  EXPECT_THAT(FilesIn("pages"),
              ElementsAre("pages/p0.htm", "pages/p1.htm", "pages/p2.htm", "pages/sshow.htm"));

  // Numbers and counts are those of the pictures shown.
  std::string index;
  // The first page has no number, so two pages are index.htm and index1.htm. Their text is joined
  // so that the thumbnail cells can be counted over the whole gallery.
  for (int p = 0; p < c.index_pages; ++p) {
    std::string name = p == 0 ? "index.htm" : "index" + std::to_string(p) + ".htm";
    index += Read(name);
    EXPECT_THAT(Read(name),
                HasSubstr("of " + std::to_string(c.index_pages) + " &middot; 3 pictures"));
  }
  // The page after the last one: with two pages, index2.htm must not exist.
  EXPECT_FALSE(Exists("index" + std::to_string(c.index_pages) + ".htm"));
  EXPECT_EQ(Count(index, " name=\"n"), 3);  // one per thumbnail cell
  // p2 is the seventh picture of the gallery but the third of those shown.
  EXPECT_THAT(Read("pages/p2.htm"), HasSubstr("(3/3)"));
  EXPECT_EQ(Exists("frames.htm"), c.gallery_type != 0);
  // Leaving pictures out, or putting all on one page, must not leave a mark on the context: it
  // still has the layout that was set, and its count still includes the four bad pictures.
  EXPECT_EQ(ctx_.rows, 1);  // restored
  EXPECT_EQ(ctx_.columns, 2);
  EXPECT_EQ(ctx_.picture_count(), 7);
}

// The table is built with one worker and with eight and must give the same result. The one-page
// cases expect a single index page for the same three pictures.
INSTANTIATE_TEST_SUITE_P(Cases, FailedPictureLayouts,
                         ::testing::Values(LayoutCase{"Table", 0, false, 1, 2},
                                           LayoutCase{"TableOnManyWorkers", 0, false, 8, 2},
                                           LayoutCase{"TableOnOnePage", 0, true, 4, 1},
                                           LayoutCase{"TopFrameOnOnePage", 2, true, 4, 1},
                                           LayoutCase{"LeftFrame", 1, false, 4, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureFailures, ManyWorkersWriteWhatOneWrites) {
  stats_ = &stats;
  AddGoodAndBad();
  // Maps each output file's name to its contents, so a missing file, an extra file or a changed
  // byte makes two snapshots differ.
  auto snapshot = [this] {
    std::map<std::string, std::string> files;
    for (const std::string& f : OutputFiles()) files[f] = Read(f);
    return files;
  };
  jobs_ = 1;
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  auto one = snapshot();
  std::vector<std::string> failed_one = FailedPaths();
  // Starts the second build from an empty folder; otherwise files left by the first could pass for
  // its work.
  fs::remove_all(out_);
  jobs_ = 8;
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  EXPECT_EQ(snapshot(), one);
  // Worker timing must not change the order of the list. `stats` is not cleared in between, so the
  // failures of the first build must not be carried over either.
  EXPECT_EQ(FailedPaths(), failed_one);
}

// A first-page build shows a full first page: the next pictures stand in for those left out.
TEST_F(PictureFailures, FirstPageStaysFull) {
  stats_ = &stats;
  AddGoodAndBad();
  doc().workspace().layout().rows = 1;
  doc().workspace().layout().columns = 2;
  // A page holds two pictures. p0 is made, truncated.jpg fails, and p1 takes its place. The page
  // is then full, so the build ends before junk.jpg and only the first bad picture is listed.
  ASSERT_EQ(Build(kBuildAll | kBuildPreview), BuildResult::kPreviewDone) << error_;
  EXPECT_THAT(FailedPaths(), ElementsAre(bad_[0]));
  EXPECT_THAT(FilesIn("images"), ElementsAre("images/p0.jpg", "images/p1.jpg"));
  EXPECT_EQ(Count(Read("index.htm"), " name=\"n"), 2);
}

// A picture that failed is made by a later build that is asked to try it again, even when that
// build makes pages only.
TEST_F(PictureFailures, RemadeWhenTriedAgain) {
  stats_ = &stats;
  Add(MakePicture("src/a.jpg"));
  const std::string b = dir_ + "/src/b.jpg";
  std::ofstream(b) << "junk";
  Add(b);
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  ASSERT_EQ(stats.failed_pictures.size(), 1u);
  const int index = stats.failed_pictures[0].index;
  // Writes a good picture to the path the gallery already holds; the entry itself is not touched,
  // so only the build can find out that it now works.
  MakePicture("src/b.jpg");
  // A separate record, so that the failure of the first build cannot be mistaken for one of the
  // second.
  BuildStats again{};
  Prepare();
  BuildEnvironment env = gallery_->Environment(resampler_.get());
  // Build offers no way to name pictures to try again, so the environment is filled in here and
  // BuildGallery is called directly, after Prepare. Without this list, a build of pages only would
  // have no order to make b.jpg.
  env.remake_pictures = {index};
  ASSERT_EQ(BuildGallery(ctx_, kBuildPages, env, &error_, &again), BuildResult::kOk) << error_;
  EXPECT_THAT(again.failed_pictures, IsEmpty());
  EXPECT_TRUE(Exists("images/b.jpg"));
  EXPECT_THAT(Read("index.htm"), HasSubstr("thumbs/b_s.jpg"));
  EXPECT_GT(picture(index).thumbnail_width, 0);
  EXPECT_THAT(DanglingLinks(out_), IsEmpty());
}

// Output paths that do not fit leave their picture out, named with the path.
struct TooLongCase {
  const char* name;
  std::function<void(BuildFixture&)> arrange;
  // Begins with the last character of the long name, so the reason must hold the name whole up to
  // its end. It also tells the files apart: "_s" stands before the extension of a thumbnail only.
  const char* file;  // the path that does not fit ends so
};

class TooLong : public PictureFailures, public ::testing::WithParamInterface<TooLongCase> {};

TEST_P(TooLong, LeavesThePictureOut) {
  stats_ = &stats;
  Add(MakePicture("src/a.jpg"));
  // Sixty three-byte characters: a long name, as Japanese names are, that fits as a source but
  // not below a deeper output folder.
  std::string name;
  // 180 bytes in UTF-8. The source path is dir_ plus 189 bytes: "/src/", the name and ".jpg". The
  // image path is dir_ plus 253: a slash, 61 for the output folder, 7 for "images/" and 184 for
  // the file.
  for (int k = 0; k < 60; ++k) name += "\xe5\x86\x99";
  Add(MakePicture("src/" + name + ".jpg"));
  const std::string out = dir_ + "/" + std::string(60, 'o') + "/";
  ASSERT_TRUE(doc().workspace().SetOutputFolder(out));
  GetParam().arrange(*this);
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  ASSERT_EQ(stats.failed_pictures.size(), 1u);
  const PictureFailure& f = stats.failed_pictures[0];
  // The second picture. a.jpg goes to the same folder, but its short name fits, so the index page
  // still counts one picture.
  EXPECT_EQ(f.index, 1);
  EXPECT_THAT(f.reason, AllOf(StartsWith("File name is too long: " + out),
                              ::testing::EndsWith(GetParam().file)));
  EXPECT_THAT(DanglingLinks(out), IsEmpty());
  std::ifstream index(out + "index.htm");
  EXPECT_THAT(std::string(std::istreambuf_iterator<char>(index), {}), HasSubstr("1 pictures"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TooLong,
    ::testing::Values(TooLongCase{"Image", [](BuildFixture&) {}, "\xe5\x86\x99.jpg"},
                      // Nothing shows the images: the thumbnail is the first file made.
                      TooLongCase{"Thumbnail",
                                  [](BuildFixture& t) {
                                    t.advanced().link_target = kLinkNothing;
                                    t.advanced().slide_show.type = kSlideShowNone;
                                  },
                                  "\xe5\x86\x99_s.jpg"}),
    [](const auto& info) { return std::string(info.param.name); });

// Paths that fit for no picture: each picture is left out, the build still ends.
TEST_F(PictureFailures, EveryPictureLeftOut) {
  stats_ = &stats;
  AddPictures(2);
  // 259 characters of folder: the folder fits, the files in it do not.
  std::string out = dir_ + "/";
  // Pads the path to 254 characters and closes it with a slash, 255 in all. A file name of six
  // characters such as p1.jpg then makes 261.
  out += std::string(254 - out.size(), 'o') + "/";  // 255 with the slash
  // Puts the files straight into the output folder, which is why the reason below names p1.jpg
  // without a folder before it.
  for (int r = 0; r < 4; ++r) advanced().in_subfolder[r] = 0;
  ASSERT_TRUE(doc().workspace().SetOutputFolder(out));
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  ASSERT_EQ(stats.failed_pictures.size(), 2u);
  EXPECT_EQ(stats.failed_pictures[1].reason, "File name is too long: " + out + "p1.jpg");
  EXPECT_FALSE(fs::exists(out + "index.htm"));  // a gallery of no pictures has no index page
}

TEST_F(PictureFailures, ThumbnailFolderTooLong) {
  stats_ = &stats;
  AddPictures(2);
  // Together with out_ the folder name makes 255 characters, and "/p0_s.jpg" adds nine, which
  // gives 264. Only the thumbnail folder is long, so the reason must name the thumbnail and not
  // the image.
  const std::string folder(259 - out_.size() - 4, 't');
  SetText(advanced().folder_names[kThumbsFolder], folder);
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  ASSERT_EQ(stats.failed_pictures.size(), 2u);
  EXPECT_EQ(stats.failed_pictures[0].reason,
            "File name is too long: " + out_ + folder + "/p0_s.jpg");
}

// --- Which files the pages link to --------------------------------------------------------

struct LinkCase {
  const char* name;
  // Runs after three pictures were added and before the test's build. It may run a build of its
  // own, as Keep does, to leave files for the second one to find.
  std::function<void(BuildFixture&)> arrange;
  std::function<void(BuildFixture&)> check;
};

class Links : public BuildFixture, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(Links, PointAtFilesTheBuildWrote) {
  AddPictures(3);
  GetParam().arrange(*this);
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  EXPECT_THAT(DanglingLinks(out_), IsEmpty());
  GetParam().check(*this);
}

// Makes the gallery once, forgets the sizes and then sets the overwrite rule, so that the test's
// own build meets existing files. The rule is set last, after the first build has written
// everything. `ask` may be empty when the mode never asks.
void Keep(BuildFixture& t, OverwriteMode mode, AskOverwrite ask) {
  ASSERT_EQ(t.Build(kBuildAll), BuildResult::kOk) << t.error_;
  // A new session: nothing remembers the sizes of the files on disk.
  for (int i = 0; i < 3; ++i) {
    PictureEntry& p = *t.doc().workspace().pictures().EntryPointers()[static_cast<size_t>(i)];
    p.image_width = p.image_height = p.thumbnail_width = p.thumbnail_height = 0;
  }
  t.prefs().overwrite_mode = mode;
  t.ask_ = std::move(ask);
}

// With the entries zeroed by Keep, the sizes can only come from the files that were kept. The
// entry is checked besides the pages, because a page that was itself kept would still show the
// numbers of the first build.
void NoZeroSizes(BuildFixture& t) {
  EXPECT_THAT(t.Read("index.htm"), Not(HasSubstr("width=\"0\"")));
  EXPECT_THAT(t.Read("pages/p1.htm"), Not(HasSubstr("width=\"0\"")));
  EXPECT_GT(t.picture(1).image_width, 0);
  EXPECT_GT(t.picture(1).thumbnail_width, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Links,
    ::testing::Values(
        LinkCase{"SeparateSlideShowWithoutLinks",
                 [](BuildFixture& t) {
                   // Thumbnails link to nothing, yet the slide show needs the images: all three
                   // are written, and sshow.htm is the only page.
                   t.advanced().link_target = kLinkNothing;
                   t.advanced().slide_show.type = kSlideShowSeparatePage;
                 },
                 [](BuildFixture& t) {
                   EXPECT_EQ(t.FilesIn("images").size(), 3u);
                   EXPECT_THAT(t.FilesIn("pages"), ElementsAre("pages/sshow.htm"));
                 }},
        LinkCase{"SlideShowInImagePagesWithCustomLinks",
                 [](BuildFixture& t) {
                   // The thumbnails link elsewhere, but the slide show runs in the image pages, so
                   // those are still written, one for each picture.
                   t.advanced().link_target = kLinkCustom;
                   t.advanced().slide_show.type = kSlideShowInImagePages;
                 },
                 [](BuildFixture& t) {
                   EXPECT_EQ(t.FilesIn("images").size(), 3u);
                   EXPECT_EQ(t.FilesIn("pages").size(), 3u);
                 }},
        LinkCase{"LinksToImagesWriteNoImagePages",
                 [](BuildFixture& t) {
                   t.advanced().link_target = kLinkImage;
                   t.advanced().slide_show.type = kSlideShowNone;
                   // Asks the disc to open an image page in a build that writes none, so
                   // autorun.inf has to fall back to index.htm.
                   t.advanced().autorun = kAutorunFirstImagePage;
                 },
                 [](BuildFixture& t) {
                   EXPECT_THAT(t.FilesIn("pages"), IsEmpty());
                   EXPECT_EQ(t.FilesIn("images").size(), 3u);
                   EXPECT_THAT(t.Read("autorun.inf"), HasSubstr("\"index.htm\""));
                 }},
        LinkCase{"NoLinksAndNoSlideShowWriteNoImages",
                 [](BuildFixture& t) {
                   // Neither a link nor a slide show refers to the full images, so no file is made
                   // for them.
                   t.advanced().link_target = kLinkNothing;
                   t.advanced().slide_show.type = kSlideShowNone;
                 },
                 [](BuildFixture& t) {
                   EXPECT_THAT(t.FilesIn("images"), IsEmpty());
                   EXPECT_THAT(t.FilesIn("pages"), IsEmpty());
                 }},
        LinkCase{"KeptByNever", [](BuildFixture& t) { Keep(t, kOverwriteNever, {}); }, NoZeroSizes},
        LinkCase{
            "KeptByAnsweringNo",
            [](BuildFixture& t) {
              // The length is tested before the ending is cut out, since size() - 4 would wrap
              // around for a shorter path.
              Keep(t, kOverwriteAsk, [](const std::string& path) {
                // Pages are written; the pictures' files are kept.
                bool page = path.size() > 4 && path.substr(path.size() - 4) == ".htm";
                return OverwriteReply{page ? OverwriteAnswer::kYes : OverwriteAnswer::kNo, false};
              });
            },
            NoZeroSizes},
        LinkCase{
            "FramesWithACustomIndexTemplate",
            [](BuildFixture& t) {
              // A copy of the installed template, so only its location differs. The frame set must
              // still point at index.htm when the template comes from another folder.
              const std::string custom = t.dir_ + "/custom/t_index.htm";
              fs::create_directories(t.dir_ + "/custom");
              fs::copy_file(TemplatePath(t.doc().workspace().installation_folder(), "t_index.htm"),
                            custom);
              SetText(t.advanced().index_template, custom);
              t.doc().workspace().layout().gallery_type = 1;
            },
            [](BuildFixture& t) { EXPECT_THAT(t.Read("frames.htm"), HasSubstr("index.htm")); }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- A full disk ----------------------------------------------------------------------------

// A small file system of its own; the test is skipped where mounting is not allowed.
class FullDisk : public BuildFixture {
 public:
  // The base class goes first, because the mount point lies in its dir_. A skip here still leads
  // to TearDown, where mounted_ is false and nothing is unmounted.
  void SetUp() override {
    BuildFixture::SetUp();
    disk_ = dir_ + "/disk";
    fs::create_directories(disk_);
    if (mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "no tmpfs mount here";
    }
    mounted_ = true;
  }
  void TearDown() override {
    // The mount lies inside dir_, and a mount point cannot be removed while it is in use, so this
    // comes before the base class finishes.
    if (mounted_) umount(disk_.c_str());
    BuildFixture::TearDown();
  }
  std::string disk_;
  bool mounted_ = false;
};

TEST_F(FullDisk, NamesTheFileAndTheReason) {
  // At quality 100 this noisy picture needs far more than the disk's 64 KiB, which would leave
  // about half a bit for each of its 1,080,000 pixels.
  Add(MakePicture("src/big.jpg", "plasma:fractal", "1200x900"));
  ASSERT_TRUE(doc().workspace().SetOutputFolder(disk_ + "/out"));
  doc().image_settings().quality = 100;
  // A full disk ends the build with kFailed and a message in error_, unlike a picture that cannot
  // be read or named, which is left out of a build that returns kOk.
  ASSERT_EQ(Build(kBuildAll), BuildResult::kFailed);
  EXPECT_EQ(error_, "Can't write to file big.jpg: can't write " + disk_ +
                        "/out/images/big.jpg: No space left on device");
}

}  // namespace
}  // namespace tamo
