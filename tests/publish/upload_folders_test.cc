/*
 * Checks how the upload plan is built and what it would send. BuildUploadFolders pairs the output
 * folder and its subfolders with their remote paths, ListLocalFiles picks the files of one folder,
 * and CountUploadFiles totals them over the plan. The later tests work on real files in a private
 * temporary folder, which they remove at the end.
 */
#include "publish/upload_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file_io.h"

namespace tamo {
namespace {

TEST(UploadFoldersTest, LocalAndRemoteLists) {
  auto with_dir = BuildUploadFolders("/out", {"images", "thumbs"}, "a/b");
  ASSERT_EQ(with_dir.size(), 3u);
  EXPECT_EQ(with_dir[0].local, "/out/");
  EXPECT_EQ(with_dir[0].remote, "a/b/");
  EXPECT_EQ(with_dir[2].local, "/out/thumbs/");
  EXPECT_EQ(with_dir[2].remote, "a/b/thumbs/");

  // An empty remote directory stays empty instead of becoming "/", so the paths remain relative to
  // the folder the login lands in.
  auto login_folder = BuildUploadFolders("/out/", {"images"}, "");
  EXPECT_EQ(login_folder[0].local, "/out/");
  EXPECT_EQ(login_folder[0].remote, "");
  EXPECT_EQ(login_folder[1].remote, "images/");
}

TEST(UploadFoldersTest, CountsOnlyRegularFilesDirectlyInside) {
  auto tmp = MakePrivateTempFolder("tamo-upload-folders");
  ASSERT_TRUE(tmp.ok());
  namespace fs = std::filesystem;
  fs::path root = *tmp;
  fs::create_directories(root / "images" / "deeper");
  std::ofstream(root / "b.htm") << "12345";
  std::ofstream(root / "a.htm") << "1";
  std::ofstream(root / "images" / "p.jpg") << "123";
  std::ofstream(root / "images" / "deeper" / "not-sent.jpg") << "1234567";
  ASSERT_EQ(mkfifo((root / "pipe").c_str(), 0600), 0);  // would block a reader
  // An older version's build record holds every picture's metadata: never published.
  std::ofstream(root / ".tamo-build") << "[metadata]\nlist=by-line, city, camera\n";

  auto files = ListLocalFiles(root.string());
  ASSERT_TRUE(files.has_value());
  ASSERT_EQ(files->size(), 2u);
  EXPECT_EQ((*files)[0].name, "a.htm");
  EXPECT_EQ((*files)[1].size, 5u);

  auto folders = BuildUploadFolders(root.string(), {"images", "missing"}, "");
  // The sum is b.htm 5 + a.htm 1 + p.jpg 3 = 9 bytes in 3 files. The folder "missing" adds
  // nothing, and "deeper" is left out because the plan doesn't name it.
  UploadCount count = CountUploadFiles(folders);
  EXPECT_EQ(count.files, 3u);
  EXPECT_EQ(count.bytes, 9u);
  EXPECT_FALSE(ListLocalFiles((root / "missing").string()).has_value());
  fs::remove_all(root);
}

// The build's own files never go to the server; the user's dot files do.
TEST(UploadFoldersTest, LeavesOutOurOwnWorkFiles) {
  struct Case {
    const char* name;
    bool ours;
  };
  // A temporary name is a dot, a file name, a dot and six characters. The false cases each break
  // one part of that: "..Ab12Cd" has no name in the middle, and ".a.b.toolongx" ends in eight
  // characters.
  const Case cases[] = {
      {".tamo-build", true},       {".tamo-build.lock", true}, {".index.htm.Ab12Cd", true},
      {".htaccess", false},        {".index.htm", false},      {".a.b.toolongx", false},
      {"index.htm.Ab12Cd", false}, {"..Ab12Cd", false},        {"index.htm", false},
  };
  auto tmp = MakePrivateTempFolder("tamo-upload-own");
  ASSERT_TRUE(tmp.ok());
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    EXPECT_EQ(IsOwnWorkFile(c.name), c.ours) << c.name;
    std::ofstream(std::filesystem::path(*tmp) / c.name) << "x";
    if (!c.ours) expected.push_back(c.name);
  }
  // The lists are compared element by element, so this also checks that ListLocalFiles returns
  // names in byte order.
  std::sort(expected.begin(), expected.end());
  auto files = ListLocalFiles(*tmp);
  ASSERT_TRUE(files.has_value());
  std::vector<std::string> listed;
  for (const LocalFile& f : *files) listed.push_back(f.name);
  EXPECT_EQ(listed, expected);
  std::filesystem::remove_all(*tmp);
}

}  // namespace
}  // namespace tamo
