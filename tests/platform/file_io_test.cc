/*
 * Checks writing, reading and comparing whole files against a real temporary folder. Each test
 * that writes makes a private folder of its own and removes it at the end, so the tests share no
 * files. The writes are checked for their content and mode, and for what stays on disk when they
 * fail.
 */
#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace tamo {
namespace {

TEST(FileIoTest, AtomicWriteReplacesAndKeepsMode) {
  Result<std::string> dir = MakePrivateTempFolder("tamo-test-");
  ASSERT_TRUE(dir.ok()) << dir.error().message;
  struct stat st {};
  ASSERT_EQ(stat(dir->c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  std::string path = *dir + "/f.txt";
  ASSERT_TRUE(WriteFileAtomic(path, "first").ok());
  // The second write names a mode, and the file that takes the place of the first has to carry it.
  ASSERT_TRUE(WriteFileAtomic(path, "second", 0600).ok());
  Result<std::vector<uint8_t>> data = ReadWholeFile(path);
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(std::string(data->begin(), data->end()), "second");
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // No temporary file is left beside the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(*dir), {}), 1);
  std::filesystem::remove_all(*dir);
}

TEST(FileIoTest, FailedWriteLeavesOldFile) {
  Result<std::string> dir = MakePrivateTempFolder("tamo-test-");
  ASSERT_TRUE(dir.ok());
  std::string path = *dir + "/f.txt";
  ASSERT_TRUE(WriteFileAtomic(path, "keep me").ok());
  chmod(dir->c_str(), 0500);  // no new files in the folder
  Status s = WriteFileAtomic(path, "lost");
  // Restored before any check, since a failed ASSERT returns at once and remove_all needs write
  // access to the folder.
  chmod(dir->c_str(), 0700);
  // Root passes over permission bits, so the write can succeed there and proves nothing.
  if (geteuid() != 0) {
    EXPECT_FALSE(s.ok());
    Result<std::vector<uint8_t>> data = ReadWholeFile(path);
    ASSERT_TRUE(data.ok());
    EXPECT_EQ(std::string(data->begin(), data->end()), "keep me");
  }
  std::filesystem::remove_all(*dir);
}

TEST(FileIoTest, ReadErrorsNameThePath) {
  Result<std::vector<uint8_t>> r = ReadWholeFile("/nonexistent/tamo/x");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().message.find("/nonexistent/tamo/x"), std::string::npos);
}

TEST(FileIoTest, FileHoldsOnlyTheSameBytes) {
  Result<std::string> dir = MakePrivateTempFolder("tamo-test-");
  ASSERT_TRUE(dir.ok());
  const std::string path = *dir + "/page.htm";
  const std::string big(40000, 'x');  // longer than one read
  ASSERT_TRUE(WriteFileAtomic(path, big).ok());
  EXPECT_TRUE(FileHolds(path, big));
  std::string last = big;
  last.back() = 'y';
  EXPECT_FALSE(FileHolds(path, last));             // same size, other bytes
  EXPECT_FALSE(FileHolds(path, big + "x"));        // longer
  EXPECT_FALSE(FileHolds(path, big.substr(1)));    // shorter
  EXPECT_FALSE(FileHolds(*dir + "/missing", ""));  // no file
  EXPECT_FALSE(FileHolds(*dir, ""));               // a folder
  // An empty file equals empty content, unlike the missing path and the folder above.
  ASSERT_TRUE(WriteFileAtomic(path, "").ok());
  EXPECT_TRUE(FileHolds(path, ""));
  std::filesystem::remove_all(*dir);
}

}  // namespace
}  // namespace tamo
