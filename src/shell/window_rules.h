// The main window's rules that need no widget: the window title, the recent-workspace submenu,
// the "ask to save" test and what its answer leads to, and which Gallery commands are enabled.
// Plain functions of plain values; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "document/preferences_store.h"
#include "shell/build_runner.h"

namespace tamo {

// "Tamo - [name] - 12 pics", or "... - 5/12 pics" when the update comes from a first load;
// the name is the workspace file's without folder and extension, or "Untitled".
std::string WindowTitle(std::string_view workspace_path, int loaded, int count,
                        bool from_first_load);

// The file name without folder and extension (the recent menu's and the title's text).
std::string WorkspaceDisplayName(std::string_view path);

inline constexpr int kFirstRecentCommand = 40053;

struct RecentMenuItem {
  int command = 0;  // 40053-40056
  std::string text;
  std::string path;
};

// One item per non-empty path, in order, numbered from 40053.
std::vector<RecentMenuItem> RecentMenuItems(const RecentWorkspaces& recent);
// The submenu is disabled when the first path is empty.
bool RecentMenuEnabled(const RecentWorkspaces& recent);

// What "ask to save" compares: the title text and output folder box against the stored values,
// the records against their last stored copies, and the change flags.
struct ModifiedState {
  std::string title_text, stored_title;
  std::string output_box, stored_output;
  bool workspace_modified = false;
  bool settings_modified = false;
  bool records_differ = false;  // layout, image settings, effects or overlays
};

// True when "Workspace has been modified. Save? " must be asked.
bool NeedsAskToSave(const ModifiedState& state);

inline constexpr char kAskToSaveText[] = "Workspace has been modified. Save? ";

enum class SaveAnswer { kYes, kNo, kCancel };
enum class AfterAsk {
  kAbandon,         // Cancel: the action does not happen
  kGoOn,            // No: go on without saving
  kSaveThenGoOn,    // Yes with a workspace path
  kSaveAsThenGoOn,  // Yes without one: ask for a file name first (cancelling it abandons)
};
AfterAsk AfterAskToSave(SaveAnswer answer, bool has_workspace_path);

// Which Gallery commands and buttons are enabled.
struct GalleryCommands {
  bool build = false;  // "&Build", "&Rebuild All" and "Build &Only"
  bool show_last_gallery = false;
  bool stop_loading = false;
  bool build_button = false;   // during a build it is the abort button, and enabled
  bool other_controls = true;  // sheets, panel, add buttons, output folder bar, menus
};
GalleryCommands GalleryCommandState(int picture_count, BuildState state,
                                    bool last_gallery_available, bool loading);

}  // namespace tamo
