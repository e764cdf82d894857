// Add Folder's count and scan threads on a folder tree of real pictures: what is counted and
// added (and in which order and spelling), what is skipped, the status texts, and Abort.

#include "shell/folder_scan.h"

#include <gmock/gmock.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>

#include "shell/picture_scan.h"
#include "tests/metadata/tool_run.h"
#include "tests/shell/shell_fixture.h"

namespace fs = std::filesystem;

namespace tamo {
namespace {

using ::testing::ElementsAre;
using testing::Quote;

TEST(PictureScan, SupportedFilesByExtensionIgnoringCase) {
  for (const char* yes : {"a.jpg", "A.JPG", "b.jpeg", "c.Jpe", "d.bmp", "e.gif", "f.PNG", "g.tif",
                          "h.tiff", "i.HEIC", "j.heif", "k.avif", "l.WebP"}) {
    EXPECT_TRUE(IsSupportedPicture(yes)) << yes;
  }
  for (const char* no : {"notes.txt", "jpg", "a.jpg.txt", "a.webp.txt", "a.hei", "a.", ""}) {
    EXPECT_FALSE(IsSupportedPicture(no)) << no;
  }
}

// The dialogs' filter list agrees with the supported-file rule: every format's patterns are in
// "All supported files " and name supported files.
TEST(PictureScan, FilterListCoversTheSupportedFiles) {
  auto filters = PictureFileFilters();
  ASSERT_GE(filters.size(), 3u);
  EXPECT_EQ(filters.front().label, "All supported files ");
  EXPECT_EQ(filters.back().label, "All files (*.*)");
  EXPECT_EQ(filters.back().patterns, "*.*");
  std::string all(filters.front().patterns);
  for (size_t i = 1; i + 1 < filters.size(); ++i) {
    std::string_view patterns = filters[i].patterns;
    while (!patterns.empty()) {
      size_t end = patterns.find(';');
      std::string_view pattern = patterns.substr(0, end);
      EXPECT_NE(all.find(pattern), std::string::npos) << pattern;
      EXPECT_TRUE(IsSupportedPicture(std::string("x") + std::string(pattern.substr(1)))) << pattern;
      patterns = end == std::string_view::npos ? "" : patterns.substr(end + 1);
    }
  }
}

TEST(FolderScanTexts, CountAndProgressLines) {
  EXPECT_EQ(FolderCountText(0), "Pictures were not found ");
  EXPECT_EQ(FolderCountText(1), "1 picture was  found");
  EXPECT_EQ(FolderCountText(12), "12 pictures were  found");
  EXPECT_EQ(ScanProgressText(3, 40), "scanned 3 folders / found 40 pictures");
}

class AddFolder : public ShellFixture {
 public:
  void SetUp() override {
    ShellFixture::SetUp();
    if (HasFatalFailure()) return;
    root_ = dir_ + "/photos";
    // Own pictures, a text file, two levels of sub-folders, a hidden folder, another gallery
    // (an older version's build record inside it) and this workspace's output folder.
    std::string cmd = "mkdir -p " + Quote(root_) + "/sub/deep " + Quote(root_) + "/.hidden " +
                      Quote(root_) + "/old-gallery " + Quote(root_) + "/out && cd " + Quote(root_) +
                      " && /usr/bin/convert -size 8x8 xc:red A.JPG"
                      " && /usr/bin/convert -size 8x8 xc:blue b.png"
                      " && echo text > notes.txt"
                      " && /usr/bin/convert -size 8x8 xc:green sub/c.jpg"
                      " && /usr/bin/convert -size 8x8 xc:gray sub/deep/d.gif"
                      " && cp A.JPG .hidden/e.jpg && cp A.JPG old-gallery/f.jpg"
                      " && echo x > old-gallery/.tamo-build && cp A.JPG out/g.jpg 2>&1";
    testing::RunResult r = testing::RunShell(cmd);
    ASSERT_EQ(r.exit_code, 0) << r.out;
    ASSERT_TRUE(doc_->workspace().SetOutputFolder(root_ + "/out/"));
  }
  std::vector<std::string> Paths() {
    PictureList& list = doc_->workspace().pictures();
    PictureList::ListLock lock = list.LockList();
    std::vector<std::string> paths;
    for (int i = 0; i < list.count(); ++i) paths.push_back(list.At(i).source_path);
    return paths;
  }
  std::string root_;
};

TEST_F(AddFolder, CountsLiveWithAndWithoutSubFolders) {
  EXPECT_EQ(CountPictures(root_, false, {}), 2);
  std::vector<int> running;
  // The count does not know the workspace: it enters the output folder, not the other gallery.
  EXPECT_EQ(CountPictures(root_, true, {}, [&](int n) { running.push_back(n); }), 5);
  EXPECT_THAT(running, ElementsAre(2, 3, 4, 5));

  std::mutex m;
  std::condition_variable changed;
  std::vector<int> reported;
  auto report = [&](int n) {
    {
      std::lock_guard<std::mutex> lock(m);
      reported.push_back(n);
    }
    changed.notify_all();
  };
  FolderCounter counter;
  counter.Start(root_ + "/sub", true, report);
  // A new count stops the running one and waits for it before it starts.
  counter.Start(root_, false, report);
  std::unique_lock<std::mutex> lock(m);
  ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60),
                               [&] { return !reported.empty() && reported.back() == 2; }));
}

TEST_F(AddFolder, ScanAddsOwnPicturesFirstThenSubFoldersKeepingTheSpelling) {
  FolderScan scan(doc_->workspace());
  scan.Start(root_, true);
  WaitFor([](const Notification& n) { return n.kind == NotificationKind::kThreadEnded; });
  scan.Wait();
  EXPECT_THAT(Paths(), ElementsAre(root_ + "/A.JPG", root_ + "/b.png", root_ + "/sub/c.jpg",
                                   root_ + "/sub/deep/d.gif"));
  EXPECT_EQ(scan.pictures_found(), 4);
  EXPECT_EQ(scan.folders_scanned(), 2);
  EXPECT_EQ(ScanProgressText(scan.folders_scanned(), scan.pictures_found()),
            "scanned 2 folders / found 4 pictures");
  EXPECT_TRUE(scan.error().empty());
  EXPECT_TRUE(doc_->workspace().flags().workspace_modified);

  // Without sub-folders only the folder's own pictures; those present already stay once.
  scan.Start(root_ + "/sub", false);
  scan.Wait();
  EXPECT_EQ(Paths().size(), 4u);
}

TEST_F(AddFolder, AbortStopsTheScanAndDropsWhatIsStillUnloaded) {
  FolderScan scan(doc_->workspace());
  // Many folders, so that the scan is still running when Abort comes.
  for (int i = 0; i < 200; ++i) {
    fs::create_directories(root_ + "/many/" + std::to_string(1000 + i));
    fs::copy_file(root_ + "/b.png", root_ + "/many/" + std::to_string(1000 + i) + "/p.png");
  }
  doc_->workspace().flags().workspace_modified = false;
  scan.Start(root_ + "/many", true);
  scan.Abort();
  scan.Wait();
  EXPECT_FALSE(scan.running());
  EXPECT_LT(scan.folders_scanned(), 200);
  EXPECT_EQ(doc_->workspace().pictures().count(), 0);  // no loader ran: all were unloaded
}

}  // namespace
}  // namespace tamo
