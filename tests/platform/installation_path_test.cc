/*
 * Checks how a path below a base folder is stored with a star in place of the base, and how it is
 * expanded again. One test goes there and back under the same base; the other starts from stored
 * text, some of it with backslashes, and expands it under a given base.
 */
#include "platform/installation_path.h"

#include <gtest/gtest.h>

namespace tamo {
namespace {

TEST(InstallationPathTest, StoresPathsBelowTheBaseWithAStar) {
  struct Case {
    const char* path;
    const char* base;
    const char* stored;
  };
  // The star stands for the base without a closing slash, so the separator stays in the stored
  // text. For the base / the slash is the base itself, which gives *x.gif.
  const Case cases[] = {
      {"/opt/tamo/templates/t_item.htm", "/opt/tamo", "*/templates/t_item.htm"},
      {"/opt/tamo/templates/t_item.htm", "/opt/tamo/", "*/templates/t_item.htm"},
      {"/opt/tamo/Navigation/Blue/next.gif", "/opt/tamo/Navigation", "*/Blue/next.gif"},
      {"/opt/tamo", "/opt/tamo", "*"},
      // Exact on this platform: another letter case is another folder.
      {"/OPT/tamo/templates/t_item.htm", "/opt/tamo", "/OPT/tamo/templates/t_item.htm"},
      // Only whole folder names match.
      {"/opt/tamo2/t.htm", "/opt/tamo", "/opt/tamo2/t.htm"},
      {"/home/u/bg.jpg", "/opt/tamo", "/home/u/bg.jpg"},
      {"", "/opt/tamo", ""},
      {"/opt/tamo/x", "", "/opt/tamo/x"},
      {"/x.gif", "/", "*x.gif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " | " + c.base);
    std::string stored = ToInstallationForm(c.path, c.base);
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(FromInstallationForm(stored, c.base), c.path);
  }
}

TEST(InstallationPathTest, LoadingExpandsUnderTheLoadingBase) {
  struct Case {
    const char* stored;
    const char* base;
    const char* path;
  };
  // Just a leading star is special. Backslashes are turned round after it, while a path without
  // one comes back unchanged, even with a star inside a name.
  const Case cases[] = {
      {"*/templates/t_index.htm", "/usr/share/tamo", "/usr/share/tamo/templates/t_index.htm"},
      {"*/templates/t_index.htm", "/usr/share/tamo/", "/usr/share/tamo/templates/t_index.htm"},
      // Written on Windows.
      {"*\\templates\\t_item.htm", "/usr/share/tamo", "/usr/share/tamo/templates/t_item.htm"},
      {"*\\Blue\\first.gif", "/i/Navigation", "/i/Navigation/Blue/first.gif"},
      {"C:\\Photos\\bg.jpg", "/i", "C:\\Photos\\bg.jpg"},
      {"/home/u/a*b.jpg", "/i", "/home/u/a*b.jpg"},
      {"", "/i", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(FromInstallationForm(c.stored, c.base), c.path);
  }
}

}  // namespace
}  // namespace tamo
