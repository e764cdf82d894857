/*
 * Checks how presets are named, listed and deleted across a user folder and an installation
 * folder, both inside a temporary directory made anew for each test. Files hold one small
 * serialized preset or a damaged copy of it, and the tests compare the names, paths and bytes that
 * come back. Only the installation folder exists at the start, so the first save also has to
 * create the user folder.
 */
#include "imaging/presets/preset_store.h"

#include <gtest/gtest.h>

#include "../buttons/test_files.h"
#include "imaging/presets/preset_format.h"

namespace tamo {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

class PresetStoreTest : public ::testing::Test {
 protected:
  PresetStoreTest() {
    folders_.user = (dir_.path() / "user").string();
    folders_.installation = (dir_.path() / "install").string();
    fs::create_directories(folders_.installation);
    EffectSettings s = DefaultEffectSettings();
    s.rollover = 0;
    // The four bytes are a JPEG start marker followed at once by an end marker. That is enough
    // here, as no test decodes the picture.
    preset_ = SerializePreset(s, std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xD9}, {});
  }
  // Keeps the order ListPresets returns, so comparing with a literal list checks the sorting too.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const PresetEntry& e : ListPresets(folders_)) out.push_back(e.name);
    return out;
  }
  TempFolder dir_;
  PresetFolders folders_;
  std::vector<uint8_t> preset_;
};

TEST_F(PresetStoreTest, SavingTheSameNameCountsUp) {
  std::vector<std::string> saved;
  for (int i = 0; i < 3; ++i) {
    Result<std::string> path = WritePresetFile(folders_, "Custom", preset_);
    ASSERT_TRUE(path.ok()) << path.error().message;
    saved.push_back(fs::path(*path).filename().string());
  }
  EXPECT_EQ(saved, (std::vector<std::string>{"Custom.ge", "Custom[2].ge", "Custom[3].ge"}));
  EXPECT_EQ(ReadBytes(fs::path(folders_.user) / "Custom[3].ge"), preset_);

  // A name the installation uses is taken too: the user's copy must not hide it.
  WriteBytes(fs::path(folders_.installation) / "+Sepia.ge", preset_);
  EXPECT_EQ(fs::path(*UniquePresetPath(folders_, "+Sepia")).filename(), "+Sepia[2].ge");

  // A name becomes part of a file name, so an empty one or one with a separator is refused. The
  // backslash counts as a separator on every platform.
  for (const char* bad : {"", "a/b", "../up", "a\\b"}) {
    EXPECT_FALSE(UniquePresetPath(folders_, bad).ok()) << bad;
  }
}

TEST_F(PresetStoreTest, ListingKeepsValidPresetFilesOnly) {
  fs::create_directories(folders_.user);
  fs::path inst = folders_.installation, user = folders_.user;
  WriteBytes(inst / "+Soft shadow.ge", preset_);
  WriteBytes(inst / "beta.GE", preset_);  // extension in another case
  std::vector<uint8_t> old = preset_;
  old[9] = '.';
  WriteBytes(inst / "Old.ge", old);
  std::vector<uint8_t> foreign = preset_;
  // Damage in the header must keep the file out of the list although its extension fits.
  foreign[4] = 'X';
  WriteBytes(inst / "foreign.ge", foreign);
  WriteBytes(inst / "short.ge", std::vector<uint8_t>(preset_.begin(), preset_.begin() + 9));
  WriteBytes(inst / "notes.txt", preset_);
  fs::create_directories(inst / "folder.ge");
  WriteBytes(user / "Alpha.ge", preset_);
  WriteBytes(user / "Old.ge", preset_);  // hides the installation's

  // The order ignores case: by plain byte values "beta" would come after "Old".
  EXPECT_EQ(Names(), (std::vector<std::string>{"+Soft shadow", "Alpha", "beta", "Old"}));
  for (const PresetEntry& e : ListPresets(folders_)) {
    if (e.name == "Old") {
      EXPECT_EQ(e.path, (user / "Old.ge").string());
    }
  }
}

TEST_F(PresetStoreTest, DeletingSparesPlusNamesAndInstallationFiles) {
  WriteBytes(fs::path(folders_.installation) / "+Frame.ge", preset_);
  // Has no plus sign, so refusing to delete it must come from where the file lies.
  WriteBytes(fs::path(folders_.installation) / "Shipped.ge", preset_);
  ASSERT_TRUE(WritePresetFile(folders_, "Mine", preset_).ok());
  ASSERT_TRUE(WritePresetFile(folders_, "+Mine", preset_).ok());

  EXPECT_FALSE(CanDeletePreset("+Frame"));
  EXPECT_TRUE(CanDeletePreset("Mine"));
  EXPECT_FALSE(DeletePreset(folders_, "+Frame").ok());
  EXPECT_FALSE(DeletePreset(folders_, "+Mine").ok());  // the rule is the name's, wherever it is
  EXPECT_FALSE(DeletePreset(folders_, "Shipped").ok());
  // Joined to the user folder, this name would reach the installation's file.
  EXPECT_FALSE(DeletePreset(folders_, "../install/Shipped").ok());
  EXPECT_TRUE(DeletePreset(folders_, "Mine").ok());
  // The refused deletions left their files in place; only "Mine" is gone.
  EXPECT_EQ(Names(), (std::vector<std::string>{"+Frame", "+Mine", "Shipped"}));
}

}  // namespace
}  // namespace tamo
