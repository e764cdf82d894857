// PictureList: the gallery's pictures in gallery order, at most 8192, behind one lock. The user
// interface thread, the picture loader, the folder scans and the workspace reader all call it;
// every operation takes the lock itself, and the lock is re-entrant so that a caller walking
// the list under LockList() may call the operations too. Operations report to the front end
// through a NotificationSink and set the workspace's ChangeFlags. The build thread walks the
// entries without the lock while the user interface is disabled for the build.
// Captions, link and custom texts are changed on the user interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/block_move.h"
#include "document/change_flags.h"
#include "document/loader_events.h"
#include "document/notifications.h"
#include "document/picture_entry.h"

namespace tamo {

inline constexpr int kMaxPictures = 8192;

// Results of the adds.
inline constexpr int kPictureAdded = 0;  // also: already present
inline constexpr int kPictureListFull = -1;
inline constexpr int kPicturePathTooLong = -2;  // longer than kMaxSourcePathLength

enum SortKey : int { kSortNone = 0, kSortName = 1, kSortPath = 2, kSortDate = 3, kSortSize = 4 };

struct SortState {
  int key = kSortNone;
  bool forward = true;
};

// One picture record of a workspace file.
struct WorkspacePicture {
  std::string path;
  std::string short_caption;
  std::string long_caption;
  std::string custom_link;
  int32_t crop_x = 0;
  int32_t crop_y = 0;
  uint8_t rotation = 0;  // quarter turns clockwise
  std::array<std::string, kMaxCustomTexts> custom_texts;
};

// A learned missing-file relocation: paths starting with old_prefix are looked for under
// new_prefix.
struct Relocation {
  std::string old_prefix;
  std::string new_prefix;
};

class PictureList {
 public:
  using ListLock = std::unique_lock<std::recursive_mutex>;

  // `sink` receives the notifications (may be null: none are sent); `flags` are the
  // workspace's. Requires: both outlive the list.
  PictureList(NotificationSink* sink, ChangeFlags* flags);
  PictureList(const PictureList&) = delete;
  PictureList& operator=(const PictureList&) = delete;

  // Adds a picture the user chose, unless one with exactly this path is present (which also
  // returns kPictureAdded). New entries wait for their first load and are dropped if it fails.
  // Clears the sort key and wakes the loader.
  int AddPictureByUser(std::string_view path);
  // AddPictureByUser for many paths at once (a folder the user added), in order, with one
  // result per path; the duplicate test costs the same for each path however long the list is.
  // The sort key is cleared and the loader woken only when a picture was added.
  std::vector<int> AddPicturesByUser(std::span<const std::string> paths);
  // Adds a picture read from a workspace file, without the duplicate test. The rotation is
  // taken modulo 4.
  int AddPictureFromWorkspace(WorkspacePicture picture);
  // The workspace reader's last call: adds nothing and wakes the loader.
  void AddPictureFromWorkspace();

  // Removes the pictures at first + offsets[i] (any order; offsets out of range or repeated
  // are ignored), keeping the order of the rest.
  void RemovePictures(int first, std::span<const int> offsets);
  // Removes one picture quietly (the loader's drop of a missing file); the following pictures
  // move up. Reports the new count.
  void DropPicture(int index);
  // Removes every picture and forgets the learned relocations and "ignore all".
  void ClearPictures();
  // "Stop loading": removes every picture still waiting for its first load.
  void DropUnloadedPictures();

  // Moves the selected pictures as one block to the drop point (see PlanBlockMove); sets
  // WorkspaceModified and FullRebuildNeeded and clears the sort key when anything moved.
  // Returns the plan (empty order: nothing moved). Defined in picture_moves.cc.
  BlockMovePlan MovePictures(std::span<const int> selected, DropPoint drop);

  // Adds a quarter turn to each picture's requested rotation and wakes the loader's redraw.
  void RotatePictures(int first, std::span<const int> offsets);
  // Marks every preview for drawing again.
  void RenderAllAgain();
  // Sorts by `key` (SortKey), ascending when `forward`; kSortNone does nothing. Not stable.
  void SortPictures(int key, bool forward);

  // The crop offsets of a picture; 0, 0 for an index out of range.
  std::pair<int32_t, int32_t> CropOffset(int index) const;
  // Sets them, marks the preview for drawing again and wakes the loader's redraw.
  void SetCropOffset(int index, int32_t x, int32_t y);
  // Both offsets 0 for every picture.
  void ResetCropOffsets();

  // index < count and nothing pending.
  bool IsPictureLoaded(int index) const;
  int count() const;

  // For callers that walk the list themselves.
  ListLock LockList() const { return ListLock(mutex_); }
  // Requires: the caller holds LockList(), or is the build walking the list while the user
  // interface is disabled; 0 <= index < count().
  PictureEntry& At(int index) { return *entries_[static_cast<size_t>(index)]; }
  const PictureEntry& At(int index) const { return *entries_[static_cast<size_t>(index)]; }
  // The entries in gallery order, for a build. Same requirement as At().
  std::vector<PictureEntry*> EntryPointers() const;

  // The main window's sort state; operations that change the order clear its key.
  SortState sort_state() const;
  void SetSortState(SortState state);

  // The missing-file memory of the loader, forgotten by ClearPictures().
  void LearnRelocation(Relocation relocation);
  std::vector<Relocation> Relocations() const;
  void SetIgnoreAllMissing(bool ignore);
  bool IgnoreAllMissing() const;

  LoaderEvents& events() { return events_; }

 private:
  std::unique_ptr<PictureEntry> NewEntry(std::string_view path) const;
  // Requires: lock held.
  void AppendLocked(std::unique_ptr<PictureEntry> entry);
  void ClearSortKey();
  void Notify(NotificationKind kind, int64_t value1 = 0, int64_t value2 = 0) const;

  mutable std::recursive_mutex mutex_;
  std::vector<std::unique_ptr<PictureEntry>> entries_;  // a flat array of entry pointers
  SortState sort_;
  std::vector<Relocation> relocations_;
  bool ignore_all_missing_ = false;
  LoaderEvents events_;
  NotificationSink* sink_;
  ChangeFlags* flags_;
};

}  // namespace tamo
