// Dropped files and folders, and the program's command line.

#include "shell/dropped_items.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/command_line.h"
#include "tests/shell/shell_fixture.h"

namespace fs = std::filesystem;

namespace tamo {
namespace {

// Puts tiny files under dir_, passes their paths to AddDroppedItems, and compares the returned
// count, the picture list and the workspace_modified flag with what is expected. The files hold
// one byte and no image data, so a picture is accepted here by its name. A separate table checks
// how start-up arguments become a workspace path.
class Dropped : public ShellFixture {
 public:
  std::string Touch(const std::string& relative) {
    const std::string path = dir_ + "/" + relative;
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path) << "x";
    return path;
  }
  std::vector<std::string> Paths() {
    PictureList& list = doc_->workspace().pictures();
    PictureList::ListLock lock = list.LockList();
    std::vector<std::string> paths;
    for (int i = 0; i < list.count(); ++i) paths.push_back(list.At(i).source_path);
    return paths;
  }
};

TEST_F(Dropped, FolderAddsItsOwnPicturesAndFilesOnlyWhenSupported) {
  Touch("drop/b.png");
  Touch("drop/A.JPG");
  Touch("drop/notes.txt");
  Touch("drop/sub/c.jpg");
  const std::string gif = Touch("other/x.gif");
  const std::string text = Touch("other/readme.txt");
  // Three are added: two directly in drop, plus the gif. The sub-folder's c.jpg, the text files
  // and the nonexistent missing.jpg don't count.
  const std::vector<std::string> dropped = {dir_ + "/drop", text, gif, dir_ + "/missing.jpg"};
  EXPECT_EQ(AddDroppedItems(doc_->workspace(), dropped), 3);
  // Paths keep their spelling; the folder's pictures come in name order, before later items.
  EXPECT_EQ(Paths(), (std::vector<std::string>{dir_ + "/drop/A.JPG", dir_ + "/drop/b.png", gif}));
  EXPECT_TRUE(doc_->workspace().flags().workspace_modified);
}

TEST_F(Dropped, NothingSupportedChangesNothing) {
  // Cleared first, so that a true value afterwards could come only from the drop.
  doc_->workspace().flags().workspace_modified = false;
  const std::vector<std::string> dropped = {Touch("empty/readme.txt"), dir_ + "/empty"};
  EXPECT_EQ(AddDroppedItems(doc_->workspace(), dropped), 0);
  EXPECT_TRUE(Paths().empty());
  EXPECT_FALSE(doc_->workspace().flags().workspace_modified);
}

// Arguments are joined with a space before the quotes are examined, so a path split in two loses
// its outer pair; an unmatched opening quote stays.
TEST(CommandLine, OnePairOfQuotesIsRemoved) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> expected;
  } cases[] = {
      {{}, std::nullopt},
      {{""}, std::nullopt},
      {{"/tmp/a.gw"}, "/tmp/a.gw"},
      {{"\"/tmp/my trips/a.gw\""}, "/tmp/my trips/a.gw"},
      {{"\"\"/tmp/a.gw\"\""}, "\"/tmp/a.gw\""},
      {{"\"/tmp/a.gw"}, "\"/tmp/a.gw"},
      {{"\"/tmp/my", "trips/a.gw\""}, "/tmp/my trips/a.gw"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StartupWorkspaceArgument(c.args), c.expected) << ::testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace tamo
