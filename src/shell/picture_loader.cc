/*
 * Runs the preview work in rounds on one thread. A round picks a picture under the list lock and
 * copies what it needs into a Job, reads and draws the file unlocked, then locks again, finds the
 * entry and stores the result; a plain turn is finished within the first locked part. Run repeats
 * rounds until none qualifies, then sleeps on the list's events. The setters store atomics and
 * signal work, and View gathers them for the next round.
 */
#include "shell/picture_loader.h"

#include <sys/stat.h>

#include <atomic>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "imaging/resize/placement.h"
#include "shell/preview_render.h"

namespace tamo {
namespace {

bool CanOpen(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The index of `entry` in the list, or -1 when it has left it. Requires: lock held.
int IndexOf(PictureList& list, const PictureEntry* entry, int hint) {
  // The hint is the index from before the lock was released, and a removal ahead of it shifts the
  // entry, hence the search. Only addresses are compared, so a pointer to an entry that has gone
  // is not read.
  const int count = list.count();
  if (hint >= 0 && hint < count && &list.At(hint) == entry) return hint;
  for (int i = 0; i < count; ++i) {
    if (&list.At(i) == entry) return i;
  }
  return -1;
}

// Releases the previews of pictures outside `kept`; they are drawn again near the visible
// range. Requires: lock held.
void ReleaseFarPreviews(PictureList& list, IndexRange kept) {
  const int count = list.count();
  for (int i = 0; i < count; ++i) {
    if (kept.Contains(i)) continue;
    PictureEntry& e = list.At(i);
    if (e.preview.empty()) continue;
    e.preview = ImageBuffer();
    e.flags |= NeedsRender;
  }
}

}  // namespace

// What a round carries from the locked choice through the unlocked work. Until IndexOf has found
// it again under the lock, entry serves only as an identity.
struct PictureLoader::Job {
  PictureEntry* entry = nullptr;
  int index = -1;
  std::string path;
  bool first_load = false;
  bool drop_if_missing = false;
  bool effects = false;
  int turns = 0;  // the rotation the preview is drawn with
  int crop_x = 0, crop_y = 0;
};

PictureLoader::PictureLoader(GalleryDocument& doc, const ResamplerLibrary& resampler,
                             AskMissingFile ask)
    : doc_(doc), list_(doc.workspace().pictures()), resampler_(resampler), ask_(std::move(ask)) {}

PictureLoader::~PictureLoader() { Stop(); }

void PictureLoader::Start() {
  // A joinable thread means the loader is already started. The quit marks are cleared before the
  // new thread exists, or it could end at once on those of an earlier Stop.
  if (thread_.joinable()) return;
  quit_ = false;
  list_.events().ResetQuit();
  run_state_ = LoaderRunState::kIdle;
  thread_ = std::jthread([this] { Run(); });
  list_.events().SetWork();
}

void PictureLoader::Stop() {
  if (!thread_.joinable()) return;
  run_state_ = LoaderRunState::kStop;
  // Both marks are needed: quit_ ends the loop over rounds, while SetQuit wakes a thread asleep in
  // Wait.
  quit_ = true;
  list_.events().SetQuit();
  thread_.join();
  list_.events().ResetQuit();
}

void PictureLoader::SetView(int first, int last, int current) {
  first_ = first;
  last_ = last;
  current_ = current;
  // Signalled after the stores, so that the round it wakes sees the new values.
  list_.events().SetWork();
}

void PictureLoader::SetOptions(bool preview_effects, bool preload_visible_only) {
  preview_effects_ = preview_effects;
  preload_visible_only_ = preload_visible_only;
  list_.events().SetWork();
}

void PictureLoader::SetKeepMargin(int margin) {
  // A negative margin counts as 0, which keeps the visible range alone.
  keep_margin_ = margin < 0 ? 0 : margin;
  list_.events().SetWork();
}

int PictureLoader::HeldPreviews() const {
  PictureList::ListLock lock = list_.LockList();
  int held = 0;
  for (int i = 0; i < list_.count(); ++i) held += list_.At(i).preview.empty() ? 0 : 1;
  return held;
}

LoadView PictureLoader::View() const {
  LoadView v;
  v.first = first_;
  v.last = last_;
  v.current = current_;
  v.preload_visible_only = preload_visible_only_;
  v.keep_margin = keep_margin_;
  return v;
}

void PictureLoader::Run() {
  NotificationSink& sink = doc_.workspace().notifications();
  for (;;) {
    if (list_.events().Wait() == LoaderWake::kQuit || quit_) return;
    run_state_ = LoaderRunState::kWorking;
    while (!quit_ && WorkOnce()) {
    }
    if (quit_) return;
    run_state_ = LoaderRunState::kIdle;
    // Posted once per wake, even when no picture qualified; a quit returns before it.
    sink.Push({NotificationKind::kLoadingFinished});
  }
}

bool PictureLoader::WorkOnce() {
  NotificationSink& sink = doc_.workspace().notifications();
  const LoadView view = View();
  Job job;
  {
    PictureList::ListLock lock = list_.LockList();
    const int count = list_.count();
    if (count == 0) return false;
    // Comes before the flags are copied, so that the NeedsRender bits it sets already count in
    // this round's choice.
    ReleaseFarPreviews(list_, KeptPreviews(view, count));
    std::vector<uint8_t> flags(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) flags[static_cast<size_t>(i)] = list_.At(i).flags;
    const int index = NextPictureToLoad(flags, view);
    if (index < 0) return false;
    PictureEntry& e = list_.At(index);
    // Read once, so that the whole round agrees on the kind of preview even if the option changes
    // meanwhile.
    job.effects = preview_effects_;
    // A plain preview turns the pixels it has instead of decoding the file again.
    if (!(e.flags & (NeedsLoad | NeedsRender)) && !job.effects) {
      e.flags &= static_cast<uint8_t>(~NeedsRotation);
      // Without pixels there is nothing to turn: the requested rotation is taken as shown, which
      // skips the loop below, and a later render draws the preview with it.
      if (e.preview.empty()) {
        e.rotation_shown = e.rotation_requested;
        e.flags |= NeedsRender;
      }
      while (e.rotation_shown != e.rotation_requested) {
        // One quarter turn at a time, swapping the sides each time: from 3 to 1 goes 3, 0, 1, two
        // turns. If a turn fails, NeedsRotation is already cleared, so the same picture is not
        // picked for it over and over.
        if (!RotateQuarterTurns(e.preview, 1)) break;
        std::swap(e.preview_width, e.preview_height);
        e.rotation_shown = static_cast<uint8_t>((e.rotation_shown + 1) % 4);
      }
      lock.unlock();
      sink.Push({NotificationKind::kPictureUpdated, index, 0});
      return true;
    }
    job.entry = &e;
    job.index = index;
    job.path = e.source_path;
    job.first_load = (e.flags & NeedsLoad) != 0;
    job.drop_if_missing = (e.flags & DropIfMissing) != 0;
    job.crop_x = e.crop_x;
    job.crop_y = e.crop_y;
    // The effect preview is drawn turned; a plain one as the preview shows it now.
    job.turns = job.effects ? e.rotation_requested : (job.first_load ? 0 : e.rotation_shown);
    // Bits set again while the picture is worked on stay for the next round.
    e.flags &= static_cast<uint8_t>(
        ~(NeedsLoad | DropIfMissing | NeedsRender | (job.effects ? NeedsRotation : 0)));
  }

  std::optional<std::string> moved;
  struct stat st {};
  bool facts = ::stat(job.path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  // Only a first load looks for a missing file; a later render of a file that has gone simply
  // fails.
  if (!facts && job.first_load) {
    moved = ResolveMissingFile(list_, job.path, ask_, CanOpen);
    if (moved) facts = ::stat(moved->c_str(), &st) == 0;
  }
  const std::string& file = moved ? *moved : job.path;
  // The two switches are single words the user interface thread may change at any time; the
  // next preview follows.
  ExtensionSettings& x = doc_.extension_settings();
  PhotoOptions photo;
  photo.auto_orient = std::atomic_ref<int32_t>(x.auto_orient).load(std::memory_order_relaxed);
  photo.convert_to_srgb =
      std::atomic_ref<int32_t>(x.convert_to_srgb).load(std::memory_order_relaxed);
  photo.transforms = &transforms_;
  RenderedPreview preview = job.effects
                                ? RenderEffectPreview(file, doc_.effects(), resampler_, job.turns,
                                                      job.crop_x, job.crop_y, photo)
                                : RenderPlainPreview(file, resampler_, job.turns, photo);

  PictureList::ListLock lock = list_.LockList();
  const int index = IndexOf(list_, job.entry, job.index);
  // True, because the round is over but other pictures may still be waiting.
  if (index < 0) return true;  // removed meanwhile
  PictureEntry& e = *job.entry;
  if (job.first_load) {
    // The new path is kept even if the file then fails to decode.
    if (moved) {
      e.source_path = *moved;
      doc_.workspace().flags().workspace_modified = true;
    }
    if (facts) {
      e.file_time = LocalFileTime(st.st_mtime);
      // Sizes that don't fit 32 bits are capped: a file of 5,000,000,000 bytes is recorded as
      // 4,294,967,295.
      e.file_size = st.st_size > std::numeric_limits<uint32_t>::max()
                        ? std::numeric_limits<uint32_t>::max()
                        : static_cast<uint32_t>(st.st_size);
    }
  }
  if (!preview.ok) {
    if (job.first_load && job.drop_if_missing) {
      list_.DropPicture(index);
      return true;
    }
    lock.unlock();
    sink.Push({NotificationKind::kPictureUpdated, index, job.first_load ? 1 : 0});
    return true;
  }
  e.picture_width = preview.picture_width;
  e.picture_height = preview.picture_height;
  e.rotation_shown = static_cast<uint8_t>(job.turns);
  // The view is read afresh because the user may have scrolled during the decoding. A preview now
  // out of range is discarded and marked to be drawn again.
  if (KeptPreviews(View(), list_.count()).Contains(index)) {
    e.preview_width = preview.pixels.width();
    e.preview_height = preview.pixels.height();
    e.preview = std::move(preview.pixels);
  } else {
    e.preview = ImageBuffer();
    e.flags |= NeedsRender;
  }
  // Catches a rotation requested during the drawing, and a first plain load, which is drawn
  // unturned: with 1 requested and 0 shown, the bit asks for one turn.
  if (e.rotation_shown != e.rotation_requested) e.flags |= NeedsRotation;
  lock.unlock();
  sink.Push({NotificationKind::kPictureUpdated, index, job.first_load ? 1 : 0});
  return true;
}

}  // namespace tamo
