// Failed builds: each error text of the driver, with the file it names, and what the
// failure leaves behind.

#include <filesystem>
#include <fstream>
#include <functional>

#include "build_fixture.h"
#include "document/storage/gallery_document.h"
#include "generator/driver/build_request.h"

namespace fs = std::filesystem;

namespace tamo {
namespace {

// A folder standing where a file is to be written makes the write fail, even for root.
void Block(const std::string& path) {
  // The file inside keeps the folder non-empty, so neither a plain remove nor a rename over it can
  // free the path.
  fs::create_directories(path);
  std::ofstream(path + "/keep") << "x";
}

// The reverse of Block(): a plain file where a folder is to be made. The parents come first, since
// an ofstream creates no folders.
void FileAt(const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << "x";
}

struct FailureCase {
  const char* name;
  // Called after the pictures are added and before Prepare(), so it can still change the
  // document's settings.
  std::function<void(BuildFixture&)> arrange;
  // A function rather than a string: the cases are built when the tests are registered, but dir_
  // and out_ get their values only in SetUp().
  std::function<std::string(const BuildFixture&)> error;
};

class Failure : public BuildFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(Failure, NamesWhatFailed) {
  AddPictures(2);
  GetParam().arrange(*this);
  // Two pictures don't fit a 1 x 1 page, so with kAlwaysOnePage the build may need another grid
  // while it runs. The checks at the end want 1 x 1 in ctx_ even though the build failed.
  doc().workspace().layout().rows = 1;
  doc().workspace().layout().columns = 1;
  advanced().option_bits |= kAlwaysOnePage;
  Prepare();
  EXPECT_EQ(Run(kBuildAll), BuildResult::kFailed);
  EXPECT_EQ(error_, GetParam().error(*this));
  EXPECT_EQ(error_.find('\n'), std::string::npos);
  EXPECT_EQ(ctx_.rows, 1);  // restored, or never touched
  EXPECT_EQ(ctx_.columns, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Failure,
    ::testing::Values(
        FailureCase{"OutputFolderIsAFile",
                    [](BuildFixture& t) {
                      FileAt(t.dir_ + "/file");
                      // The output folder is no longer out_, so the expected text is put together
                      // from dir_. Here a plain file sits in the middle of the path, which gives
                      // "Not a directory"; in the next case it is the last component, which gives
                      // "File exists".
                      ASSERT_TRUE(t.doc().workspace().SetOutputFolder(t.dir_ + "/file/out"));
                    },
                    [](const BuildFixture& t) {
                      return "Can't create output folder " + t.dir_ + "/file/out: Not a directory";
                    }},
        FailureCase{"RoleFolderIsAFile", [](BuildFixture& t) { FileAt(t.out_ + "thumbs"); },
                    [](const BuildFixture& t) {
                      return "Can't create output folder " + t.out_ + "thumbs: File exists";
                    }},
        // The file's name, then its full path and the system's reason.
        FailureCase{"ImageCannotBeWritten",
                    [](BuildFixture& t) { Block(t.out_ + "images/p1.jpg"); },
                    [](const BuildFixture& t) {
                      return "Can't write to file p1.jpg: can't open " + t.out_ +
                             "images/p1.jpg: Is a directory";
                    }},
        FailureCase{"ThumbnailCannotBeWritten",
                    [](BuildFixture& t) { Block(t.out_ + "thumbs/p0_s.jpg"); },
                    [](const BuildFixture& t) {
                      return "Can't write to file p0_s.jpg: can't open " + t.out_ +
                             "thumbs/p0_s.jpg: Is a directory";
                    }},
        FailureCase{"HighlightedThumbnailCannotBeWritten",
                    [](BuildFixture& t) {
                      // Without rollover no highlighted thumbnail is asked for, and the blocked
                      // path would not matter.
                      t.doc().effects().Update([](EffectSettings& e) { e.rollover = 1; });
                      Block(t.out_ + "thumbs/p0_s2.jpg");
                    },
                    [](const BuildFixture& t) {
                      // The message opens with the plain thumbnail's name, p0_s.jpg; only the path
                      // after it shows the highlighted file, p0_s2.jpg.
                      return "Can't write to file p0_s.jpg: can't open " + t.out_ +
                             "thumbs/p0_s2.jpg: Is a directory";
                    }},
        FailureCase{"PageCannotBeWritten", [](BuildFixture& t) { Block(t.out_ + "index.htm"); },
                    [](const BuildFixture& t) {
                      return "Can't write to file " + t.out_ + "index.htm: Is a directory";
                    }},
        FailureCase{"ImagePageCannotBeWritten",
                    [](BuildFixture& t) { Block(t.out_ + "pages/p1.htm"); },
                    [](const BuildFixture& t) {
                      return "Can't write to file " + t.out_ + "pages/p1.htm: Is a directory";
                    }},
        FailureCase{"TemplateMissing",
                    [](BuildFixture& t) {
                      SetText(t.advanced().index_template, t.dir_ + "/none/t_index.htm");
                    },
                    [](const BuildFixture& t) {
                      return "Can't read from file " + t.dir_ +
                             "/none/t_index.htm: No such file or directory";
                    }},
        FailureCase{"RoleFolderTooLong",
                    [](BuildFixture& t) {
                      // Makes the whole path 260 characters, one more than 259: with an out_ of 40
                      // characters the name gets 259 - 40 + 1 = 220. The name alone stays within
                      // 255, because out_ ends in the five characters "/out/", so it is the length
                      // of the path that counts. The subtraction is unsigned and needs an out_
                      // shorter than 260.
                      SetText(t.advanced().folder_names[kPagesFolder],
                              std::string(259 - t.out_.size() + 1, 'p'));
                    },
                    [](const BuildFixture& t) {
                      return "Can't create output folder " + t.out_ +
                             std::string(259 - t.out_.size() + 1, 'p') + ": File name too long";
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// A workspace file may name any folder; the build writes and clears only below its output.
struct EscapeCase {
  const char* name;
  // From 0 up this is an index into folder_names. Of the negative values, -1 puts the value into
  // index_page, -2 into the image prefix, and -3 into the page extension.
  int role;  // -1: a file-name setting instead
  std::string value;
  std::string error;  // after the output folder for file names, after the value for folders
};

constexpr char kOutside[] = ": outside the output folder";

class Escape : public BuildFixture, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(Escape, IsRefusedBeforeAnythingIsTouched) {
  const EscapeCase& c = GetParam();
  AddPictures(1);
  // Lies beside the output folder, so "../victim" seen from out_ leads here.
  fs::create_directories(dir_ + "/victim");
  std::ofstream(dir_ + "/victim/letter.txt") << "mine";
  // With clearing on, the letter also shows that nothing was deleted before the build refused.
  prefs().clear_output = 1;
  if (c.role >= 0) {
    SetText(advanced().folder_names[c.role], c.value);
  } else if (c.role == -1) {
    SetText(advanced().index_page, c.value);
  } else if (c.role == -2) {
    SetText(advanced().images.prefix, c.value);
  } else {
    SetText(advanced().page_extension, c.value);
  }
  EXPECT_EQ(Build(kBuildAll), BuildResult::kFailed);
  // A folder is reported by the setting's value alone, a file name with out_ before it:
  // "../images" style values stay as typed, and the path is not resolved in either text.
  EXPECT_EQ(error_, c.role >= 0 ? "Can't create output folder " + c.value + c.error
                                : "Can't write to file " + out_ + c.error);
  EXPECT_TRUE(fs::exists(dir_ + "/victim/letter.txt"));
  std::vector<std::string> top;
  for (const auto& e : fs::directory_iterator(dir_)) top.push_back(e.path().filename());
  // The order of a directory_iterator is unspecified, so the names are sorted before they are
  // compared.
  std::sort(top.begin(), top.end());
  // "src" comes from AddPictures(). There is no "out": the refusal comes before even the output
  // folder is made.
  EXPECT_THAT(top, ::testing::ElementsAre("src", "victim"));
}

// "a/../../victim" goes down one level and up two, so a check of the first component would not
// catch it. The backslash case wants "\" treated as a separator, although Linux allows it in a
// file name.
INSTANTIATE_TEST_SUITE_P(
    Cases, Escape,
    ::testing::Values(EscapeCase{"ImagesUp", kImagesFolder, "../victim", kOutside},
                      EscapeCase{"ThumbsAbsolute", kThumbsFolder, "/tmp", kOutside},
                      EscapeCase{"PagesDeepUp", kPagesFolder, "a/../../victim", kOutside},
                      EscapeCase{"GraphicsBackslash", kGraphicsFolder, "..\\victim", kOutside},
                      EscapeCase{"IndexPage", -1, "../victim/index.htm", "../victim/index.htm"},
                      EscapeCase{"ImagePrefix", -2, "../victim/", "../victim/"},
                      EscapeCase{"PageExtension", -3, "htm/../../x", "htm/../../x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuildFixture, DotsInsideFolderNamesAreFine) {
  AddPictures(1);
  // Only a whole component ".." leads upwards; two dots inside a name or one at its end do not.
  // The value also nests two folders.
  SetText(advanced().folder_names[kImagesFolder], "v1..2/img.");
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  EXPECT_TRUE(Exists("v1..2/img./p0.jpg"));
}

TEST_F(BuildFixture, FailedBuildKeepsWhatItWrote) {
  AddPictures(3);
  Block(out_ + "images/p2.jpg");
  // One job takes the pictures one after another, so p0 and p1 are finished when p2 fails. With
  // more workers, what exists by then would depend on timing.
  jobs_ = 1;
  EXPECT_EQ(Build(kBuildAll), BuildResult::kFailed);
  EXPECT_TRUE(Exists("images/p0.jpg"));
  EXPECT_TRUE(Exists("images/p1.jpg"));
  EXPECT_TRUE(Exists("thumbs/p1_s.jpg"));
  EXPECT_FALSE(Exists("index.htm"));
}

}  // namespace
}  // namespace tamo
