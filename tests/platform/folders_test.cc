#include "platform/folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace tamo {
namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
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

TEST(FoldersTest, InstallationFolderBesideProgram) {
  ScopedEnv inst("TAMO_DATA_DIR", nullptr);
  std::string f = InstallationFolder();
  EXPECT_TRUE(f.ends_with("/share/tamo")) << f;
}

}  // namespace
}  // namespace tamo
