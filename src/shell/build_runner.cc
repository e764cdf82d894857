/*
 * Runs gallery builds on a background thread on behalf of the user interface thread. StartBuild
 * fills the members while no thread runs, Run builds from them and updates the folder's record,
 * and OnNotification joins the thread before it reads the results; thread start and join thus hand
 * these members over without a lock. An overwrite question travels the other way: Ask blocks the
 * build under question_mutex_ until AnswerOverwrite or Close supplies a reply.
 */
#include "shell/build_runner.h"

#include <utility>

#include "generator/driver/build_store.h"
#include "generator/driver/output_folders.h"
#include "generator/driver/written_files.h"
#include "shell/build_preparation.h"

namespace tamo {
namespace {

// Under this name a workspace's builds record the files they wrote; tamo-cli builds of the
// same workspace file use the same one, so either may clear what the other wrote.
std::string GalleryId(const Workspace& ws) {
  // All unsaved workspaces share this one id. The prefix on the other branch keeps a path from
  // ever equalling it.
  if (ws.workspace_path().empty()) return "untitled";
  return "workspace\n" + ResolvedPath(ws.workspace_path());
}

}  // namespace

std::string BuildFailureMessage(const std::string& error) {
  // The box shows the error text on a line of its own.
  return std::string(kCantGenerateGallery) + " \n " + error;
}

BuildRunner::BuildRunner(GalleryDocument& doc, BuildRunnerHooks hooks)
    : doc_(doc), hooks_(std::move(hooks)), sink_(doc.workspace().notifications()) {}

// The jthread's own destructor would request a stop, which Run ignores, and then join; a build
// waiting in Ask would hang it. Close supplies the answer first.
BuildRunner::~BuildRunner() { Close(); }

Status BuildRunner::StartBuild(int request) {
  if (state_ == BuildState::kStartRequested) return {};
  if (state_ == BuildState::kBuilding) {
    // The new request is not queued; it only stops the running build. Going back to
    // kStartRequested makes further commands no-ops until BuildFinished is handled.
    abort_ = kAbortStop;
    state_ = BuildState::kStartRequested;
    return {};
  }
  // The members written below have no lock, so no build thread may be alive from here on.
  if (thread_.joinable()) thread_.join();
  if (Status s = PrepareGalleryBuild(doc_, ctx_); !s) return s;
  ChangeFlags& flags = doc_.workspace().flags();
  // The snapshots in last_ describe the previous folder, so a changed-only build into another one
  // could skip files it lacks. On the first start there is no previous folder to differ from.
  if (ctx_.output_folder != last_output_folder_) {
    if (!last_output_folder_.empty()) flags.SetFullRebuildNeeded();
    last_output_folder_ = ctx_.output_folder;
  }
  // Taken now because the document may be edited while the build runs; after success these copies,
  // not the current settings, are remembered as built.
  now_ = GallerySnapshot(doc_, ctx_);
  image_at_start_ = doc_.image_settings();
  gallery_id_ = GalleryId(doc_.workspace());
  // Overlays may remake images in any build; only pictures need the resampler.
  if (!resampler_) {
    // Loaded once and kept for later builds. A failure returns with the state still idle, so the
    // next command tries again.
    Result<std::unique_ptr<ResamplerLibrary>> loaded = ResamplerLibrary::Load();
    if (!loaded.ok()) return loaded.error();
    resampler_ = std::move(loaded.value());
  }
  env_ = GalleryBuildEnvironment(doc_, resampler_.get());
  env_.jobs = jobs_;
  // The return value carries the abort flag into the build: true as soon as either abort value is
  // set.
  env_.progress = [this](int percent) {
    if (hooks_.progress) hooks_.progress(percent);
    return abort_.load() != kAbortNone;
  };
  env_.notice = hooks_.notice;
  env_.ask = [this](const std::string& path) { return Ask(path); };
  error_.clear();
  // A stop left over from the previous build would otherwise end this one at its first progress
  // report.
  abort_ = kAbortNone;
  state_ = BuildState::kStartRequested;
  thread_ = std::jthread([this, request](std::stop_token stop) { Run(stop, request); });
  return {};
}

// Resolves a changed-only request into the work to do and passes others through. A set rebuild
// flag for the kind wins over the snapshot comparison, and the preview bit is carried over in both
// cases.
int BuildRunner::EffectiveRequest(int request) const {
  if (!(request & kBuildChangedOnly)) return request;
  const int kind = request & kBuildPreview ? kFirstPageBuild : kFullBuild;
  const int preview = request & kBuildPreview;
  if (doc_.workspace().flags().full_rebuild_needed[kind]) return kBuildAll | preview;
  return ChangedOnlyRequest(last_[kind], now_) | preview;
}

void BuildRunner::Run(std::stop_token, int request) {
  sink_.Push({NotificationKind::kBuildStarted, 0, 0});
  // A changed-only build of the whole gallery decides picture by picture.
  const bool per_picture = (request & kBuildChangedOnly) && !(request & kBuildPreview);
  // The per-picture case asks for everything and leaves the skipping to env_.changed_only, so the
  // rest of Run and OnNotification see it as a full request.
  const int effective = per_picture ? kBuildAll : EffectiveRequest(request);

  BuildResult result = BuildResult::kFailed;
  // The record of the output folder: the files this gallery's builds wrote there (which a
  // clearing build deletes), and what tamo-cli's changed-only builds compare with.
  Result<std::unique_ptr<BuildStore>> store = BuildStore::Open(ctx_.output_folder, false);
  // The result is still kFailed here, and BuildFinished is posted as usual, so the front end gets
  // the message.
  if (!store.ok()) {
    error_ = store.error().message;
  } else {
    SnapshotFile record = (*store)->Read();
    const std::string& id = gallery_id_;
    // Indexing creates the entry when this gallery has none yet; it is erased again below if
    // nothing was written.
    WrittenFiles written(record.written[id]);
    RestoreOutputSizes(record, now_, ctx_);
    RestoreMetadataTags(record, now_, ctx_);
    env_.written = &written;
    PictureRecords made;
    env_.changed_only = per_picture;
    env_.last_pictures = PictureRecordsOf(record, id);
    env_.pictures_made = &made;
    result = BuildGallery(ctx_, effective, env_, &error_);
    // env_ is a member and outlives this run, so its pointers to locals must not remain.
    env_.written = nullptr;
    env_.last_pictures = nullptr;
    env_.pictures_made = nullptr;
    KeepPictureRecords(record, id, std::move(made), result == BuildResult::kOk);
    record.written[id] = written.List();
    if (record.written[id].empty()) record.written.erase(id);
    RecordBuildResult(doc_, ctx_, now_, result, effective, env_.clear_output, record);
    const bool ended = result == BuildResult::kOk || result == BuildResult::kPreviewDone;
    if (ended || RecordWorthKeeping(record)) {
      Status s = (*store)->Write(std::move(record));
      // A record that cannot be written does not turn a finished build into a failed one; it is
      // only reported.
      if (!s && ended && hooks_.notice) hooks_.notice(s.message());
    }
  }
  cleared_ = env_.clear_output;
  // While closing, the user interface thread is waiting in Close for this thread and sets the
  // state itself.
  if (abort_ == kAbortClosing) return;
  sink_.Push({NotificationKind::kBuildFinished, static_cast<int64_t>(result), effective});
}

std::optional<BuildOutcome> BuildRunner::OnNotification(const Notification& n) {
  if (n.kind == NotificationKind::kBuildStarted) {
    state_ = BuildState::kBuilding;
    return std::nullopt;
  }
  if (n.kind != NotificationKind::kBuildFinished) return std::nullopt;
  state_ = BuildState::kIdle;
  // The join makes the thread's writes to error_, cleared_ and env_ visible before they are read
  // below.
  if (thread_.joinable()) thread_.join();
  BuildOutcome out;
  out.result = static_cast<BuildResult>(n.value1);
  out.request = static_cast<int>(n.value2);
  ChangeFlags& flags = doc_.workspace().flags();
  switch (out.result) {
    case BuildResult::kOk:
      last_[kFullBuild] = now_;
      last_[kFirstPageBuild] = now_;
      doc_.image_snapshots().RememberForBuild(image_at_start_, kFullBuild);
      doc_.image_snapshots().RememberForBuild(image_at_start_, kFirstPageBuild);
      flags.full_rebuild_needed[kFullBuild] = false;
      flags.full_rebuild_needed[kFirstPageBuild] = false;
      last_gallery_available_ = true;
      break;
    case BuildResult::kPreviewDone:
      last_[kFirstPageBuild] = now_;
      doc_.image_snapshots().RememberForBuild(image_at_start_, kFirstPageBuild);
      flags.full_rebuild_needed[kFirstPageBuild] = false;
      last_gallery_available_ = false;
      break;
    case BuildResult::kCancelled:
      // The stopped build had cleared the folder, so the snapshots in last_ no longer match what
      // is there.
      if (cleared_ && (out.request & kBuildAll) == kBuildAll) flags.SetFullRebuildNeeded();
      break;
    case BuildResult::kFailed:
      out.message = BuildFailureMessage(error_);
      break;
  }
  // "Always overwrite " ticked during the build stays on.
  if (out.result == BuildResult::kOk || out.result == BuildResult::kPreviewDone) {
    doc_.workspace().preferences().overwrite_mode = env_.overwrite_mode;
    out.open_gallery = doc_.workspace().preferences().autopreview != 0;
  }
  return out;
}

void BuildRunner::Close() {
  if (!thread_.joinable()) return;
  // The flag is set before the mutex is taken. Ask checks it under the same mutex, so either Ask
  // sees it and returns, or its question is already posted and gets answered here.
  abort_ = kAbortClosing;
  {
    std::lock_guard<std::mutex> lock(question_mutex_);
    if (question_ && !answer_) answer_ = OverwriteReply{};
  }
  question_changed_.notify_all();
  thread_.join();
  state_ = BuildState::kIdle;
}

OverwriteReply BuildRunner::Ask(const std::string& path) {
  std::unique_lock<std::mutex> lock(question_mutex_);
  if (abort_ == kAbortClosing) return {};
  question_ = path;
  answer_.reset();
  // Released so that the front end can read and answer the question at once. An answer that
  // arrives before the wait is not lost, because the wait tests answer_ first.
  lock.unlock();
  sink_.Push({NotificationKind::kOverwriteQuestion, 0, 0});
  lock.lock();
  question_changed_.wait(lock, [this] { return answer_.has_value(); });
  OverwriteReply reply = *answer_;
  question_.reset();
  answer_.reset();
  return reply;
}

std::optional<std::string> BuildRunner::PendingOverwrite() const {
  std::lock_guard<std::mutex> lock(question_mutex_);
  // question_ stays set until the build thread wakes, so an answered question is hidden here
  // rather than shown twice.
  if (answer_) return std::nullopt;
  return question_;
}

void BuildRunner::AnswerOverwrite(OverwriteReply reply) {
  {
    std::lock_guard<std::mutex> lock(question_mutex_);
    // The first answer wins; a late or repeated one is dropped and cannot leak into the next
    // question.
    if (!question_ || answer_) return;
    answer_ = reply;
  }
  question_changed_.notify_all();
}

void BuildRunner::MarkFullRebuildNeeded() { doc_.workspace().flags().SetFullRebuildNeeded(); }

std::string BuildRunner::GalleryPage() const { return GalleryStartPage(ctx_); }

}  // namespace tamo
