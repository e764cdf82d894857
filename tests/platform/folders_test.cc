/*
 * Checks how the data, config, pictures and output folders follow from environment variables and
 * from user-dirs.dirs. The environment belongs to the whole process, so the tests change it
 * through a scoped object that puts the old value back. The objects are destroyed in reverse
 * order, so a nested setting gives way to the outer one.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_io.h"

namespace tamo {
namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // A null value unsets the variable. The old value is copied, as the pointer from getenv may not
  // survive the setenv that follows.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old, had_ = true;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::string old_;
  // Tells a variable that was unset from one that was empty; old_ is empty in both cases.
  bool had_ = false;
};

TEST(FoldersTest, XdgAndOverrides) {
  ScopedEnv home("HOME", "/home/u");
  {
    ScopedEnv d("XDG_DATA_HOME", nullptr), c("XDG_CONFIG_HOME", nullptr),
        p("XDG_PICTURES_DIR", nullptr);
    EXPECT_EQ(UserDataFolder(), "/home/u/.local/share/tamo");
    EXPECT_EQ(ConfigFolder(), "/home/u/.config/tamo");
    EXPECT_EQ(DefaultOutputFolder(), "/home/u/Pictures/Tamo/output");
  }
  {
    ScopedEnv d("XDG_DATA_HOME", "/x/data"), c("XDG_CONFIG_HOME", "/x/cfg"),
        p("XDG_PICTURES_DIR", "/x/pics");
    EXPECT_EQ(UserDataFolder(), "/x/data/tamo");
    EXPECT_EQ(ConfigFolder(), "/x/cfg/tamo");
    EXPECT_EQ(DefaultOutputFolder(), "/x/pics/Tamo/output");
  }
  ScopedEnv inst("TAMO_DATA_DIR", "/opt/tamo-data");
  EXPECT_EQ(InstallationFolder(), "/opt/tamo-data");
}

TEST(FoldersTest, PicturesFolderFromUserDirs) {
  Result<std::string> home = MakePrivateTempFolder("folders-test-");
  ASSERT_TRUE(home.ok());
  ScopedEnv h("HOME", home.value().c_str()), c("XDG_CONFIG_HOME", nullptr),
      p("XDG_PICTURES_DIR", nullptr);
  const std::string dirs = home.value() + "/.config/user-dirs.dirs";
  ASSERT_EQ(mkdir((home.value() + "/.config").c_str(), 0700), 0);
  struct Case {
    const char* file;
    std::string pictures;
  };
  // A relative entry, or none at all, falls back to Pictures below HOME, and $HOME is expanded in
  // the text.
  const Case cases[] = {
      {"", home.value() + "/Pictures"},
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       home.value() + "/Bilder"},
      {"XDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos"},
      {"XDG_PICTURES_DIR=\"relative/not/allowed\"\n", home.value() + "/Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME\"", home.value()},
  };
  for (const Case& k : cases) {
    // Closed at the end of the statement, so the lines are on disk before PicturesFolder reads
    // them; a result kept from an earlier case would fail here.
    std::ofstream(dirs) << k.file;
    EXPECT_EQ(PicturesFolder(), k.pictures) << k.file;
    EXPECT_EQ(DefaultOutputFolder(), k.pictures + "/Tamo/output") << k.file;
  }
  // The environment wins over the file.
  ScopedEnv env("XDG_PICTURES_DIR", "/x/pics");
  EXPECT_EQ(PicturesFolder(), "/x/pics");
  EXPECT_EQ(GalleryOutputFolder("Trip 2026"), "/x/pics/Tamo/Trip 2026");
  // A slash can't split the name into two folders, and a name of two dots can't climb out of Tamo.
  EXPECT_EQ(GalleryOutputFolder("a/b"), "/x/pics/Tamo/a_b");
  EXPECT_EQ(GalleryOutputFolder(".."), "/x/pics/Tamo/output");
  std::filesystem::remove_all(home.value());
}

TEST(FoldersTest, InstallationFolderBesideProgram) {
  ScopedEnv inst("TAMO_DATA_DIR", nullptr);
  std::string f = InstallationFolder();
  EXPECT_TRUE(f.ends_with("/share/tamo")) << f;
}

}  // namespace
}  // namespace tamo
