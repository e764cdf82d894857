// The picture loader on real pictures: first loads with their file facts, undecodable pictures
// the user added dropped, missing workspace files resolved once and the relocation learned,
// "Ignore All", quarter turns of plain previews, effect previews, the visible range first and
// previews kept only near it. And the scheduling rule as a table.

#include "shell/picture_loader.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "document/storage/settings_keys.h"
#include "imaging/resize/placement.h"
#include "shell/load_schedule.h"
#include "shell/missing_file.h"
#include "shell/preview_render.h"
#include "tests/metadata/tool_run.h"
#include "tests/shell/shell_fixture.h"

namespace fs = std::filesystem;

namespace tamo {
namespace {

using testing::Quote;
using testing::RunShell;

// Flags of `count` pictures, all waiting for their first load except where `set` says.
std::vector<uint8_t> Flags(int count, uint8_t all, std::vector<std::pair<int, uint8_t>> set = {}) {
  // Each pair in `set` replaces the whole flag byte instead of adding a bit. In the turn row, {10,
  // NeedsRotation} therefore leaves picture 10 without NeedsLoad among 99 that still have it.
  std::vector<uint8_t> f(static_cast<size_t>(count), all);
  for (auto [i, v] : set) f[static_cast<size_t>(i)] = v;
  return f;
}

// Each row gives the flags and a view: first and last visible index, current picture or -1,
// whether to load only what is visible, and in two rows a margin around the range. The answer is
// one index, or -1 when nothing may be done now. For a redraw with range 0-9 and margin 10,
// picture 15 is near enough and picture 90 is not.
TEST(LoadSchedule, PicksByPriorityRangeAndPreference) {
  // The visible pictures 40 to 59 have nothing pending here, so the choice falls through to the
  // rules for the current picture and the rest.
  std::vector<uint8_t> outside_40_59 = Flags(100, NeedsLoad);
  for (int i = 40; i < 60; ++i) outside_40_59[static_cast<size_t>(i)] = 0;
  struct Case {
    const char* name;
    std::vector<uint8_t> flags;
    LoadView view;
    int expected;
  } cases[] = {
      {"visible range first", Flags(100, NeedsLoad), {40, 59, -1, true}, 40},
      {"visible only in a large workspace", outside_40_59, {40, 59, -1, true}, -1},
      {"the current picture before the rest", outside_40_59, {40, 59, 90, true}, 90},
      {"without the preference the rest follows", outside_40_59, {40, 59, -1, false}, 60},
      {"and wraps to the start", Flags(100, 0, {{3, NeedsLoad}}), {40, 59, -1, false}, 3},
      {"small workspaces load everything", Flags(32, 0, {{2, NeedsLoad}}), {10, 19, -1, true}, 2},
      {"a turn before any load",
       Flags(100, NeedsLoad, {{10, NeedsRotation}}),
       {40, 59, 41, true},
       10},
      {"a load before a redraw",
       Flags(100, NeedsRender, {{55, NeedsLoad}}),
       {40, 59, -1, true},
       55},
      {"first beyond the list starts at 0", Flags(10, NeedsLoad), {50, 60, -1, true}, 0},
      {"no redraw far from the visible range",
       Flags(100, 0, {{90, NeedsRender}}),
       {0, 9, -1, false, 10},
       -1},
      {"a redraw near it", Flags(100, 0, {{15, NeedsRender}}), {0, 9, -1, false, 10}, 15},
      {"nothing pending", Flags(5, 0), {0, 4, 2, true}, -1},
      {"empty list", {}, {0, -1, -1, true}, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextPictureToLoad(c.flags, c.view), c.expected) << c.name;
  }
}

// The two paths lose their common ending character by character, and what is left in front becomes
// the prefix pair. "/d/Photos/2003/a.jpg" and "/e/Archive/2003/a.jpg" share "/2003/a.jpg";
// "/a/X.jpg" and "/a/x.jpg" share just ".jpg". Nothing is learned when there is no common ending
// or when the old path is used up entirely.
TEST(MissingFile, RelocationsComeFromTheDifferingStartsOfTwoPaths) {
  struct Case {
    const char* old_path;
    const char* new_path;
    const char* old_prefix;  // nullptr: nothing learned
    const char* new_prefix;
  } cases[] = {
      {"/d/Photos/2003/a.jpg", "/e/Archive/2003/a.jpg", "/d/Photos", "/e/Archive"},
      {"/a/X.jpg", "/a/x.jpg", "/a/X", "/a/x"},  // cases differ: two files here
      {"/photos/trip/a.jpg", "/photos/", nullptr, nullptr},
      {"/p/a.jpg", "/q/p/a.jpg", nullptr, nullptr},  // the old path is the new one's end
  };
  for (const Case& c : cases) {
    std::optional<Relocation> r = LearnRelocationFrom(c.old_path, c.new_path);
    // A null old_prefix marks a row that expects no relocation. The `continue` also keeps the null
    // new_prefix and the empty optional from being read below.
    if (!c.old_prefix) {
      EXPECT_FALSE(r.has_value()) << c.old_path;
      continue;
    }
    ASSERT_TRUE(r.has_value()) << c.old_path;
    EXPECT_EQ(r->old_prefix, c.old_prefix);
    EXPECT_EQ(r->new_prefix, c.new_prefix);
  }
}

// The scaled side is cut down to an even number. 200 x 300 at height 160 gives 106.67, so 106; 401
// x 100 at width 240 gives 59.85, so 58 and not 59.
TEST(PreviewSize, EffectPreviewsFit240By160) {
  int w = 0, h = 0;
  EffectPreviewSize(300, 200, &w, &h);
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(240, 160));
  EffectPreviewSize(200, 300, &w, &h);
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(106, 160));
  EffectPreviewSize(401, 100, &w, &h);
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(240, 58));
}

// Runs a PictureLoader on the fixture's document and follows its progress through the notification
// queue. Tests that need other options or a view build loader_ themselves instead of calling
// StartLoader, because those are set before Start.
class Loader : public ShellFixture {
 public:
  void SetUp() override {
    ShellFixture::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so this override has to
    // check for it and stop by itself.
    if (HasFatalFailure()) return;
    Result<std::unique_ptr<ResamplerLibrary>> r = ResamplerLibrary::Load();
    ASSERT_TRUE(r.ok()) << r.error().message;
    resampler_ = std::move(*r);
  }
  void TearDown() override {
    // The loader works on the document, so it must be gone before the base class destroys doc_ and
    // deletes the folder. After a failed SetUp loader_ is null and the reset does nothing.
    loader_.reset();
    ShellFixture::TearDown();
  }

  // Asks for plain previews, with the preference for visible pictures on. Small workspaces still
  // load completely, as the 32-picture row of the scheduling table shows.
  void StartLoader(AskMissingFile ask = {}) {
    loader_ = std::make_unique<PictureLoader>(*doc_, *resampler_, std::move(ask));
    loader_->SetOptions(false, true);
    loader_->Start();
  }
  // Waits for LoadingFinished; returns the indexes of the first loads seen on the way, and
  // calls `each` on every PictureUpdated.
  std::vector<int64_t> WaitLoaded(const std::function<void()>& each = {}) {
    std::vector<int64_t> first_loads;
    // WaitFor hands over each notification before testing it for a match, so every update ahead of
    // the LoadingFinished is counted. A value2 of 1 marks a first load and value1 is the picture's
    // index. On a timeout WaitFor has already recorded the failure, and the indexes gathered so
    // far are returned.
    WaitFor([](const Notification& n) { return n.kind == NotificationKind::kLoadingFinished; },
            [&](const Notification& n) {
              if (n.kind != NotificationKind::kPictureUpdated) return;
              if (n.value2 == 1) first_loads.push_back(n.value1);
              if (each) each();
            });
    return first_loads;
  }
  // WaitLoaded until `done` holds: a LoadingFinished of a pass that began before the last
  // change may come first.
  std::vector<int64_t> WaitLoadedUntil(const std::function<bool()>& done,
                                       const std::function<void()>& each = {}) {
    // First loads are collected over all passes, so a caller can compare the complete list even if
    // an earlier pass finished in between. `done` is tested only after a LoadingFinished, so the
    // awaited change has to lead to one.
    std::vector<int64_t> first_loads;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (std::chrono::steady_clock::now() < end) {
      std::vector<int64_t> more = WaitLoaded(each);
      first_loads.insert(first_loads.end(), more.begin(), more.end());
      if (done()) return first_loads;
    }
    ADD_FAILURE() << "loading did not reach the state awaited";
    return first_loads;
  }
  std::string MakePicture(const std::string& relative, const std::string& size = "64x48") {
    std::string path = dir_ + "/" + relative;
    fs::create_directories(fs::path(path).parent_path());
    // The file extension selects the format ImageMagick writes. Error output is folded into r.out
    // so that a failed check can print it.
    testing::RunResult r =
        RunShell("/usr/bin/convert -size " + size + " gradient:red-blue " + Quote(path) + " 2>&1");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    return path;
  }
  PictureList& list() { return doc_->workspace().pictures(); }

  std::unique_ptr<ResamplerLibrary> resampler_;
  std::unique_ptr<PictureLoader> loader_;
};

// Seven pictures go in and five stay: the text file and the missing file are dropped. The list
// closes up behind them, which puts odd.png at index 3 and tiny.png at 4.
TEST_F(Loader, FirstLoadsReadFileFactsAndDropUndecodablePicturesTheUserAdded) {
  AddSamples(3);
  const std::string text = dir_ + "/notes.jpg";
  std::ofstream(text) << "not a picture";
  list().AddPictureByUser(text);
  list().AddPictureByUser(dir_ + "/gone.jpg");
  const std::string odd = MakePicture("odd.png", "7x3");
  list().AddPictureByUser(odd);
  const std::string tiny = MakePicture("tiny.png", "3x3");
  list().AddPictureByUser(tiny);
  StartLoader();
  std::vector<int64_t> first = WaitLoaded();
  ASSERT_EQ(list().count(), 5);
  EXPECT_EQ(first.size(), 5u);
  // The loader still exists, so the entries and their preview pixels are read under the list's
  // lock.
  PictureList::ListLock lock = list().LockList();
  for (int i = 0; i < list().count(); ++i) {
    const PictureEntry& e = list().At(i);
    SCOPED_TRACE(e.source_path);
    EXPECT_EQ(e.flags, 0);
    EXPECT_EQ(e.file_size, fs::file_size(e.source_path));
    struct stat st;
    ASSERT_EQ(::stat(e.source_path.c_str(), &st), 0);
    EXPECT_EQ(e.file_time, LocalFileTime(st.st_mtime));
    // The [0] limits identify to the first image of a file, so the output is a single "width
    // height" pair.
    testing::RunResult id =
        RunShell("/usr/bin/identify -format '%w %h' " + Quote(e.source_path) + "[0]");
    EXPECT_EQ(id.out, std::to_string(e.picture_width) + " " + std::to_string(e.picture_height));
    ASSERT_FALSE(e.preview.empty());
    EXPECT_EQ(e.preview.width(), e.preview_width);
    EXPECT_EQ(e.preview.height(), e.preview_height);
    // The two remainders add up to 0 only if both sides are even.
    EXPECT_EQ(e.preview_width % 2 + e.preview_height % 2, 0);
    EXPECT_TRUE(e.preview_width == 240 || e.preview_height == 160);
  }
  // 7 x 3 loses its odd column before it is fitted and enlarged.
  EXPECT_EQ(list().At(3).source_path, odd);
  // 6 x 3 is 2:1 and fits as 240 x 120. With all 7 columns the height would have come out near
  // 103.
  EXPECT_EQ(std::make_pair(list().At(3).preview_width, list().At(3).preview_height),
            std::make_pair(240, 120));
  // Narrower than 4 pixels: too small to resample, so black.
  const PictureEntry& small = list().At(4);
  EXPECT_EQ(small.source_path, tiny);
  EXPECT_EQ(std::make_pair(small.preview_width, small.preview_height), std::make_pair(160, 160));
  // The mask removes the top byte, so only the colour of a pixel in the middle is compared.
  EXPECT_EQ(small.preview.Row(80)[80] & 0xFFFFFF, 0u);
}

// The files lie under Archive while the workspace names them under Photos. Locating a.jpg teaches
// the list that Photos became Archive, and b.jpg and c.jpg are then found by swapping that prefix,
// without another question.
TEST_F(Loader, MovedWorkspaceAsksOnceAndFindsTheRestThroughTheRelocation) {
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
    MakePicture(std::string("Archive/2003/") + name);
    WorkspacePicture p;
    p.path = dir_ + "/Photos/2003/" + name;
    list().AddPictureFromWorkspace(p);
  }
  // Cleared here so that the check after loading shows that resolving the missing files set it.
  doc_->workspace().flags().workspace_modified = false;
  std::vector<std::string> asked;
  StartLoader([&](const std::string& missing) {
    asked.push_back(missing);
    return MissingFileAnswer{MissingFileAnswer::kLocated, dir_ + "/Archive/2003/a.jpg"};
  });
  WaitLoaded();
  EXPECT_EQ(asked, std::vector<std::string>{dir_ + "/Photos/2003/a.jpg"});
  ASSERT_EQ(list().count(), 3);
  EXPECT_EQ(list().At(2).source_path, dir_ + "/Archive/2003/c.jpg");
  EXPECT_EQ(list().At(2).picture_width, 64);
  EXPECT_TRUE(doc_->workspace().flags().workspace_modified);
  std::vector<Relocation> learned = list().Relocations();
  ASSERT_EQ(learned.size(), 1u);
  EXPECT_EQ(learned[0].old_prefix, dir_ + "/Photos");
  EXPECT_EQ(learned[0].new_prefix, dir_ + "/Archive");
}

TEST_F(Loader, IgnoreAllSilencesTheQuestionUntilTheListIsCleared) {
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
    WorkspacePicture p;
    p.path = dir_ + "/gone/" + name;
    list().AddPictureFromWorkspace(p);
  }
  int asked = 0;
  StartLoader([&](const std::string&) {
    ++asked;
    return MissingFileAnswer{MissingFileAnswer::kIgnoreAll, {}};
  });
  WaitLoaded();
  // Three files are missing, but the first answer also covers the other two.
  EXPECT_EQ(asked, 1);
  // Workspace pictures stay, with nothing known about them.
  ASSERT_EQ(list().count(), 3);
  EXPECT_EQ(list().At(1).file_size, 0u);
  EXPECT_EQ(list().At(1).picture_width, 0);
  // Clearing the list also resets its ignore-all state, so the question can come up again for
  // pictures listed later.
  list().ClearPictures();
  EXPECT_FALSE(list().IgnoreAllMissing());
}

TEST_F(Loader, TurnsThePlainPreviewItHas) {
  list().AddPictureByUser(MakePicture("wide.png", "90x60"));
  StartLoader();
  WaitLoaded();
  ImageBuffer before;
  {
    PictureList::ListLock lock = list().LockList();
    // A copy of its own is needed because the loader turns the entry's preview afterwards.
    before = list().At(0).preview.Clone();
    // The file is gone: a turn must come from the pixels in hand.
    fs::remove(list().At(0).source_path);
  }
  const int one[] = {0};
  // Two requests of one quarter turn add up to two. The loader may finish a pass after the first
  // one, hence the wait for rotation_shown to reach 2 with no flags left.
  list().RotatePictures(0, one);
  list().RotatePictures(0, one);
  WaitLoadedUntil([&] {
    PictureList::ListLock lock = list().LockList();
    return list().At(0).rotation_shown == 2 && list().At(0).flags == 0;
  });
  PictureList::ListLock lock = list().LockList();
  const PictureEntry& e = list().At(0);
  EXPECT_EQ(e.rotation_shown, 2);
  EXPECT_EQ(e.flags, 0);
  // The expected picture is made by turning the copy. Quarter turns only move pixels, so the
  // result can be compared byte for byte.
  ASSERT_TRUE(RotateQuarterTurns(before, 2));
  ASSERT_EQ(e.preview.width(), before.width());
  ASSERT_EQ(e.preview.height(), before.height());
  EXPECT_EQ(std::memcmp(e.preview.data(), before.data(), before.pixel_bytes()), 0);
}

TEST_F(Loader, EffectPreviewsComeFromTheThumbnailPipeline) {
  AddSamples(2);
  loader_ = std::make_unique<PictureLoader>(*doc_, *resampler_);
  loader_->SetOptions(true, true);
  loader_->Start();
  WaitLoaded();
  PictureList::ListLock lock = list().LockList();
  for (int i = 0; i < 2; ++i) {
    const PictureEntry& e = list().At(i);
    EXPECT_EQ(e.flags, 0);
    // Wider than any preview, so the recorded width is that of the picture itself and not of its
    // 240-pixel preview.
    EXPECT_GT(e.picture_width, 240);
    ASSERT_FALSE(e.preview.empty());
    EXPECT_TRUE(e.preview_width == 240 || e.preview_height == 160);
  }
}

TEST_F(Loader, PreviewsOfSidewaysPhotosStandUprightAsTheGallerySays) {
  // A landscape picture stored a quarter turn to the left, as phones store it.
  const std::string path = MakePicture("phone.jpg", "90x60");
  // The file now holds 60 x 90 pixels, and orientation 6 tells a reader to turn them a quarter
  // clockwise, back to 90 x 60. The -n option lets exiftool take the plain number.
  testing::RunResult r = RunShell("/usr/bin/convert " + Quote(path) + " -rotate -90 " +
                                  Quote(path) + " && /usr/bin/exiftool -q -overwrite_original " +
                                  "-n -Orientation=6 " + Quote(path) + " 2>&1");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  list().AddPictureByUser(path);
  for (bool effects : {false, true}) {
    for (const char* orient : {"1", "0"}) {
      SCOPED_TRACE(std::string(effects ? "effect" : "plain") + " preview, auto_orient " + orient);
      ASSERT_TRUE(ApplySettingAssignment(*doc_, std::string("image.auto_orient=") + orient).ok());
      loader_ = std::make_unique<PictureLoader>(*doc_, *resampler_);
      loader_->SetOptions(effects, true);
      {
        PictureList::ListLock lock = list().LockList();
        // After the first round the picture is already loaded with no flags set, so without this
        // mark the later rounds would have nothing to load.
        list().At(0).flags |= NeedsLoad;
      }
      loader_->Start();
      WaitLoadedUntil([&] {
        PictureList::ListLock lock = list().LockList();
        return list().At(0).flags == 0;
      });
      PictureList::ListLock lock = list().LockList();
      const PictureEntry& e = list().At(0);
      const bool upright = orient[0] == '1';
      EXPECT_EQ(e.picture_width, upright ? 90 : 60);
      EXPECT_EQ(e.picture_height, upright ? 60 : 90);
      // An effect preview has the thumbnail box's shape whichever way the picture stands.
      if (!effects) {
        EXPECT_EQ(e.preview.width() > e.preview.height(), upright);
      }
    }
  }
}

// A large workspace of one small picture listed many times.
class LargeWorkspace : public Loader {
 public:
  // The same path is added `count` times, which gives a long list while only one file has to be
  // made. Callers use 100 or more, well above the 32 that the scheduling table treats as small.
  void Fill(int count) {
    const std::string path = MakePicture("one.png", "48x32");
    for (int i = 0; i < count; ++i) {
      WorkspacePicture p;
      p.path = path;
      list().AddPictureFromWorkspace(p);
    }
  }
  std::vector<int> Loaded() {
    PictureList::ListLock lock = list().LockList();
    std::vector<int> loaded;
    for (int i = 0; i < list().count(); ++i) {
      // Looks only at the first-load flag. A picture whose preview was released later still counts
      // as loaded.
      if (!(list().At(i).flags & NeedsLoad)) loaded.push_back(i);
    }
    return loaded;
  }
};

TEST_F(LargeWorkspace, LoadsOnlyTheVisiblePicturesAndTheSelectedOneNext) {
  Fill(100);
  loader_ = std::make_unique<PictureLoader>(*doc_, *resampler_);
  loader_->SetOptions(false, true);
  // The view is set before Start so that the first pass already knows the visible range.
  loader_->SetView(40, 59, -1);
  loader_->Start();
  WaitLoaded();
  std::vector<int> visible(20);
  std::iota(visible.begin(), visible.end(), 40);
  EXPECT_EQ(Loaded(), visible);
  loader_->SetView(40, 59, 90);
  // 21 is the 20 visible pictures plus the current one, 90. Comparing the whole list of first
  // loads then shows that no other picture was loaded along the way.
  std::vector<int64_t> next = WaitLoadedUntil([&] { return Loaded().size() == 21; });
  EXPECT_EQ(next, std::vector<int64_t>{90});
}

TEST_F(LargeWorkspace, HoldsPreviewsOnlyNearTheVisibleRange) {
  Fill(300);
  // With 20 visible pictures and 10 more on either side, at most 20 + 2 * 10 = 40 previews may be
  // held.
  constexpr int kMargin = 10, kVisible = 20, kBound = kVisible + 2 * kMargin;
  loader_ = std::make_unique<PictureLoader>(*doc_, *resampler_);
  loader_->SetOptions(false, false);  // every picture gets its first load
  loader_->SetKeepMargin(kMargin);
  int most = 0;
  // Samples the number of held previews at each PictureUpdated, so `most` is the highest count
  // seen at those moments.
  auto watch = [&] { most = std::max(most, loader_->HeldPreviews()); };
  // The range jumps forward, then to the very end, where 280 to 299 has no pictures behind it, and
  // then back. Pictures at 100 may have lost their previews by then and must be drawn again.
  for (int first : {0, 150, 280, 100}) {
    SCOPED_TRACE(first);
    loader_->SetView(first, first + kVisible - 1, -1);
    // Start is called only while the loader is stopped, as in the first round. Otherwise the new
    // view alone has to get the range drawn.
    if (loader_->run_state() == LoaderRunState::kStop) loader_->Start();
    auto visible_drawn = [&] {
      PictureList::ListLock lock = list().LockList();
      for (int i = first; i < first + kVisible; ++i) {
        if (list().At(i).preview.empty()) return false;
      }
      return true;
    };
    WaitLoadedUntil(visible_drawn, watch);
    PictureList::ListLock lock = list().LockList();
    for (int i = first; i < first + kVisible; ++i) ASSERT_FALSE(list().At(i).preview.empty()) << i;
  }
  // All 300 pictures had their first load although no more than 40 previews were held. The lower
  // bound of 20 makes sure that the watch really saw a full visible range.
  EXPECT_EQ(Loaded().size(), 300u);
  EXPECT_LE(most, kBound);
  EXPECT_GE(most, kVisible);
}

}  // namespace
}  // namespace tamo
