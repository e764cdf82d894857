// The moments at which the preferences store is read and written, for the front ends: program
// start and exit, around every document load, and the recent-workspace list kept in memory in
// between. Failures are reported, never shown; a failed read keeps the default. For the user
// interface thread.
#pragma once

#include <string_view>

#include "document/preferences.h"
#include "document/preferences_store.h"
#include "platform/result.h"

namespace tamo {

// What a run keeps in memory between start and exit.
struct SessionState {
  Preferences preferences = FactoryPreferences();
  RecentWorkspaces recent;
  int32_t tip_state = kTipAddPictures;
};

// Program start: the tip state, the recent list and the preferences over their factory
// defaults. Whatever cannot be read keeps its default.
SessionState ReadSessionAtStartup(const PreferencesStore& store);

// Normal exit: the preferences, the recent list and the tip state. Writes them all and
// returns the first failure.
Status WriteSessionAtExit(PreferencesStore& store, const SessionState& session);

// Before a workspace or settings file is loaded: the current preferences go to the store...
Status SavePreferencesBeforeLoad(PreferencesStore& store, const Preferences& preferences);
// ...and after it they are read back over the file's copy, so the user's preferences win.
// Keeps `*preferences` when the store cannot be read.
void RestorePreferencesAfterLoad(const PreferencesStore& store, Preferences* preferences);

// A workspace was opened or saved: its path moves to the front of the recent list (compared
// exactly; a path already listed moves up, otherwise the oldest entry drops out).
void MoveToFrontOfRecent(RecentWorkspaces* recent, std::string_view path);

}  // namespace tamo
