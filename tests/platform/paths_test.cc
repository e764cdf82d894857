/*
 * Checks how paths are split, joined and compared by extension, with slashes and backslashes both
 * taken as separators.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

namespace tamo {
namespace {

TEST(PathsTest, SplitsOnBothSeparators) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* ext;
    const char* stem;
  };
  // The extension starts at the last dot of the name: a.b.jpeg gives .jpeg and a.b, and the dot in
  // /dir.d/file does not count.
  const Case cases[] = {
      {"/a/b/c.JPG", "/a/b", "c.JPG", ".JPG", "c"},
      {"C:\\Photos\\a.b.jpeg", "C:\\Photos", "a.b.jpeg", ".jpeg", "a.b"},
      {"mixed\\dir/x", "mixed\\dir", "x", "", "x"},
      {"noext.", "", "noext.", ".", "noext"},
      {"/dir.d/file", "/dir.d", "file", "", "file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FolderPart(c.path), c.folder);
    EXPECT_EQ(FileNamePart(c.path), c.name);
    EXPECT_EQ(ExtensionOf(c.path), c.ext);
    EXPECT_EQ(StemOf(c.path), c.stem);
  }
}

TEST(PathsTest, JoinAndNormalise) {
  EXPECT_EQ(JoinPath("a", "b"), "a/b");
  EXPECT_EQ(JoinPath("a/", "/b"), "a/b");
  // An empty first part adds no slash, which would make the path absolute.
  EXPECT_EQ(JoinPath("", "b"), "b");
  EXPECT_EQ(ToForwardSlashes("C:\\x\\y"), "C:/x/y");
  EXPECT_TRUE(HasExtension("/p/IMG.JpG", ".jpg"));
  EXPECT_FALSE(HasExtension("/p/IMG.jpe", ".jpg"));
}

}  // namespace
}  // namespace tamo
