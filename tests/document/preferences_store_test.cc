/*
 * Exercises the preferences store through its reads and writes, with the file placed in a new
 * temporary folder for each test. The cases cover a first run without a file, values of several
 * kinds sharing one file, FTP data that is filtered as it is stored, damaged lines, and a path
 * that cannot be read. Two tests bypass the store, one searching the raw file and one appending
 * lines to it, so they also depend on its text form of one line per value: name, type word, value.
 */
#include "document/preferences_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/file_io.h"

namespace tamo {
namespace {

class PreferencesStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto dir = MakePrivateTempFolder("tamo-prefs-");
    ASSERT_TRUE(dir.ok());
    dir_ = *dir;
    // The folder does not exist yet: the first write makes it.
    store_ = PreferencesStore(dir_ + "/config/tamo/registry");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string dir_;
  // Placeholder so that the fixture can be constructed; SetUp assigns the real store once the
  // folder name is known.
  PreferencesStore store_{""};
};

TEST_F(PreferencesStoreTest, FirstRunReadsNothingAndLeavesTheDefaults) {
  EXPECT_FALSE(store_.ReadPreferences().ok());
  EXPECT_FALSE(store_.ReadLastWorkspace().ok());
  EXPECT_EQ(store_.ReadTipState(), kTipAddPictures);
  for (const std::string& slot : store_.ReadRecentWorkspaces()) EXPECT_EQ(slot, "");
  EXPECT_FALSE(store_.ReadFtpData().ok());
  // Reading must not create the file as a side effect.
  EXPECT_FALSE(std::filesystem::exists(store_.path()));
}

TEST_F(PreferencesStoreTest, ValuesSurviveEachOtherAndTheFileIsPrivate) {
  Preferences prefs = FactoryPreferences();
  prefs.overwrite_mode = kOverwriteNever;
  prefs.startup_bits = kOpenLastWorkspace | kNoStyleDialogOnStartup;
  ASSERT_TRUE(store_.WritePreferences(prefs).ok());
  // Any bytes but NUL in a path, newlines and percent signs included.
  const std::string odd = "/home/u/100% new\nline\t\xC3\xA9.gw";
  ASSERT_TRUE(store_.WriteLastWorkspace(odd).ok());
  ASSERT_TRUE(store_.WriteRecentWorkspaces({"/a.gw", "", "/c.gw", odd}).ok());
  // Written twice on purpose: the later value has to replace the earlier one, so the read below
  // expects kTipBuild.
  ASSERT_TRUE(store_.WriteTipState(kNoTips).ok());
  ASSERT_TRUE(store_.WriteTipState(kTipBuild).ok());

  auto read = store_.ReadPreferences();
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->overwrite_mode, kOverwriteNever);
  EXPECT_EQ(read->startup_bits, kOpenLastWorkspace | kNoStyleDialogOnStartup);
  // Not set by this test, so the 1 is the factory value carried through the file.
  EXPECT_EQ(read->clear_output, 1);
  auto last = store_.ReadLastWorkspace();
  ASSERT_TRUE(last.ok());
  EXPECT_EQ(*last, odd);
  EXPECT_EQ(store_.ReadRecentWorkspaces(), (RecentWorkspaces{"/a.gw", "", "/c.gw", odd}));
  EXPECT_EQ(store_.ReadTipState(), kTipBuild);

  struct stat st {};
  ASSERT_EQ(stat(store_.path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(PreferencesStoreTest, FtpDataLosesItsRemoteDirectoryAndNeverKeepsThePassword) {
  // The zero fill terminates the texts copied in without their NUL; the comparisons of 16 and 5
  // bytes below include that terminator.
  std::vector<uint8_t> record(kFtpDataSize, 0);
  std::memcpy(record.data(), "ftp.example.org", 15);
  std::memcpy(record.data() + kFtpRemoteDirectoryOffset, "gallery/2024", 12);
  std::memcpy(record.data() + 640, "anna", 4);
  std::memcpy(record.data() + kFtpPasswordOffset, "secret", 6);
  record[896] = 21;
  record[900] = 2 | 8;  // remember password, passive
  ASSERT_TRUE(store_.WriteFtpData(record).ok());

  auto file = ReadWholeFile(store_.path());
  ASSERT_TRUE(file.ok());
  std::string text(file->begin(), file->end());
  // Binary values are stored as hexadecimal digits, so a search for the plain word would pass even
  // if the password had been written.
  EXPECT_EQ(text.find("736563726574"), std::string::npos);  // "secret" in hexadecimal

  auto read = store_.ReadFtpData();
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read->size(), kFtpDataSize);
  EXPECT_EQ(std::memcmp(read->data(), "ftp.example.org", 16), 0);
  EXPECT_EQ((*read)[kFtpRemoteDirectoryOffset], 0);
  EXPECT_EQ(std::memcmp(read->data() + 640, "anna", 5), 0);
  for (size_t i = 0; i < kFtpPasswordSize; ++i) EXPECT_EQ((*read)[kFtpPasswordOffset + i], 0);
  EXPECT_EQ((*read)[896], 21);
  // The flags come back whole: the remember-password bit stays set although the password bytes are
  // zero.
  EXPECT_EQ((*read)[900], 2 | 8);

  EXPECT_FALSE(store_.WriteFtpData(std::vector<uint8_t>(903)).ok());
}

TEST_F(PreferencesStoreTest, DamagedOrForeignValuesFailOneByOne) {
  // This write creates the folder, which the stream below would not do, and leaves one good line
  // that must outlive the bad ones.
  ASSERT_TRUE(store_.WriteTipState(0).ok());
  {
    std::ofstream out(store_.path(), std::ios::app | std::ios::binary);
    out << "Preferences binary 0102zz\n"                              // not hexadecimal
        << "LastWorkspace number 5\n"                                 // wrong type
        << "RecentWorkspace1 text bad%2\n"                            // cut escape
        << "RecentWorkspace2 text nul%00byte\n"                       // a NUL in a text
        << "RecentWorkspace3 text " << std::string(300, 'p') << "\n"  // larger than 260
        << "FTPData binary 00\n"                                      // wrong size
        << "garbage\n"
        << "RecentWorkspace4 text /ok.gw";  // last line without its newline
  }
  EXPECT_FALSE(store_.ReadPreferences().ok());
  EXPECT_FALSE(store_.ReadLastWorkspace().ok());
  EXPECT_FALSE(store_.ReadFtpData().ok());
  // Slots 1 to 4 are indices 0 to 3; a slot that cannot be decoded reads as empty without
  // affecting its neighbours.
  EXPECT_EQ(store_.ReadRecentWorkspaces(), (RecentWorkspaces{"", "", "", "/ok.gw"}));
  EXPECT_EQ(store_.ReadTipState(), 0);
  // Writing keeps what could be read.
  ASSERT_TRUE(store_.WriteLastWorkspace("/w.gw").ok());
  EXPECT_EQ(store_.ReadTipState(), 0);
  EXPECT_EQ(store_.ReadRecentWorkspaces()[3], "/ok.gw");
  // 260 letters are already too long, and the refused write leaves the earlier value in place.
  EXPECT_FALSE(store_.WriteLastWorkspace(std::string(260, 'x')).ok());
  EXPECT_EQ(*store_.ReadLastWorkspace(), "/w.gw");
}

TEST_F(PreferencesStoreTest, AStoreThatCannotBeReadIsNotOverwritten) {
  ASSERT_TRUE(store_.WriteTipState(1).ok());
  std::filesystem::remove(store_.path());
  std::filesystem::create_directory(store_.path());  // in the way, unreadable as a file
  // A missing file counts as a first run and may be created, but a path that exists and cannot be
  // read must fail the write, or the values in it would be lost.
  EXPECT_FALSE(store_.WriteTipState(0).ok());
  EXPECT_EQ(store_.ReadTipState(), kTipAddPictures);
  EXPECT_TRUE(std::filesystem::is_directory(store_.path()));
}

}  // namespace
}  // namespace tamo
