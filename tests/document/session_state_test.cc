/*
 * Checks how session state passes between memory and the preferences store: read at startup,
 * written at exit, and the user's preferences saved before a load and put back after it. The
 * stores are real files in temporary folders, so a later read sees just what was written. The
 * recent list is tested in memory alone, as four slots with the newest first.
 */
#include "document/session_state.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_io.h"

namespace tamo {
namespace {

TEST(SessionStateTest, FirstRunThenARunThatRemembers) {
  auto dir = MakePrivateTempFolder("tamo-session-");
  ASSERT_TRUE(dir.ok());
  PreferencesStore store(*dir + "/tamo/registry");

  SessionState first = ReadSessionAtStartup(store);
  EXPECT_EQ(first.tip_state, kTipAddPictures);
  EXPECT_EQ(first.preferences.startup_bits & kOpenLastWorkspace, 0);
  EXPECT_EQ(first.recent, RecentWorkspaces{});

  first.preferences.autopreview = 0;
  first.tip_state = kNoTips;
  MoveToFrontOfRecent(&first.recent, "/w/a.gw");
  ASSERT_TRUE(WriteSessionAtExit(store, first).ok());

  SessionState second = ReadSessionAtStartup(store);
  EXPECT_EQ(second.preferences.autopreview, 0);
  EXPECT_EQ(second.tip_state, kNoTips);
  EXPECT_EQ(second.recent, (RecentWorkspaces{"/w/a.gw", "", "", ""}));
  std::filesystem::remove_all(*dir);
}

TEST(SessionStateTest, TheUsersPreferencesWinOverTheLoadedFile) {
  auto dir = MakePrivateTempFolder("tamo-session-");
  ASSERT_TRUE(dir.ok());
  PreferencesStore store(*dir + "/registry");
  Preferences mine = FactoryPreferences();
  mine.overwrite_mode = kOverwriteAsk;
  ASSERT_TRUE(SavePreferencesBeforeLoad(store, mine).ok());
  Preferences from_file = FactoryPreferences();
  from_file.overwrite_mode = kOverwriteNever;
  from_file.clear_output = 0;
  RestorePreferencesAfterLoad(store, &from_file);
  EXPECT_EQ(from_file.overwrite_mode, kOverwriteAsk);
  // The whole record is restored, not only the setting that the user had changed.
  EXPECT_EQ(from_file.clear_output, 1);

  // Nothing was ever saved at this path, so the restore has to leave the preferences as they are.
  PreferencesStore missing(*dir + "/none/registry");
  Preferences kept = mine;
  RestorePreferencesAfterLoad(missing, &kept);
  EXPECT_EQ(kept.overwrite_mode, kOverwriteAsk);
  std::filesystem::remove_all(*dir);
}

TEST(SessionStateTest, RecentListOrder) {
  RecentWorkspaces recent;
  // Five paths go into four slots, so the oldest, "/1.gw", drops out.
  for (const char* p : {"/1.gw", "/2.gw", "/3.gw", "/4.gw", "/5.gw"})
    MoveToFrontOfRecent(&recent, p);
  EXPECT_EQ(recent, (RecentWorkspaces{"/5.gw", "/4.gw", "/3.gw", "/2.gw"}));
  MoveToFrontOfRecent(&recent, "/3.gw");  // the third moves up, the first two move down
  EXPECT_EQ(recent, (RecentWorkspaces{"/3.gw", "/5.gw", "/4.gw", "/2.gw"}));
  MoveToFrontOfRecent(&recent, "/3.gw");
  EXPECT_EQ(recent, (RecentWorkspaces{"/3.gw", "/5.gw", "/4.gw", "/2.gw"}));
  // Names are compared with case, so this counts as new and pushes "/2.gw" off the end.
  MoveToFrontOfRecent(&recent, "/2.GW");  // another file on this file system
  EXPECT_EQ(recent, (RecentWorkspaces{"/2.GW", "/3.gw", "/5.gw", "/4.gw"}));
  // The menu may hand over a view of an entry itself.
  MoveToFrontOfRecent(&recent, recent[3]);
  // Shifting the entries before taking a copy of the argument would change the text being
  // inserted.
  EXPECT_EQ(recent, (RecentWorkspaces{"/4.gw", "/2.GW", "/3.gw", "/5.gw"}));
}

}  // namespace
}  // namespace tamo
