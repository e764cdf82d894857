/*
 * Checks which kinds of path the file functions accept, with folders, FIFOs, links and devices set
 * up in a fresh temporary folder for each test. Readers follow a link to a regular file and refuse
 * the special kinds. Build outputs remove a file or link and make a new file in its place, whereas
 * saves write through a link to a regular file. After a refusal the tests look at the type of the
 * path again, to see that it was left alone.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/file_io.h"
#include "tests/platform/special_files.h"

namespace tamo {
namespace {

using testing::MakePath;
using testing::PathKind;
using testing::TypeAt;
using testing::WithinDeadline;

class RegularFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Result<std::string> dir = MakePrivateTempFolder("tamo-regular-");
    ASSERT_TRUE(dir.ok());
    dir_ = *dir;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // A failed read comes back as its message in angle brackets, so a comparison shows the cause
  // instead of ending the test.
  std::string Text(const std::string& path) const {
    Result<std::vector<uint8_t>> data = ReadWholeFile(path);
    return data ? std::string(data->begin(), data->end()) : "<" + data.error().message + ">";
  }

  std::string dir_;
};

TEST_F(RegularFileTest, ReadersRefuseAtOnceWhatIsNotARegularFile) {
  for (const testing::PathCase& c : testing::UnreadableKinds()) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(std::string(c.name) + ".jpg");
    ASSERT_TRUE(MakePath(path, c.kind));
    const mode_t before = TypeAt(path);
    const std::string expected = path + ": " + c.reason;
    // Opening a FIFO for reading can block until a writer comes, so the calls run together under a
    // deadline. The messages keep the order of the calls, which the expected list below relies on.
    auto messages = WithinDeadline(
        [&] {
          std::vector<std::string> out;
          Result<UniqueFd> fd = OpenRegularFileForReading(path);
          out.push_back(fd ? "opened" : fd.error().message);
          Result<UniqueFile> stream = OpenRegularFileStream(path);
          out.push_back(stream ? "opened" : stream.error().message);
          Result<std::vector<uint8_t>> whole = ReadWholeFile(path);
          out.push_back(whole ? "read" : whole.error().message);
          Result<std::vector<uint8_t>> start = ReadFileStart(path, 10);
          out.push_back(start ? "read" : start.error().message);
          // FileHolds has no error to give: a path it can't read counts as different, even from
          // empty content.
          out.push_back(FileHolds(path, std::string_view("")) ? "holds" : "differs");
          return out;
        },
        {path, path + ".fifo"});
    // The two open functions give the path and reason alone; the two read functions put "can't
    // open" in front.
    EXPECT_EQ(messages, (std::vector<std::string>{expected, expected, "can't open " + expected,
                                                  "can't open " + expected, "differs"}));
    EXPECT_EQ(TypeAt(path), before);
  }
}

TEST_F(RegularFileTest, ReadersFollowALinkToARegularFileAndReadBlocking) {
  ASSERT_TRUE(WriteFileAtomic(Path("real.jpg"), "picture").ok());
  // A relative target is looked up from the folder of the link, so this works wherever the
  // temporary folder lies.
  ASSERT_EQ(symlink("real.jpg", Path("link.jpg").c_str()), 0);
  Result<UniqueFd> fd = OpenRegularFileForReading(Path("link.jpg"));
  ASSERT_TRUE(fd.ok()) << fd.error().message;
  // Whoever gets the descriptor expects a read to wait for data, so O_NONBLOCK must not be left
  // set on it.
  EXPECT_EQ(fcntl(fd->get(), F_GETFL) & O_NONBLOCK, 0);
  EXPECT_EQ(Text(Path("link.jpg")), "picture");
  EXPECT_TRUE(FileHolds(Path("link.jpg"), std::string_view("picture")));
}

// What a build finds at an output path, and what it leaves there.
struct OutputCase {
  const char* name;
  PathKind kind;
  bool replaced;
};

TEST_F(RegularFileTest, BuildOutputsReplaceFilesAndLinksButNothingElse) {
  std::vector<OutputCase> cases = {
      {"missing", PathKind::kMissing, true},
      {"dangling link", PathKind::kDanglingLink, true},
      {"link to a fifo", PathKind::kLinkToFifo, true},
      {"folder", PathKind::kFolder, false},
      {"fifo", PathKind::kFifo, false},
  };
  // Making a device node needs root.
  if (geteuid() == 0) cases.push_back({"device", PathKind::kDevice, false});
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(std::string(c.name) + ".htm");
    ASSERT_TRUE(MakePath(path, c.kind));
    // Zero for the missing path, otherwise the type of the entry itself and not of what a link
    // leads to.
    const mode_t before = TypeAt(path);
    Result<UniqueFd> fd = CreateReplacingFile(path);
    if (c.replaced) {
      ASSERT_TRUE(fd.ok()) << fd.error().message;
      ASSERT_EQ(write(fd->get(), "page", 4), 4);
      EXPECT_TRUE(fd->Close());
      EXPECT_EQ(Text(path), "page");
      EXPECT_TRUE(RemoveForReplacing(path).ok());  // the file just made
      EXPECT_EQ(TypeAt(path), 0u);
    } else {
      ASSERT_FALSE(fd.ok());
      EXPECT_EQ(fd.error().message, path + ": " + NotRegularFileReason(before));
      Status removed = RemoveForReplacing(path);
      EXPECT_FALSE(removed.ok());
      EXPECT_EQ(removed.message(), fd.error().message);
      EXPECT_EQ(TypeAt(path), before);
    }
    // Whatever a link led to is never written through.
    EXPECT_EQ(TypeAt(path + ".nowhere"), 0u);
    if (c.kind == PathKind::kLinkToFifo) {
      EXPECT_EQ(TypeAt(path + ".fifo"), static_cast<mode_t>(S_IFIFO));
    }
  }
}

TEST_F(RegularFileTest, BuildOutputsUnlinkARegularFileAndALinkRatherThanWriteIntoThem) {
  const std::string page = Path("index.htm");
  ASSERT_TRUE(WriteFileAtomic(page, "old page").ok());
  // A second name for the same inode: writing into index.htm would change the text here as well,
  // while unlinking it first leaves the old text under this name.
  ASSERT_EQ(link(page.c_str(), Path("kept.htm").c_str()), 0);
  ASSERT_TRUE(WriteFileAtomic(Path("target.htm"), "someone else's").ok());
  ASSERT_EQ(symlink("target.htm", Path("linked.htm").c_str()), 0);
  for (const std::string& path : {page, Path("linked.htm")}) {
    Result<UniqueFd> fd = CreateReplacingFile(path, 0640);
    ASSERT_TRUE(fd.ok()) << fd.error().message;
    ASSERT_EQ(write(fd->get(), "new page", 8), 8);
    EXPECT_TRUE(fd->Close());
    EXPECT_EQ(TypeAt(path), S_IFREG);
    EXPECT_EQ(Text(path), "new page");
  }
  // A new file each time: the old one lives on under its other name, the link's target as it was.
  EXPECT_EQ(Text(Path("kept.htm")), "old page");
  EXPECT_EQ(Text(Path("target.htm")), "someone else's");
}

TEST_F(RegularFileTest, SavesWriteThroughALinkAndRefuseEverythingElse) {
  ASSERT_TRUE(WriteFileAtomic(Path("real.gw"), "old").ok());
  ASSERT_EQ(symlink("real.gw", Path("link.gw").c_str()), 0);
  // The save lands in real.gw and the link stays a link; a build output at such a path would
  // replace the link.
  ASSERT_TRUE(WriteFileAtomic(Path("link.gw"), "new").ok());
  EXPECT_EQ(TypeAt(Path("link.gw")), S_IFLNK);
  EXPECT_EQ(Text(Path("real.gw")), "new");

  struct Case {
    const char* name;
    PathKind kind;
    std::string reason;
  };
  // An empty reason stands for one that names the path, which is put together in the loop.
  std::vector<Case> cases = {
      {"folder", PathKind::kFolder, "Is a directory"},
      {"fifo", PathKind::kFifo, "a FIFO, not a regular file"},
      {"dangling link", PathKind::kDanglingLink, "a symbolic link to a missing file"},
      {"link to a fifo", PathKind::kLinkToFifo, ""},
  };
  if (geteuid() == 0) {
    cases.push_back({"device", PathKind::kDevice, "a character device, not a regular file"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(std::string(c.name) + ".gw");
    ASSERT_TRUE(MakePath(path, c.kind));
    const mode_t before = TypeAt(path);
    Status s = WriteFileAtomic(path, "lost");
    ASSERT_FALSE(s.ok());
    const std::string reason =
        c.reason.empty() ? "it leads to " + path + ".fifo, a FIFO, not a regular file" : c.reason;
    EXPECT_EQ(s.message(), "can't replace " + path + ": " + reason);
    EXPECT_EQ(TypeAt(path), before);
  }
  // Nothing but the files made above: no temporary file is left behind.
  size_t entries = 0;
  for (auto it = std::filesystem::directory_iterator(dir_); it != decltype(it){}; ++it) ++entries;
  // That is 2 + 4 + 1 = 7 entries, or 8 as root with the device. The dangling link counts as one,
  // as its target does not exist.
  EXPECT_EQ(entries, 2 + cases.size() + 1);  // real, link, the cases, the fifo a link leads to
}

}  // namespace
}  // namespace tamo
