/*
 * Keeps the gallery's pictures in order and applies changes to them from the user and from a
 * workspace being read. New or edited entries carry flags for the work still to do, and events_
 * wakes the loader to do it. Count notifications are pushed while the list mutex is held, so they
 * leave in the order of the changes. Wake-ups, change flags and the sort-key reset come after its
 * release.
 */
#include "document/picture_list.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "platform/paths.h"

namespace tamo {

namespace {

// Unsigned byte order, case-sensitive.
int CompareBytes(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  // An empty view may hold a null pointer, which memcmp must not get even for zero bytes.
  int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
  // Reduced to -1 or 1 because SortPictures multiplies the result by the direction, and memcmp may
  // return a value of any size.
  if (c != 0) return c < 0 ? -1 : 1;
  // On equal beginnings the shorter text comes first: "img" before "img1".
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

template <typename T>
int CompareValues(T a, T b) {
  // Compares instead of subtracting, since a difference of unsigned sizes would wrap and one of
  // times could overflow.
  return a < b ? -1 : (b < a ? 1 : 0);
}

int ComparePictures(int key, const PictureEntry& a, const PictureEntry& b) {
  switch (key) {
    case kSortName:
      return CompareBytes(FileNamePart(a.source_path), FileNamePart(b.source_path));
    case kSortPath:
      return CompareBytes(a.source_path, b.source_path);
    case kSortDate:
      return CompareValues(a.file_time, b.file_time);
    case kSortSize:
      return CompareValues(a.file_size, b.file_size);
    default:
      return 0;
  }
}

}  // namespace

// A null sink is allowed and silences the notifications; flags is used without a test and must be
// valid. Reserving the full cap means that adding pictures does not reallocate the pointer array.
PictureList::PictureList(NotificationSink* sink, ChangeFlags* flags) : sink_(sink), flags_(flags) {
  entries_.reserve(kMaxPictures);
}

void PictureList::Notify(NotificationKind kind, int64_t value1, int64_t value2) const {
  if (sink_) sink_->Push(Notification{kind, value1, value2});
}

std::unique_ptr<PictureEntry> PictureList::NewEntry(std::string_view path) const {
  // The preview is made when the picture loader first draws it (EnsurePreview), so a list
  // that is only built from costs no preview memory.
  auto entry = std::make_unique<PictureEntry>();
  entry->source_path = std::string(path);
  return entry;
}

// The caller holds the list mutex and has checked the cap.
void PictureList::AppendLocked(std::unique_ptr<PictureEntry> entry) {
  entries_.push_back(std::move(entry));
  Notify(NotificationKind::kPictureCountChanged, static_cast<int64_t>(entries_.size()));
}

// Takes the list mutex itself, so the methods here call it after leaving their own lock scope.
void PictureList::ClearSortKey() {
  {
    ListLock lock(mutex_);
    sort_.key = kSortNone;
  }
  Notify(NotificationKind::kSortKeyCleared);
}

int PictureList::AddPictureByUser(std::string_view path) {
  const std::string one(path);
  return AddPicturesByUser(std::span<const std::string>(&one, 1)).front();
}

std::vector<int> PictureList::AddPicturesByUser(std::span<const std::string> paths) {
  // Each result starts as added, so a path already in the list, or repeated in the call, reports
  // kPictureAdded without a second entry.
  std::vector<int> results(paths.size(), kPictureAdded);
  bool added = false;
  {
    ListLock lock(mutex_);
    // Exact: on this file system paths that differ in letter case are different files.
    std::unordered_set<std::string_view> present;
    present.reserve(entries_.size() + paths.size());
    // These views stay valid while entries are appended, because each entry sits in its own
    // allocation and only the pointers could move.
    for (const auto& e : entries_) present.insert(e->source_path);
    for (size_t i = 0; i < paths.size(); ++i) {
      const std::string& path = paths[i];
      if (path.size() > kMaxSourcePathLength) {
        results[i] = kPicturePathTooLong;
        continue;
      }
      if (entries_.size() >= kMaxPictures) {
        results[i] = kPictureListFull;
        continue;
      }
      if (present.contains(path)) continue;
      auto entry = NewEntry(path);
      if (!entry) {
        results[i] = kPictureListFull;
        continue;
      }
      entry->flags = NeedsLoad | DropIfMissing;
      AppendLocked(std::move(entry));
      // The entry owns its path and keeps it while the lock is held.
      present.insert(entries_.back()->source_path);
      added = true;
    }
  }
  if (added) {
    ClearSortKey();
    // One wake-up serves the whole batch, and comes after the flags are set so that the loader
    // finds the work.
    events_.SetWork();
  }
  return results;
}

// Unlike additions by the user, this accepts duplicates and leaves out DropIfMissing, so a picture
// that fails its first load is not marked for silent removal. It does not wake the loader; the
// overload without arguments does.
int PictureList::AddPictureFromWorkspace(WorkspacePicture picture) {
  if (picture.path.size() > kMaxSourcePathLength) return kPicturePathTooLong;
  ListLock lock(mutex_);
  if (entries_.size() >= kMaxPictures) return kPictureListFull;
  auto entry = NewEntry(picture.path);
  if (!entry) return kPictureListFull;
  entry->flags = NeedsLoad;
  entry->short_caption = std::move(picture.short_caption);
  entry->long_caption = std::move(picture.long_caption);
  entry->custom_link = std::move(picture.custom_link);
  entry->crop_x = picture.crop_x;
  entry->crop_y = picture.crop_y;
  // A rotation of 4 or more would never be reached by quarter turns.
  entry->rotation_requested = picture.rotation & 3;
  entry->custom_texts = std::move(picture.custom_texts);
  AppendLocked(std::move(entry));
  return kPictureAdded;
}

void PictureList::AddPictureFromWorkspace() { events_.SetWork(); }

void PictureList::RemovePictures(int first, std::span<const int> offsets) {
  size_t removed = 0;
  size_t first_removed = 0;
  {
    ListLock lock(mutex_);
    std::vector<size_t> doomed;
    doomed.reserve(offsets.size());
    for (int offset : offsets) {
      // Widened to 64 bits so that the sum cannot overflow before the range test.
      int64_t index = int64_t{first} + offset;
      if (index >= 0 && index < static_cast<int64_t>(entries_.size())) {
        doomed.push_back(static_cast<size_t>(index));
      }
    }
    std::sort(doomed.begin(), doomed.end());
    // Removes repeats, which would otherwise erase a neighbour. With 10 pictures, first 4 and
    // offsets 2, 0, 2, 9, index 13 is out of range and 4 and 6 remain.
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    if (doomed.empty()) return;
    // Goes from the highest index down, so each erase leaves the lower indices still to come
    // correct.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*it));
    }
    removed = doomed.size();
    first_removed = doomed.front();
    int64_t count = static_cast<int64_t>(entries_.size());
    // The picture that moved into the first gap, or the new last one if the tail was removed:
    // taking index 9 from 10 pictures gives 8. An emptied list gives -1.
    int64_t updated =
        first_removed < entries_.size() ? static_cast<int64_t>(first_removed) : count - 1;
    Notify(NotificationKind::kPicturesRemoved, static_cast<int64_t>(removed));
    Notify(NotificationKind::kPictureCountChanged, count);
    Notify(NotificationKind::kPictureUpdated, updated, 0);
  }
  flags_->workspace_modified = true;
  flags_->SetFullRebuildNeeded();
  ClearSortKey();
}

// Pushes just the new count: it sets no change flag and keeps the sort key, since removing one
// picture does not disturb the order of the rest.
void PictureList::DropPicture(int index) {
  ListLock lock(mutex_);
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return;
  entries_.erase(entries_.begin() + index);
  Notify(NotificationKind::kPictureCountChanged, static_cast<int64_t>(entries_.size()));
}

void PictureList::ClearPictures() {
  {
    ListLock lock(mutex_);
    entries_.clear();
    // Relocations and the ignore choice belong to the list being cleared and must not carry over
    // to the next pictures.
    relocations_.clear();
    ignore_all_missing_ = false;
    Notify(NotificationKind::kPictureCountChanged, 0);
  }
  ClearSortKey();
  flags_->SetFullRebuildNeeded();
}

void PictureList::DropUnloadedPictures() {
  ListLock lock(mutex_);
  std::erase_if(entries_, [](const auto& e) { return (e->flags & NeedsLoad) != 0; });
  if (!entries_.empty()) {
    Notify(NotificationKind::kPictureCountChanged, static_cast<int64_t>(entries_.size()));
  }
}

void PictureList::RotatePictures(int first, std::span<const int> offsets) {
  {
    ListLock lock(mutex_);
    for (int offset : offsets) {
      int64_t index = int64_t{first} + offset;
      if (index < 0 || index >= static_cast<int64_t>(entries_.size())) continue;
      PictureEntry& e = *entries_[static_cast<size_t>(index)];
      e.flags |= NeedsRotation;
      // Wraps after four quarter turns, 3 going to 0. An offset given twice turns its picture
      // twice.
      e.rotation_requested = static_cast<uint8_t>((e.rotation_requested + 1) & 3);
    }
  }
  events_.SetRedraw();
  flags_->workspace_modified = true;
}

void PictureList::RenderAllAgain() {
  {
    ListLock lock(mutex_);
    for (auto& e : entries_) e->flags |= NeedsRender;
  }
  events_.SetRedraw();
}

void PictureList::SortPictures(int key, bool forward) {
  // An unknown key would make all pictures compare equal, and std::sort may reorder equal
  // elements.
  if (key <= kSortNone || key > kSortSize) return;
  int direction = forward ? 1 : -1;
  ListLock lock(mutex_);
  std::sort(entries_.begin(), entries_.end(), [key, direction](const auto& a, const auto& b) {
    // Strictly less in both directions, as std::sort requires; ties give 0 and end up in no set
    // order. The stored sort state is left to SetSortState.
    return ComparePictures(key, *a, *b) * direction < 0;
  });
}

std::pair<int32_t, int32_t> PictureList::CropOffset(int index) const {
  ListLock lock(mutex_);
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return {0, 0};
  const PictureEntry& e = *entries_[static_cast<size_t>(index)];
  return {e.crop_x, e.crop_y};
}

void PictureList::SetCropOffset(int index, int32_t x, int32_t y) {
  {
    ListLock lock(mutex_);
    if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return;
    PictureEntry& e = *entries_[static_cast<size_t>(index)];
    e.crop_x = x;
    e.crop_y = y;
    e.flags |= NeedsRender;
  }
  events_.SetRedraw();
}

// Sets no NeedsRender flag and wakes nobody; RenderAllAgain does both for the whole list.
void PictureList::ResetCropOffsets() {
  ListLock lock(mutex_);
  for (auto& e : entries_) {
    e->crop_x = 0;
    e->crop_y = 0;
  }
}

bool PictureList::IsPictureLoaded(int index) const {
  ListLock lock(mutex_);
  // The range tests come first and guard the element access; an index outside the list counts as
  // not loaded.
  return index >= 0 && static_cast<size_t>(index) < entries_.size() &&
         entries_[static_cast<size_t>(index)]->flags == 0;
}

int PictureList::count() const {
  ListLock lock(mutex_);
  return static_cast<int>(entries_.size());
}

// Takes no lock, so the caller must hold the list mutex. The pointers survive sorting and
// appending but dangle once their entry is removed.
std::vector<PictureEntry*> PictureList::EntryPointers() const {
  std::vector<PictureEntry*> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.get());
  return out;
}

SortState PictureList::sort_state() const {
  ListLock lock(mutex_);
  return sort_;
}

void PictureList::SetSortState(SortState state) {
  ListLock lock(mutex_);
  sort_ = state;
}

void PictureList::LearnRelocation(Relocation relocation) {
  ListLock lock(mutex_);
  relocations_.push_back(std::move(relocation));
}

std::vector<Relocation> PictureList::Relocations() const {
  ListLock lock(mutex_);
  // Returns a copy made under the lock, so the caller can walk it while others add relocations.
  return relocations_;
}

// The choice holds until it is set again or ClearPictures turns it off.
void PictureList::SetIgnoreAllMissing(bool ignore) {
  ListLock lock(mutex_);
  ignore_all_missing_ = ignore;
}

bool PictureList::IgnoreAllMissing() const {
  ListLock lock(mutex_);
  return ignore_all_missing_;
}

}  // namespace tamo
