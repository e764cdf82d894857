/*
 * Drives a picture list with a real notification sink, change flags and loader events, and checks
 * its contents, the notes it posts and the wake-ups it gives. No loader runs here: tests set the
 * entries' flags by hand in its place and poll the events with a zero wait, which also consumes
 * the work or redraw wake-up it returns. Since notes pile up in the sink, set-up notes are drained
 * before the step under test where their positions matter.
 */
#include "document/picture_list.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tamo {
namespace {

class PictureListTest : public ::testing::Test {
 protected:
  // Reading consumes the notes, so each call returns only those posted since the last one, oldest
  // first.
  std::vector<Notification> Drain() {
    std::vector<Notification> out;
    while (auto n = sink_.TryPop()) out.push_back(*n);
    return out;
  }
  std::vector<std::string> Paths() {
    std::vector<std::string> out;
    for (int i = 0; i < list_.count(); ++i) out.push_back(list_.At(i).source_path);
    return out;
  }
  // The final Drain discards the notes of the five adds, so a test's first note comes from its own
  // action. A failed ASSERT leaves only this helper, not the calling test.
  void AddFive() {
    for (const char* p : {"/p/0.jpg", "/p/1.jpg", "/p/2.jpg", "/p/3.jpg", "/p/4.jpg"}) {
      ASSERT_EQ(list_.AddPictureByUser(p), kPictureAdded);
    }
    Drain();
  }

  // The list is given pointers to the sink and the flags, so both must be declared before it: they
  // are then built first and destroyed last.
  NotificationSink sink_;
  ChangeFlags flags_;
  PictureList list_{&sink_, &flags_};
};

TEST_F(PictureListTest, UserAddsSkipExactDuplicatesWorkspaceAddsDoNot) {
  list_.SetSortState({kSortName, false});
  EXPECT_EQ(list_.AddPictureByUser("/a/x.jpg"), kPictureAdded);
  EXPECT_EQ(list_.AddPictureByUser("/A/X.JPG"), kPictureAdded);  // another file here
  // The exact duplicate also reports kPictureAdded, yet the count stays at 2.
  EXPECT_EQ(list_.AddPictureByUser("/a/x.jpg"), kPictureAdded);
  EXPECT_EQ(list_.count(), 2);
  // Adding a picture drops the sort key, because the list is no longer in that order, but the
  // direction is kept.
  EXPECT_EQ(list_.sort_state().key, kSortNone);
  EXPECT_EQ(list_.sort_state().forward, false);
  EXPECT_EQ(list_.events().WaitFor(std::chrono::milliseconds(0)), LoaderWake::kWork);

  WorkspacePicture pic;
  pic.path = "/a/x.jpg";
  pic.short_caption = "short";
  pic.rotation = 7;
  pic.custom_texts[19] = "last";
  EXPECT_EQ(list_.AddPictureFromWorkspace(pic), kPictureAdded);
  EXPECT_EQ(list_.count(), 3);

  // This is a reference into the list, so the preview that EnsurePreview makes below is seen
  // through it.
  const PictureEntry& user = list_.At(0);
  EXPECT_EQ(user.flags, NeedsLoad | DropIfMissing);
  EXPECT_EQ(user.preview_width, 240);
  EXPECT_EQ(user.preview_height, 160);
  EXPECT_TRUE(user.preview.empty());  // made when the loader first draws it
  ASSERT_TRUE(EnsurePreview(list_.At(0)));
  ASSERT_EQ(user.preview.width(), 240);
  // The last pixel of the 240 by 160 preview shows that the grey fill reaches the end.
  EXPECT_EQ(user.preview.At(239, 159), 0x80808080u);
  const PictureEntry& ws = list_.At(2);
  EXPECT_EQ(ws.flags, NeedsLoad);
  EXPECT_EQ(ws.short_caption, "short");
  EXPECT_EQ(ws.long_caption, "");
  // The stored 7 becomes 3, its remainder modulo 4, and only as a request: the rotation shown is
  // still 0.
  EXPECT_EQ(ws.rotation_requested, 3);
  EXPECT_EQ(ws.rotation_shown, 0);
  EXPECT_EQ(ws.custom_texts[19], "last");

  auto notes = Drain();
  std::vector<int64_t> counts;
  for (const auto& n : notes) {
    if (n.kind == NotificationKind::kPictureCountChanged) counts.push_back(n.value1);
  }
  // Four adds give three count notes, since the skipped duplicate posts none.
  EXPECT_EQ(counts, (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(PictureListTest, WorkspaceAddsWakeTheLoaderOnlyWithTheLastCall) {
  WorkspacePicture pic;
  pic.path = "/w/a.jpg";
  ASSERT_EQ(list_.AddPictureFromWorkspace(pic), kPictureAdded);
  EXPECT_EQ(list_.events().WaitFor(std::chrono::milliseconds(0)), LoaderWake::kTimeout);
  // The call without a picture ends the series: it adds nothing, as the count shows, but wakes the
  // loader for all pictures added before it.
  list_.AddPictureFromWorkspace();
  EXPECT_EQ(list_.count(), 1);
  EXPECT_EQ(list_.events().WaitFor(std::chrono::milliseconds(0)), LoaderWake::kWork);
}

// A folder added at once follows the one-by-one rules: exact duplicates (of the list or of the
// batch) are skipped, a too long path is refused, and a full list refuses the rest.
TEST_F(PictureListTest, BatchAddsFollowTheSingleAddRules) {
  ASSERT_EQ(list_.AddPictureByUser("/a/1.jpg"), kPictureAdded);
  list_.SetSortState({kSortName, true});
  // The slash makes this one character longer than the limit.
  const std::string too_long = "/" + std::string(kMaxSourcePathLength, 'a');
  const std::vector<std::string> batch = {"/a/1.jpg", "/a/2.jpg", "/A/2.JPG",
                                          too_long,   "/a/2.jpg", "/a/3.jpg"};
  // There is one result per path, in the order of the batch, and skipped duplicates count as
  // added. Of the six paths three are new, which makes four pictures with the one already there.
  EXPECT_EQ(list_.AddPicturesByUser(batch),
            (std::vector<int>{kPictureAdded, kPictureAdded, kPictureAdded, kPicturePathTooLong,
                              kPictureAdded, kPictureAdded}));
  EXPECT_EQ(Paths(), (std::vector<std::string>{"/a/1.jpg", "/a/2.jpg", "/A/2.JPG", "/a/3.jpg"}));
  EXPECT_EQ(list_.sort_state().key, kSortNone);
  EXPECT_EQ(list_.events().WaitFor(std::chrono::milliseconds(0)), LoaderWake::kWork);

  std::vector<std::string> many;
  for (int i = 0; i < kMaxPictures; ++i) many.push_back("/m/" + std::to_string(i) + ".jpg");
  std::vector<int> results = list_.AddPicturesByUser(many);
  EXPECT_EQ(list_.count(), kMaxPictures);
  // With 8192 places and four taken, 8188 names fit: index 8187 is the last one accepted and 8188
  // the first refused.
  EXPECT_EQ(results[kMaxPictures - 5], kPictureAdded);
  EXPECT_EQ(results[kMaxPictures - 4], kPictureListFull);  // four places were taken
}

TEST_F(PictureListTest, TheListHoldsAtMost8192Pictures) {
  WorkspacePicture pic;
  for (int i = 0; i < kMaxPictures; ++i) {
    pic.path = "/w/" + std::to_string(i) + ".jpg";
    ASSERT_EQ(list_.AddPictureFromWorkspace(pic), kPictureAdded);
  }
  EXPECT_EQ(list_.AddPictureFromWorkspace(pic), kPictureListFull);
  EXPECT_EQ(list_.AddPictureByUser("/w/new.jpg"), kPictureListFull);
  EXPECT_EQ(list_.count(), kMaxPictures);
  list_.AddPictureFromWorkspace();  // the reader's last call works on a full list
  EXPECT_EQ(list_.events().WaitFor(std::chrono::milliseconds(0)), LoaderWake::kWork);
}

TEST_F(PictureListTest, PathsLongerThanTheirFieldAreRefused) {
  // The slash and kMaxSourcePathLength - 1 letters make exactly the limit, which is still
  // accepted; one more character is not.
  std::string longest = "/" + std::string(kMaxSourcePathLength - 1, 'a');
  EXPECT_EQ(list_.AddPictureByUser(longest), kPictureAdded);
  EXPECT_EQ(list_.AddPictureByUser(longest + "b"), kPicturePathTooLong);
  WorkspacePicture pic;
  pic.path = longest + "c";
  EXPECT_EQ(list_.AddPictureFromWorkspace(pic), kPicturePathTooLong);
  EXPECT_EQ(list_.count(), 1);
}

TEST_F(PictureListTest, RemovingKeepsTheOrderAndReportsThePosition) {
  AddFive();
  // Cleared first, so that the checks below prove that the removal itself sets them.
  flags_.workspace_modified = false;
  flags_.full_rebuild_needed[kFullBuild] = false;
  // Offsets count from the first argument and need not be sorted: 2 and 0 from base 0 remove
  // pictures 0 and 2.
  const int offsets[] = {2, 0};
  list_.RemovePictures(0, offsets);
  EXPECT_EQ(Paths(), (std::vector<std::string>{"/p/1.jpg", "/p/3.jpg", "/p/4.jpg"}));
  auto notes = Drain();
  ASSERT_GE(notes.size(), 3u);
  // The notes come in a fixed order: how many were removed, the new count, then the lowest
  // position affected.
  EXPECT_EQ(notes[0], (Notification{NotificationKind::kPicturesRemoved, 2, 0}));
  EXPECT_EQ(notes[1], (Notification{NotificationKind::kPictureCountChanged, 3, 0}));
  EXPECT_EQ(notes[2], (Notification{NotificationKind::kPictureUpdated, 0, 0}));
  EXPECT_TRUE(flags_.workspace_modified);
  EXPECT_TRUE(flags_.full_rebuild_needed[kFullBuild]);

  // Removing the tail reports the new last picture; bad and repeated offsets are ignored.
  const int tail[] = {1, 1, 9, -5};
  // From base 1, offset 1 is picture 2 and its repeat counts once, while 9 and -5 give 10 and -4,
  // both outside the list.
  list_.RemovePictures(1, tail);
  EXPECT_EQ(Paths(), (std::vector<std::string>{"/p/1.jpg", "/p/3.jpg"}));
  notes = Drain();
  EXPECT_EQ(notes[0].value1, 1);
  // Position 2 no longer exists after the removal, so the last remaining picture, 1, is reported.
  EXPECT_EQ(notes[2], (Notification{NotificationKind::kPictureUpdated, 1, 0}));
}

TEST_F(PictureListTest, StopLoadingKeepsEveryLoadedPicture) {
  AddFive();
  // Zero flags mean loaded with nothing pending. Pictures 0 and 2 keep NeedsLoad from being added
  // and are the ones dropped.
  for (int i : {1, 3}) list_.At(i).flags = 0;
  list_.At(4).flags = NeedsRotation;
  list_.DropUnloadedPictures();
  EXPECT_EQ(Paths(), (std::vector<std::string>{"/p/1.jpg", "/p/3.jpg", "/p/4.jpg"}));
  EXPECT_TRUE(list_.IsPictureLoaded(0));
  // The former picture 4 was kept but still waits for its rotation, so it does not count as
  // loaded. Index 3 is past the end and gives false too.
  EXPECT_FALSE(list_.IsPictureLoaded(2));
  EXPECT_FALSE(list_.IsPictureLoaded(3));
  EXPECT_EQ(Drain().back(), (Notification{NotificationKind::kPictureCountChanged, 3, 0}));
}

TEST_F(PictureListTest, RotationCropAndRenderMarkPendingWork) {
  AddFive();
  // Consumes the work wake-up left by AddFive, which would otherwise be returned ahead of the
  // redraw checked below.
  list_.events().WaitFor(std::chrono::milliseconds(0));
  const int one[] = {0};
  // Five turns leave 1, as the requested rotation wraps at 4.
  for (int i = 0; i < 5; ++i) list_.RotatePictures(2, one);
  EXPECT_EQ(list_.At(2).rotation_requested, 1);
  EXPECT_TRUE(list_.At(2).flags & NeedsRotation);
  EXPECT_TRUE(flags_.workspace_modified);
  EXPECT_EQ(list_.events().WaitFor(std::chrono::milliseconds(0)), LoaderWake::kRedraw);

  // Cleared so that the exact comparison below shows that a crop change asks for rendering and
  // nothing else.
  list_.At(1).flags = 0;
  list_.SetCropOffset(1, 12, -4);
  EXPECT_EQ(list_.CropOffset(1), (std::pair<int32_t, int32_t>{12, -4}));
  EXPECT_EQ(list_.At(1).flags, NeedsRender);
  list_.ResetCropOffsets();
  EXPECT_EQ(list_.CropOffset(1), (std::pair<int32_t, int32_t>{0, 0}));

  list_.RenderAllAgain();
  for (int i = 0; i < list_.count(); ++i) EXPECT_TRUE(list_.At(i).flags & NeedsRender);
}

TEST_F(PictureListTest, ClearForgetsPicturesAndRelocations) {
  AddFive();
  list_.LearnRelocation({"/old", "/new"});
  list_.SetIgnoreAllMissing(true);
  // Cleared first, so that ClearPictures has to set it again.
  flags_.full_rebuild_needed[kFirstPageBuild] = false;
  list_.ClearPictures();
  EXPECT_EQ(list_.count(), 0);
  EXPECT_TRUE(list_.Relocations().empty());
  EXPECT_FALSE(list_.IgnoreAllMissing());
  EXPECT_TRUE(flags_.full_rebuild_needed[kFirstPageBuild]);
  EXPECT_EQ(Drain().front(), (Notification{NotificationKind::kPictureCountChanged, 0, 0}));
}

TEST_F(PictureListTest, SortOrders) {
  struct Pic {
    const char* path;
    int64_t time;
    uint32_t size;
  };
  // The paths mix both kinds of separator, and each must end the folder part. The size 4000000000
  // does not fit a signed 32-bit number, so a signed comparison would put it at the wrong end.
  const Pic pics[] = {
      {"C:\\b.jpg", 30, 300},
      {"D:\\z\\a.jpg", 10, 200},
      {"/x/B.jpg", 20, 100},
      {"/y/\xC3\xA9.jpg", 40, 4000000000u},
  };
  for (const Pic& p : pics) {
    ASSERT_EQ(list_.AddPictureByUser(p.path), kPictureAdded);
    // No loader reads these files, so their time and size are filled in by hand.
    list_.At(list_.count() - 1).file_time = p.time;
    list_.At(list_.count() - 1).file_size = p.size;
  }
  struct Case {
    int key;
    bool forward;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      // Only the file names count, byte by byte: upper case first, then bytes above 0x7F.
      {kSortName, true, {"/x/B.jpg", "D:\\z\\a.jpg", "C:\\b.jpg", "/y/\xC3\xA9.jpg"}},
      {kSortName, false, {"/y/\xC3\xA9.jpg", "C:\\b.jpg", "D:\\z\\a.jpg", "/x/B.jpg"}},
      {kSortPath, true, {"/x/B.jpg", "/y/\xC3\xA9.jpg", "C:\\b.jpg", "D:\\z\\a.jpg"}},
      {kSortDate, true, {"D:\\z\\a.jpg", "/x/B.jpg", "C:\\b.jpg", "/y/\xC3\xA9.jpg"}},
      {kSortSize, false, {"/y/\xC3\xA9.jpg", "C:\\b.jpg", "D:\\z\\a.jpg", "/x/B.jpg"}},
      {kSortNone, true, {"/y/\xC3\xA9.jpg", "C:\\b.jpg", "D:\\z\\a.jpg", "/x/B.jpg"}},
  };
  // The cases run on one list in turn. The last, kSortNone, must therefore leave the order of the
  // size sort before it.
  for (const Case& c : cases) {
    list_.SortPictures(c.key, c.forward);
    EXPECT_EQ(Paths(), c.order) << "key " << c.key << (c.forward ? " forward" : " reverse");
  }
}

TEST_F(PictureListTest, ConcurrentAddsFromTwoThreads) {
  // Each thread adds 400 paths of its own and tries the same 400 shared ones: 1600 calls, of which
  // 1200 add a picture.
  constexpr int kEach = 400;
  auto adder = [this](int thread) {
    for (int i = 0; i < kEach; ++i) {
      // Both threads also try the same shared paths: exactly one copy must survive.
      list_.AddPictureByUser("/t" + std::to_string(thread) + "/" + std::to_string(i) + ".jpg");
      list_.AddPictureByUser("/shared/" + std::to_string(i) + ".jpg");
    }
  };
  std::thread a(adder, 0);
  std::thread b(adder, 1);
  // The user interface thread walks the list meanwhile.
  for (int i = 0; i < 200; ++i) {
    // Held for the whole walk, so that no add can change the list between count() and At().
    auto lock = list_.LockList();
    for (int j = 0; j < list_.count(); ++j) ASSERT_FALSE(list_.At(j).source_path.empty());
  }
  a.join();
  b.join();
  EXPECT_EQ(list_.count(), 3 * kEach);
  std::set<std::string> unique;
  for (const std::string& p : Paths()) unique.insert(p);
  EXPECT_EQ(unique.size(), static_cast<size_t>(3 * kEach));
  // The count notifications arrive in order, one per add.
  int64_t expected = 1;
  // Skipped duplicates post no count note, so the values run from 1 to 1200 without a gap and
  // `expected` ends at 1201.
  for (const auto& n : Drain()) {
    if (n.kind == NotificationKind::kPictureCountChanged) {
      EXPECT_EQ(n.value1, expected++);
    }
  }
  EXPECT_EQ(expected, 3 * kEach + 1);
}

TEST(LoaderEventsTest, QuitWinsAndStaysSetWorkAndRedrawResetThemselves) {
  LoaderEvents ev;
  constexpr auto kNow = std::chrono::milliseconds(0);
  // Redraw is set first, yet work is returned first: the order comes from priority, not from time.
  ev.SetRedraw();
  ev.SetWork();
  EXPECT_EQ(ev.WaitFor(kNow), LoaderWake::kWork);
  EXPECT_EQ(ev.WaitFor(kNow), LoaderWake::kRedraw);
  EXPECT_EQ(ev.WaitFor(kNow), LoaderWake::kTimeout);
  ev.SetWork();
  ev.SetQuit();
  EXPECT_EQ(ev.WaitFor(kNow), LoaderWake::kQuit);
  // Neither wait consumes the quit event, so this blocking call returns at once.
  EXPECT_EQ(ev.Wait(), LoaderWake::kQuit);
  ev.ResetQuit();
  // The work set before the quit was held back, not lost, and shows once the quit is reset.
  EXPECT_EQ(ev.WaitFor(kNow), LoaderWake::kWork);

  std::thread waker([&ev] { ev.SetRedraw(); });
  // The result does not depend on which thread is faster: a redraw set before the wait begins
  // stays set until a wait takes it.
  EXPECT_EQ(ev.Wait(), LoaderWake::kRedraw);
  waker.join();
}

}  // namespace
}  // namespace tamo
