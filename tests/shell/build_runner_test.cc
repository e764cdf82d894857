// The desktop build thread on real pictures: the same files as tamo-cli, what a changed-only
// Build remakes after each kind of change, stopping, closing, failing and the overwrite
// question.

#include "shell/build_runner.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <map>

#include "document/storage/document_file.h"
#include "document/storage/settings_keys.h"
#include "generator/driver/build_request.h"
#include "imaging/overlay/overlay_object.h"
#include "tests/metadata/tool_run.h"
#include "tests/shell/shell_fixture.h"

namespace fs = std::filesystem;

namespace tamo {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class Runner : public ShellFixture {
 public:
  void SetUp() override {
    ShellFixture::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so without this check
    // the runner could be built on a document that was not set up.
    if (HasFatalFailure()) return;
    BuildRunnerHooks hooks;
    hooks.progress = [this](int percent) {
      // The exchange disarms the hold as it takes it, so one progress call blocks and later ones
      // pass; a second set_value on the same promise would throw. A report of 0 percent leaves the
      // hold armed.
      if (percent > 0 && hold_.exchange(false)) {
        reached_.set_value();
        release_.get_future().wait();
      }
    };
    runner_ = std::make_unique<BuildRunner>(*doc_, std::move(hooks));
  }
  void TearDown() override {
    // The runner was built on *doc_, so it goes before the base fixture is torn down.
    runner_.reset();
    ShellFixture::TearDown();
  }

  // Drains until BuildFinished and returns its outcome; questions get `answer_`.
  BuildOutcome Finish() {
    std::optional<BuildOutcome> outcome;
    WaitFor([&](const Notification&) { return outcome.has_value(); },
            [&](const Notification& n) {
              if (n.kind == NotificationKind::kOverwriteQuestion) {
                std::optional<std::string> path = runner_->PendingOverwrite();
                EXPECT_TRUE(path.has_value());
                if (path) questions_.push_back(*path);
                runner_->AnswerOverwrite(answer_);
              }
              outcome = runner_->OnNotification(n);
            });
    EXPECT_EQ(runner_->state(), BuildState::kIdle);
    return outcome.value_or(BuildOutcome{BuildResult::kFailed, -1, "timed out"});
  }
  BuildOutcome Build(int request) {
    Status s = runner_->StartBuild(request);
    EXPECT_TRUE(s) << s.message();
    EXPECT_EQ(runner_->state(), BuildState::kStartRequested);
    return Finish();
  }
  // Notes the inode of every image and thumbnail, kept in use by a hard link so that a file
  // written again gets another; Remade counts those that changed since, by folder.
  void NoteFiles() {
    inodes_.clear();
    const std::string held = dir_ + "/held";
    fs::remove_all(held);
    fs::create_directories(held);
    int n = 0;
    for (const char* folder : {"images", "thumbs"}) {
      if (!fs::exists(out_ + folder)) continue;
      for (const auto& e : fs::directory_iterator(out_ + folder)) {
        fs::create_hard_link(e.path(), held + "/" + std::to_string(n++));
        inodes_[e.path().string()] =
            fs::status(e.path()).type() == fs::file_type::regular ? InodeOf(e.path().string()) : 0;
      }
    }
  }
  std::map<std::string, int> Remade() const {
    std::map<std::string, int> count;
    for (const char* folder : {"images", "thumbs"}) {
      if (!fs::exists(out_ + folder)) continue;
      for (const auto& e : fs::directory_iterator(out_ + folder)) {
        auto it = inodes_.find(e.path().string());
        if (it == inodes_.end() || it->second != InodeOf(e.path().string())) ++count[folder];
      }
    }
    return count;
  }
  static ino_t InodeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }

  // The next build stops at its first progress point after 0 until release_ is set.
  void HoldAtFirstProgress() { hold_ = true; }
  void WaitUntilHeld() {
    ASSERT_EQ(reached_.get_future().wait_for(std::chrono::seconds(300)), std::future_status::ready);
  }
  void WaitForBuildStarted() {
    WaitFor([](const Notification& n) { return n.kind == NotificationKind::kBuildStarted; },
            [&](const Notification& n) { runner_->OnNotification(n); });
    EXPECT_EQ(runner_->state(), BuildState::kBuilding);
  }

  std::unique_ptr<BuildRunner> runner_;
  std::atomic<bool> hold_{false};
  std::promise<void> reached_, release_;
  OverwriteReply answer_{OverwriteAnswer::kYes, false};
  std::vector<std::string> questions_;
  std::map<std::string, ino_t> inodes_;
};

TEST_F(Runner, WritesTheSameFilesAsTamoCliOfTheSameWorkspace) {
  AddSamples(6);
  OverlayObject text = DefaultTextOverlay();
  ASSERT_TRUE(SetOverlayText(text, "%tamoCurImage% / %tamoImagesTotal%"));
  doc_->overlays().objects().push_back(text);
  doc_->workspace().pictures().At(1).rotation_requested = 1;
  ASSERT_TRUE(SetSetting(*doc_, "layout.rows", "2"));
  // Saved before the build, so that tamo-cli reads the same overlay, requested turn and row count
  // that the runner works from.
  const std::string workspace = dir_ + "/trip.gw";
  ASSERT_TRUE(SaveDocument(*doc_, workspace, DocumentKind::kWorkspace));

  // The first Build after start-up builds everything.
  BuildOutcome built = Build(kBuildChangedOnly);
  EXPECT_EQ(built.result, BuildResult::kOk) << built.message;
  EXPECT_EQ(built.request, kBuildAll);
  EXPECT_TRUE(built.message.empty());
  EXPECT_TRUE(runner_->last_gallery_available());
  EXPECT_TRUE(built.open_gallery);  // autopreview is on by default
  EXPECT_EQ(runner_->GalleryPage(), out_ + "index.htm");

  const std::string cli_out = dir_ + "/cli-gallery";
  testing::RunResult r =
      // With the factory preferences, as the test's document has them.
      testing::RunShell("XDG_CONFIG_HOME=" + testing::Quote(dir_ + "/config") + " " +
                        std::string(TAMO_STAGE_BIN) + "/tamo-cli build -q " +
                        testing::Quote(workspace) + " -o " + testing::Quote(cli_out) + " 2>&1");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  std::map<std::string, std::string> gui = Tree(out_), cli = Tree(cli_out);
  // Guards against two empty or nearly empty trees comparing as equal.
  ASSERT_GT(gui.size(), 20u);
  for (const auto& [name, bytes] : cli) {
    auto it = gui.find(name);
    ASSERT_NE(it, gui.end()) << name << " only in tamo-cli's gallery";
    // A plain truth check keeps the bytes of whole files out of the failure output.
    EXPECT_TRUE(it->second == bytes) << name << " differs";
  }
  // The loop shows that every file of tamo-cli is in the desktop gallery; equal counts then rule
  // out extra files there.
  EXPECT_EQ(gui.size(), cli.size());
}

// After a successful Build, one change; the next Build remakes the files it touches, picture by
// picture, and writes the pages.
struct ChangeCase {
  const char* name;
  std::function<void(GalleryDocument&)> change;
  std::map<std::string, int> remade;
};

TEST_F(Runner, ChangedOnlyBuildRemakesWhatEachChangeTouches) {
  AddSamples(3);
  OverlayObject text = DefaultTextOverlay();
  ASSERT_TRUE(SetOverlayText(text, "Harbour"));
  doc_->overlays().objects().push_back(text);
  const int first = 0;
  const ChangeCase cases[] = {
      {"nothing", [](GalleryDocument&) {}, {}},
      {"thumbnail suffix",
       [](GalleryDocument& d) { ASSERT_TRUE(SetSetting(d, "advanced.thumbs.suffix", "_t")); },
       {{"thumbs", 6}}},
      {"overlay text",
       [](GalleryDocument& d) { ASSERT_TRUE(SetOverlayText(d.overlays().objects()[0], "Dawn")); },
       {{"images", 3}}},
      {"a picture turned",
       [&](GalleryDocument& d) { d.workspace().pictures().RotatePictures(first, {{0}}); },
       {{"images", 1}, {"thumbs", 2}}},
      // Pictures added or loaded: nothing about the files changed.
      {"a picture updated",
       [](GalleryDocument& d) { d.workspace().flags().SetFullRebuildNeeded(); },
       {}},
  };
  ASSERT_EQ(Build(kBuildChangedOnly).result, BuildResult::kOk);
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(*doc_);
    NoteFiles();
    BuildOutcome next = Build(kBuildChangedOnly);
    EXPECT_EQ(next.result, BuildResult::kOk) << next.message;
    EXPECT_EQ(next.request, kBuildAll);
    EXPECT_EQ(Remade(), c.remade);
  }
}

TEST_F(Runner, FirstPageBuildKeepsTheFullKindsState) {
  AddSamples(3);
  ASSERT_EQ(Build(kBuildChangedOnly).result, BuildResult::kOk);
  ASSERT_TRUE(SetSetting(*doc_, "advanced.thumbs.suffix", "_t"));
  BuildOutcome first = Build(kBuildChangedOnly | kBuildPreview);
  EXPECT_EQ(first.result, BuildResult::kPreviewDone);
  EXPECT_EQ(first.request, kBuildPages | kBuildThumbnails | kBuildPreview);
  EXPECT_FALSE(runner_->last_gallery_available());
  // The full kind decides picture by picture. The first-page build made the thumbnails without
  // the full-size images a build of everything makes them from: they are made again, so that
  // their bytes are those of a full build.
  NoteFiles();
  EXPECT_EQ(Build(kBuildChangedOnly).request, kBuildAll);
  EXPECT_EQ(Remade(), (std::map<std::string, int>{{"thumbs", 6}}));
  EXPECT_EQ(Build(kBuildChangedOnly | kBuildPreview).request, kBuildPages | kBuildPreview);
}

TEST_F(Runner, StoppedClearingRebuildAllMakesTheNextBuildFull) {
  AddSamples(6);
  // Without this finished build the last check would prove nothing, since the first build after
  // start-up is full anyway.
  ASSERT_EQ(Build(kBuildChangedOnly).result, BuildResult::kOk);
  // Armed after the first build; armed earlier, that build would block with nobody to release it.
  HoldAtFirstProgress();
  ASSERT_TRUE(runner_->StartBuild(kBuildAll));
  // The runner has to be in kBuilding before the second StartBuild, or that call would not count
  // as a stop request.
  WaitForBuildStarted();
  WaitUntilHeld();
  // Build clicked again while building: a stop request; a further click is ignored.
  ASSERT_TRUE(runner_->StartBuild(kBuildAll));
  EXPECT_EQ(runner_->abort_flag(), kAbortStop);
  EXPECT_EQ(runner_->state(), BuildState::kStartRequested);
  ASSERT_TRUE(runner_->StartBuild(kBuildAll));
  // Released after the abort flag is up, so the build finds the stop request as soon as it goes
  // on.
  release_.set_value();
  BuildOutcome stopped = Finish();
  EXPECT_EQ(stopped.result, BuildResult::kCancelled);
  EXPECT_TRUE(stopped.message.empty());
  EXPECT_EQ(Build(kBuildChangedOnly).request, kBuildAll);
}

TEST_F(Runner, StoppedBuildWithoutClearingKeepsTheSnapshots) {
  AddSamples(6);
  doc_->workspace().preferences().clear_output = 0;
  ASSERT_EQ(Build(kBuildChangedOnly).result, BuildResult::kOk);
  HoldAtFirstProgress();
  ASSERT_TRUE(runner_->StartBuild(kBuildAll));
  WaitForBuildStarted();
  WaitUntilHeld();
  ASSERT_TRUE(runner_->StartBuild(kBuildAll));
  release_.set_value();
  EXPECT_EQ(Finish().result, BuildResult::kCancelled);
  // What the first build made is still known: nothing is made again.
  NoteFiles();
  EXPECT_EQ(Build(kBuildChangedOnly).request, kBuildAll);
  EXPECT_EQ(Remade(), (std::map<std::string, int>{}));
}

TEST_F(Runner, ClosingDuringABuildEndsItWithoutBuildFinished) {
  AddSamples(6);
  HoldAtFirstProgress();
  ASSERT_TRUE(runner_->StartBuild(kBuildAll));
  WaitUntilHeld();
  // Close runs on its own thread because the build it ends is still held, and this thread has to
  // stay free to release it.
  std::jthread closer([&] { runner_->Close(); });
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The release must not come before the closing flag, or the build could run on to a normal end.
  while (runner_->abort_flag() != kAbortClosing && std::chrono::steady_clock::now() < end) {
    std::this_thread::yield();
  }
  ASSERT_EQ(runner_->abort_flag(), kAbortClosing);
  release_.set_value();
  closer.join();
  std::vector<NotificationKind> kinds;
  // The queue is read directly after the join, when the build is over. kBuildStarted is still in
  // it, because this test drained nothing before.
  while (std::optional<Notification> n = queue().TryPop()) {
    if (n->kind == NotificationKind::kBuildStarted || n->kind == NotificationKind::kBuildFinished) {
      kinds.push_back(n->kind);
    }
  }
  EXPECT_EQ(kinds, std::vector<NotificationKind>{NotificationKind::kBuildStarted});
}

TEST_F(Runner, FailedBuildGivesTheErrorBoxText) {
  AddSamples(1);
  // The output folder would have to be made below a plain file.
  ASSERT_TRUE(testing::RunShell("touch " + testing::Quote(dir_ + "/plain")).exit_code == 0);
  // Setting the folder succeeds although it cannot be made; the failure shows up in the build.
  ASSERT_TRUE(doc_->workspace().SetOutputFolder(dir_ + "/plain/gallery"));
  BuildOutcome failed = Build(kBuildAll);
  EXPECT_EQ(failed.result, BuildResult::kFailed);
  EXPECT_THAT(failed.message, StartsWith("Can't generate gallery. \n "));
  EXPECT_THAT(failed.message, HasSubstr("output folder"));
  EXPECT_FALSE(runner_->last_gallery_available());
}

TEST_F(Runner, OverwriteQuestionWaitsForTheFrontEndsAnswer) {
  AddSamples(2);
  ASSERT_EQ(Build(kBuildAll).result, BuildResult::kOk);
  // The files of the first gallery stay, so the second build meets existing ones and has to ask.
  doc_->workspace().preferences().clear_output = 0;
  doc_->workspace().preferences().overwrite_mode = kOverwriteAsk;
  answer_ = {OverwriteAnswer::kYesToAll, false};
  BuildOutcome again = Build(kBuildAll);
  EXPECT_EQ(again.result, BuildResult::kOk) << again.message;
  ASSERT_EQ(questions_.size(), 1u);  // yes to all: asked once
  EXPECT_THAT(questions_[0], StartsWith(out_));

  // "Always overwrite " ticked: the preference stays Always.
  questions_.clear();
  // Set again so that this half does not depend on what the first reply left in the preference.
  doc_->workspace().preferences().overwrite_mode = kOverwriteAsk;
  answer_ = {OverwriteAnswer::kYes, true};
  EXPECT_EQ(Build(kBuildAll).result, BuildResult::kOk);
  // The reply was a plain yes, so it is the tick that keeps the count at one.
  EXPECT_EQ(questions_.size(), 1u);
  EXPECT_EQ(doc_->workspace().preferences().overwrite_mode, kOverwriteAlways);
}

}  // namespace
}  // namespace tamo
