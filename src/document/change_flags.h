// The unsaved-change and rebuild flags of one workspace: WorkspaceModified, SettingsModified and
// FullRebuildNeeded (one per build kind). Atomic, because the picture list sets them from the
// threads that call it; any thread.
#pragma once

#include <atomic>

namespace tamo {

// Build kinds whose changed-only builds keep their own snapshot.
enum BuildKind : int { kFullBuild = 0, kFirstPageBuild = 1 };

struct ChangeFlags {
  std::atomic<bool> workspace_modified{false};
  std::atomic<bool> settings_modified{false};
  std::atomic<bool> full_rebuild_needed[2] = {true, true};  // BuildKind; set at start

  void SetFullRebuildNeeded() {
    full_rebuild_needed[kFirstPageBuild] = true;
    full_rebuild_needed[kFullBuild] = true;
  }
};

}  // namespace tamo
