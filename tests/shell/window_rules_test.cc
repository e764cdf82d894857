// The main window's rules: title text, recent-workspace menu, ask to save, Gallery commands.

#include "shell/window_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "document/session_state.h"

namespace tamo {
namespace {

// The name in brackets is the path without its folder and last extension, so "Harbour.2024.gw"
// keeps "Harbour.2024", and both slash styles separate folders. The loaded/total form depends on
// first_load alone: 1 of 1 still reads "1/1" while it is true, and 0 of 3 reads "3" once it is
// false.
TEST(WindowTitle, NamesTheWorkspaceAndCountsPictures) {
  struct Case {
    const char* path;
    int loaded, count;
    bool first_load;
    const char* title;
  } cases[] = {
      {"", 5, 12, true, "Tamo - [Untitled] - 5/12 pics"},
      {"", 12, 12, false, "Tamo - [Untitled] - 12 pics"},
      {"/home/me/trips/Harbour.2024.gw", 0, 3, false, "Tamo - [Harbour.2024] - 3 pics"},
      {"/home/me/My Trip.gw", 1, 1, true, "Tamo - [My Trip] - 1/1 pics"},
      {"C:\\old\\trip.gw", 0, 0, false, "Tamo - [trip] - 0 pics"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowTitle(c.path, c.loaded, c.count, c.first_load), c.title) << c.path;
  }
}

TEST(RecentMenu, FollowsTheListOrderAsWorkspacesAreOpened) {
  RecentWorkspaces recent{};
  EXPECT_FALSE(RecentMenuEnabled(recent));
  EXPECT_TRUE(RecentMenuItems(recent).empty());
  for (const char* p : {"/w/a.gw", "/w/b.gw", "/w/c.gw", "/w/d.gw", "/w/e.gw"}) {
    // Each call puts its path in front, so the list ends up in reverse order of opening and
    // "/w/a.gw" falls off the end of the four slots.
    MoveToFrontOfRecent(&recent, p);
  }
  // A fifth workspace dropped the oldest.
  EXPECT_EQ(recent, (RecentWorkspaces{"/w/e.gw", "/w/d.gw", "/w/c.gw", "/w/b.gw"}));
  // Opening the third entry moves it to the top and shifts the first two down.
  std::vector<RecentMenuItem> items = RecentMenuItems(recent);
  // The list is e, d, c, b here, so items[2] is "/w/c.gw" and the result is c, e, d, b. The path
  // is already listed, so it moves instead of being added and nothing drops out.
  MoveToFrontOfRecent(&recent, items[2].path);
  items = RecentMenuItems(recent);
  ASSERT_EQ(items.size(), 4u);
  const char* texts[] = {"c", "e", "d", "b"};
  for (int i = 0; i < 4; ++i) {
    // Commands follow the slot, 40053 for the first up to 40056 for the fourth.
    EXPECT_EQ(items[i].command, 40053 + i);
    EXPECT_EQ(items[i].text, texts[i]);
  }
  EXPECT_TRUE(RecentMenuEnabled(recent));
  // Empty slots are left out, the numbering keeps the slot.
  recent = {"/w/a.gw", "", "/w/b.gw", ""};
  items = RecentMenuItems(recent);
  ASSERT_EQ(items.size(), 2u);
  // "/w/b.gw" is the second item but sits in slot 2, so its command is 40053 + 2 = 40055.
  // Numbering by item position would give 40054 and point at the empty slot.
  EXPECT_EQ(items[1].command, 40055);
}

// Every check starts again from `same`, so exactly one field differs each time and each is shown
// to be enough by itself.
TEST(AskToSave, AnyDifferenceAsksAndTheAnswerDecides) {
  ModifiedState same{"Trip", "Trip", "/out/", "/out/"};
  EXPECT_FALSE(NeedsAskToSave(same));
  ModifiedState s = same;
  s.title_text = "Trip 2";
  EXPECT_TRUE(NeedsAskToSave(s));
  s = same;
  s.output_box = "/other/";
  EXPECT_TRUE(NeedsAskToSave(s));
  s = same;
  s.workspace_modified = true;
  EXPECT_TRUE(NeedsAskToSave(s));
  s = same;
  s.settings_modified = true;
  EXPECT_TRUE(NeedsAskToSave(s));
  s = same;
  s.records_differ = true;
  EXPECT_TRUE(NeedsAskToSave(s));

  // The second argument is shown to matter for kYes, where it picks between saving directly and
  // going through save-as.
  EXPECT_EQ(AfterAskToSave(SaveAnswer::kCancel, true), AfterAsk::kAbandon);
  EXPECT_EQ(AfterAskToSave(SaveAnswer::kNo, false), AfterAsk::kGoOn);
  EXPECT_EQ(AfterAskToSave(SaveAnswer::kYes, true), AfterAsk::kSaveThenGoOn);
  EXPECT_EQ(AfterAskToSave(SaveAnswer::kYes, false), AfterAsk::kSaveAsThenGoOn);
}

// The build command needs at least one picture and stays on while a start is merely requested,
// whereas the button goes off for that moment. Once building, the button is the one control left
// on: the last-gallery and stop-loading commands are off even though `last` and `loading` are both
// true in that row.
TEST(GalleryCommands, FollowPicturesAndBuildState) {
  struct Case {
    const char* name;
    int count;
    BuildState state;
    bool last, loading;
    bool build, show_last, stop_loading, button, others;
  } cases[] = {
      {"empty list", 0, BuildState::kIdle, false, false, false, false, false, false, true},
      {"one picture", 1, BuildState::kIdle, false, true, true, false, true, true, true},
      {"after a full build", 3, BuildState::kIdle, true, false, true, true, false, true, true},
      {"start requested", 3, BuildState::kStartRequested, true, false, true, true, false, false,
       true},
      {"building", 3, BuildState::kBuilding, true, true, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GalleryCommands g = GalleryCommandState(c.count, c.state, c.last, c.loading);
    EXPECT_EQ(g.build, c.build);
    EXPECT_EQ(g.show_last_gallery, c.show_last);
    EXPECT_EQ(g.stop_loading, c.stop_loading);
    EXPECT_EQ(g.build_button, c.button);
    EXPECT_EQ(g.other_controls, c.others);
  }
}

}  // namespace
}  // namespace tamo
