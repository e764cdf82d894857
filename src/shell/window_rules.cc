/*
 * Decides what the main window shows and allows from plain values passed in, keeping no state
 * between calls. The title and the recent menu take their names from the same rule,
 * WorkspaceDisplayName. Saving is settled in two steps: NeedsAskToSave tells whether to ask, then
 * AfterAskToSave maps the answer to the next action.
 */
#include "shell/window_rules.h"

#include <cstdio>

#include "platform/paths.h"

namespace tamo {

std::string WorkspaceDisplayName(std::string_view path) { return std::string(StemOf(path)); }

std::string WindowTitle(std::string_view workspace_path, int loaded, int count,
                        bool from_first_load) {
  std::string name = workspace_path.empty() ? "Untitled" : WorkspaceDisplayName(workspace_path);
  // Room for the longest text: two int values of 11 characters with the fixed parts make 31, plus
  // the terminator.
  char pics[48];
  if (from_first_load) {
    std::snprintf(pics, sizeof pics, " - %d/%d pics", loaded, count);
  } else {
    std::snprintf(pics, sizeof pics, " - %d pics", count);
  }
  return "Tamo - [" + name + "]" + pics;
}

std::vector<RecentMenuItem> RecentMenuItems(const RecentWorkspaces& recent) {
  std::vector<RecentMenuItem> items;
  for (size_t i = 0; i < recent.size(); ++i) {
    if (recent[i].empty()) continue;
    // The command number follows the slot, not the item's place in the menu: with slot 1 empty,
    // slot 2 still gets 40055. A handler can therefore subtract kFirstRecentCommand to get back to
    // the slot.
    items.push_back(
        {kFirstRecentCommand + static_cast<int>(i), WorkspaceDisplayName(recent[i]), recent[i]});
  }
  return items;
}

bool RecentMenuEnabled(const RecentWorkspaces& recent) { return !recent[0].empty(); }

bool NeedsAskToSave(const ModifiedState& s) {
  return s.title_text != s.stored_title || s.output_box != s.stored_output ||
         s.workspace_modified || s.settings_modified || s.records_differ;
}

AfterAsk AfterAskToSave(SaveAnswer answer, bool has_workspace_path) {
  switch (answer) {
    case SaveAnswer::kCancel:
      return AfterAsk::kAbandon;
    case SaveAnswer::kNo:
      return AfterAsk::kGoOn;
    case SaveAnswer::kYes:
      break;
  }
  return has_workspace_path ? AfterAsk::kSaveThenGoOn : AfterAsk::kSaveAsThenGoOn;
}

GalleryCommands GalleryCommandState(int picture_count, BuildState state,
                                    bool last_gallery_available, bool loading) {
  GalleryCommands c;
  const bool building = state == BuildState::kBuilding;
  c.other_controls = !building;
  c.build = picture_count > 0 && !building;
  c.show_last_gallery = last_gallery_available && !building;
  c.stop_loading = loading && !building;
  // While building the button stops the build; a pending start or stop waits for the thread.
  c.build_button = building || (state == BuildState::kIdle && picture_count > 0);
  return c;
}

}  // namespace tamo
