// BuildRunner: the desktop program's build thread. StartBuild (user interface thread) prepares
// the BuildContext from the open document and starts one std::jthread that works out the
// effective request (a changed-only build compares with the snapshot of the last successful
// build of its kind, kept in memory), calls BuildGallery and reports through the document's
// notification queue: BuildStarted, BuildFinished (result, effective request) and, ours,
// OverwriteQuestion while the build waits for the front end's answer. The front end hands
// every drained notification to OnNotification, which keeps the build state and applies the
// result table. Every member is for the user interface thread unless it says otherwise.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "document/notifications.h"
#include "document/storage/gallery_document.h"
#include "generator/driver/build_gallery.h"
#include "generator/driver/build_snapshot.h"
#include "imaging/resize/image_settings.h"
#include "imaging/resize/resampler.h"
#include "platform/result.h"

namespace tamo {

enum class BuildState : int { kIdle = 0, kStartRequested = 1, kBuilding = 2 };

// The abort flag's values.
inline constexpr int kAbortNone = 0;
inline constexpr int kAbortStop = 1;
inline constexpr int kAbortClosing = 2;

// What the front end shows after a build (the result table of the build thread).
struct BuildOutcome {
  BuildResult result = BuildResult::kOk;
  int request = 0;            // the effective request
  std::string message;        // for a failed build: the text of the box titled "Error"
  bool open_gallery = false;  // autopreview: open GalleryPage() now
};

struct BuildRunnerHooks {
  // Build thread: the progress display moved to `percent`. May be empty.
  std::function<void(int percent)> progress;
  // Build thread: a notice that does not stop the build. May be empty.
  std::function<void(const std::string&)> notice;
};

class BuildRunner {
 public:
  // Requires: `doc` outlives the runner.
  explicit BuildRunner(GalleryDocument& doc, BuildRunnerHooks hooks = {});
  BuildRunner(const BuildRunner&) = delete;
  BuildRunner& operator=(const BuildRunner&) = delete;
  // Close().
  ~BuildRunner();

  // The Build commands: idle starts a build of `request` (BuildRequestBits), building asks it
  // to stop, a pending start is ignored. Fails, leaving the state idle, when the context cannot
  // be prepared or the resampler cannot be loaded.
  Status StartBuild(int request);

  // Keeps the state for BuildStarted and BuildFinished; for BuildFinished applies the result
  // table and returns what to show. Other notifications are ignored.
  std::optional<BuildOutcome> OnNotification(const Notification& n);

  // Program exit: abort flag 2, a waiting question answered No, the thread joined. No
  // BuildFinished follows.
  void Close();

  // The path the build asks "Overwrite existing file ?" about, while it waits for the answer.
  std::optional<std::string> PendingOverwrite() const;
  // Answers the pending question; the build goes on. Any thread.
  void AnswerOverwrite(OverwriteReply reply);

  // A changed-only build of both kinds builds everything next time (pictures added, removed or
  // redrawn, a workspace or style loaded, "Resize small pictures" changed).
  void MarkFullRebuildNeeded();

  BuildState state() const { return state_; }
  int abort_flag() const { return abort_.load(); }
  // "Show Last &Gallery" is enabled.
  bool last_gallery_available() const { return last_gallery_available_; }
  // The page "Show Last &Gallery" opens: of the last prepared context.
  std::string GalleryPage() const;
  // Worker threads of the pictures stage; 0: one per core.
  void set_jobs(int jobs) { jobs_ = jobs; }

 private:
  void Run(std::stop_token stop, int request);
  int EffectiveRequest(int request) const;
  OverwriteReply Ask(const std::string& path);

  GalleryDocument& doc_;
  BuildRunnerHooks hooks_;
  NotificationSink& sink_;
  BuildState state_ = BuildState::kIdle;
  std::atomic<int> abort_{kAbortNone};
  int jobs_ = 0;
  bool last_gallery_available_ = false;

  // Written by StartBuild while no thread runs, read by the build thread; the result fields
  // are written by the thread before it posts BuildFinished.
  BuildContext ctx_;
  BuildSnapshot now_;
  ImageSettings image_at_start_{};
  std::optional<BuildSnapshot> last_[2];  // BuildKind
  std::string last_output_folder_;
  std::string gallery_id_;  // under which the record keeps the files this gallery wrote
  std::unique_ptr<ResamplerLibrary> resampler_;
  BuildEnvironment env_;
  std::string error_;
  bool cleared_ = false;  // clear_output as the build used it

  mutable std::mutex question_mutex_;
  std::condition_variable question_changed_;
  std::optional<std::string> question_;
  std::optional<OverwriteReply> answer_;

  std::jthread thread_;  // last: joined before the members above go
};

// The failure line of the box titled "Error".
std::string BuildFailureMessage(const std::string& error);

}  // namespace tamo
