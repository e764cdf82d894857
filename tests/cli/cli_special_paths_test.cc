// tamo-cli on paths that are not regular files: FIFOs, folders, links and device nodes as the
// pictures, presets and workspaces it reads and the files it writes. Every run has a deadline:
// a reader that waits on a FIFO shows as a failed run, not as a stalled test.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "tests/metadata/tool_run.h"
#include "tests/platform/special_files.h"

namespace fs = std::filesystem;

namespace tamo {
namespace {

using testing::MakePath;
using testing::PathKind;
using testing::Quote;
using testing::RunShell;
using testing::TypeAt;

const std::string kCli = std::string(TAMO_STAGE_BIN) + "/tamo-cli";
constexpr int kTimedOut = 124;  // timeout(1) ends a run that is still going after the deadline

struct Cli {
  int code = -1;
  std::string out, err;
};

// Gives each test a private folder holding one real JPEG, harbour.jpg, so that a readable picture
// is at hand beside the special paths. The test needs the convert program at the given place.
class CliSpecialPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    Result<std::string> dir = MakePrivateTempFolder("tamo-cli-special-");
    ASSERT_TRUE(dir.ok());
    dir_ = *dir;
    picture_ = Path("harbour.jpg");
    ASSERT_EQ(
        RunShell("/usr/bin/convert -size 96x64 gradient:red-blue " + Quote(picture_)).exit_code, 0);
  }
  // remove_all unlinks FIFOs and links without opening or following them, so the cleanup cannot
  // wait on a FIFO.
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Runs tamo-cli in the test's folder; `env` goes in front of it ("NAME=value ").
  Cli Run(const std::string& args, const std::string& env = "") const {
    const std::string err = Path("stderr.txt");
    // The cd lets tests pass names relative to the folder. `env` has to stand before `timeout` for
    // the shell to take it as an assignment, which tamo-cli then inherits. Error output goes to a
    // file to keep it apart from standard output.
    testing::RunResult r = RunShell("cd " + Quote(dir_) + " && " + env + "timeout 20 " + kCli +
                                    " " + args + " 2>" + Quote(err));
    Cli c{r.exit_code, r.out, ""};
    std::ifstream f(err);
    c.err.assign(std::istreambuf_iterator<char>(f), {});
    // Removed after each run, so a test that lists the folder does not meet it.
    fs::remove(err);
    return c;
  }

  // A file that cannot be opened gives an empty string, so a comparison with expected bytes simply
  // fails. Not for FIFOs: opening one to read would block until a writer came.
  std::string Bytes(const std::string& path) const {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  std::string dir_, picture_;
};

TEST_F(CliSpecialPaths, ThumbnailAndMetadataRefuseUnreadablePicturesAtOnce) {
  for (const testing::PathCase& c : testing::UnreadableKinds()) {
    const std::string path = Path(std::string(c.name) + ".jpg");
    SCOPED_TRACE(path);
    ASSERT_TRUE(MakePath(path, c.kind));
    const std::string why = path + ": " + c.reason;

    Cli thumb = Run("thumbnail " + Quote(path) + " -o " + Quote(Path("t.jpg")));
    EXPECT_EQ(thumb.code, 1);
    EXPECT_EQ(thumb.err, "tamo-cli: can't open " + why + "\n");
    // A refused picture must not leave an output behind; TypeAt gives 0 when nothing is at the
    // path.
    EXPECT_EQ(TypeAt(Path("t.jpg")), 0u);

    // The other files are still reported.
    Cli meta = Run("metadata " + Quote(path) + " " + Quote(picture_));
    // One unreadable picture is enough for exit code 1, although the readable one is still printed
    // to standard output.
    EXPECT_EQ(meta.code, 1);
    EXPECT_EQ(meta.err, "tamo-cli: cannot open '" + path + "': " + c.reason + "\n");
    EXPECT_EQ(meta.out, picture_ + ":\n  no EXIF or IPTC metadata\n");
  }
}

TEST_F(CliSpecialPaths, ThumbnailReplacesOnlyARegularFileOrWhatALinkLeadsTo) {
  // A regular file is replaced by a new one: another name for the old file keeps the old bytes.
  const std::string out = Path("thumb.jpg");
  ASSERT_TRUE(WriteFileAtomic(out, "old thumbnail").ok());
  // Both hard links name one inode, so writing into the existing file would change old.jpg as
  // well.
  ASSERT_EQ(link(out.c_str(), Path("old.jpg").c_str()), 0);
  Cli c = Run("thumbnail " + Quote(picture_) + " -o " + Quote(out));
  ASSERT_EQ(c.code, 0) << c.err;
  // A JPEG file starts with the bytes FF D8, which the old text content does not.
  EXPECT_EQ(Bytes(out).substr(0, 2), "\xFF\xD8");
  EXPECT_EQ(Bytes(Path("old.jpg")), "old thumbnail");

  // Through a link: the link stays, the file it names gets the thumbnail.
  ASSERT_TRUE(WriteFileAtomic(Path("target.jpg"), "old").ok());
  // The relative target is resolved against the link's own folder, not the current one.
  ASSERT_EQ(symlink("target.jpg", Path("link.jpg").c_str()), 0);
  c = Run("thumbnail " + Quote(picture_) + " -o " + Quote(Path("link.jpg")));
  ASSERT_EQ(c.code, 0) << c.err;
  // TypeAt reports the link itself, so this fails if the link was replaced by a regular file.
  EXPECT_EQ(TypeAt(Path("link.jpg")), static_cast<mode_t>(S_IFLNK));
  EXPECT_EQ(Bytes(Path("target.jpg")).substr(0, 2), "\xFF\xD8");

  struct Case {
    const char* name;
    PathKind kind;
    std::string reason;
  };
  // Each reason is the exact end of the error message. For the link to a FIFO it names the target,
  // which lies beside the link under the same name with ".fifo" added.
  std::vector<Case> refused = {
      {"fifo", PathKind::kFifo, "a FIFO, not a regular file"},
      {"folder", PathKind::kFolder, "Is a directory"},
      {"dangling link", PathKind::kDanglingLink, "a symbolic link to a missing file"},
      {"link to a fifo", PathKind::kLinkToFifo,
       "it leads to " + Path("link to a fifo.jpg.fifo") + ", a FIFO, not a regular file"},
  };
  // Creating a device node needs root, so this case is added only then.
  if (geteuid() == 0) {
    refused.push_back({"device", PathKind::kDevice, "a character device, not a regular file"});
  }
  for (const Case& r : refused) {
    const std::string path = Path(std::string(r.name) + ".jpg");
    SCOPED_TRACE(path);
    ASSERT_TRUE(MakePath(path, r.kind));
    // The type is taken before the run and compared after it: renaming a finished thumbnail over
    // the path would turn it into a regular file.
    const mode_t before = TypeAt(path);
    c = Run("thumbnail " + Quote(picture_) + " -o " + Quote(path));
    EXPECT_EQ(c.code, 1);
    EXPECT_EQ(c.err, "tamo-cli: can't replace " + path + ": " + r.reason + "\n");
    EXPECT_EQ(TypeAt(path), before);
  }
  // No temporary file is left beside any of them.
  for (const auto& e : fs::directory_iterator(dir_)) {
    // Temporary files are recognised by a leading dot; the test's own files have none.
    EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
  }
}

TEST_F(CliSpecialPaths, PresetsAndWorkspacesThatAreFifosAreRefusedAtOnce) {
  ASSERT_TRUE(MakePath(Path("fifo.ge"), PathKind::kFifo));
  Cli c = Run("thumbnail " + Quote(picture_) + " -o t.jpg --preset " + Quote(Path("fifo.ge")));
  EXPECT_EQ(c.code, 1);
  EXPECT_EQ(c.err, "tamo-cli: can't open " + Path("fifo.ge") + ": a FIFO, not a regular file\n");

  ASSERT_TRUE(MakePath(Path("fifo.gw"), PathKind::kFifo));
  // Both commands get the bare name, since Run changes into the folder, and the message repeats it
  // as given.
  for (const char* command : {"show fifo.gw", "build fifo.gw -q"}) {
    SCOPED_TRACE(command);
    c = Run(command);
    EXPECT_EQ(c.code, 1);
    EXPECT_NE(c.err.find("Can't open workspace file (fifo.gw: a FIFO, not a regular file)"),
              std::string::npos)
        << c.err;
  }
  // Neither command may have removed the FIFO or put a regular file in its place.
  EXPECT_EQ(TypeAt(Path("fifo.gw")), static_cast<mode_t>(S_IFIFO));
}

TEST_F(CliSpecialPaths, BuildGoesPastAPictureThatBecameAFifoAndLeavesFifosInTheOutput) {
  ASSERT_TRUE(fs::copy_file(picture_, Path("pier.jpg")));
  // The workspace is made while both pictures are regular files. The swap comes afterwards, so the
  // build meets the FIFO through a path already stored.
  Cli c = Run("new trip.gw harbour.jpg pier.jpg");
  ASSERT_EQ(c.code, 0) << c.err;
  fs::remove(Path("pier.jpg"));
  ASSERT_TRUE(MakePath(Path("pier.jpg"), PathKind::kFifo));
  c = Run("build trip.gw -q -o gallery");
  // The exit code is left open apart from the timeout: the build has to end, leave the FIFO alone
  // and still produce the other picture.
  EXPECT_NE(c.code, kTimedOut) << "the build waited on the FIFO";
  EXPECT_EQ(TypeAt(Path("pier.jpg")), static_cast<mode_t>(S_IFIFO));
  EXPECT_EQ(TypeAt(Path("gallery/images/harbour.jpg")), static_cast<mode_t>(S_IFREG)) << c.err;

  // Output files that became FIFOs are neither read nor written nor cleared away.
  std::vector<std::string> outputs = {"gallery/index.htm", "gallery/images/harbour.jpg",
                                      "gallery/thumbs/harbour_s.jpg", "gallery/graphics/next.gif"};
  for (const std::string& name : outputs) {
    // The assertion also proves that the first build made each of these files, so the second build
    // would normally write or reuse them.
    ASSERT_TRUE(fs::remove(Path(name))) << name;
    ASSERT_TRUE(MakePath(Path(name), PathKind::kFifo));
  }
  c = Run("build trip.gw -q -o gallery");
  // Here the code must be 1, because output files themselves could not be written.
  EXPECT_EQ(c.code, 1);
  EXPECT_NE(c.err.find("harbour.jpg"), std::string::npos) << c.err;
  for (const std::string& name : outputs) {
    EXPECT_EQ(TypeAt(Path(name)), static_cast<mode_t>(S_IFIFO)) << name;
  }
}

TEST_F(CliSpecialPaths, BuildRefusesATemplateThatIsAFifo) {
  const std::string data = Path("data");
  // Works on a copy of the data folder, so that the template can be swapped without touching the
  // staged files; TAMO_DATA_DIR points the run at the copy.
  fs::copy(TAMO_STAGE_DIR, data, fs::copy_options::recursive);
  const std::string index = data + "/templates/t_index.htm";
  ASSERT_TRUE(fs::remove(index));
  ASSERT_TRUE(MakePath(index, PathKind::kFifo));
  Cli c = Run("build harbour.jpg -q -o gallery", "TAMO_DATA_DIR=" + Quote(data) + " ");
  EXPECT_EQ(c.code, 1);
  // The message has to name the template, so that the user can tell which file stopped the build.
  EXPECT_NE(c.err.find(index), std::string::npos) << c.err;
  EXPECT_EQ(TypeAt(index), static_cast<mode_t>(S_IFIFO));
}

}  // namespace
}  // namespace tamo
