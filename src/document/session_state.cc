#include "document/session_state.h"

#include <algorithm>
#include <string>

namespace tamo {

SessionState ReadSessionAtStartup(const PreferencesStore& store) {
  SessionState session;
  session.tip_state = store.ReadTipState();
  session.recent = store.ReadRecentWorkspaces();
  RestorePreferencesAfterLoad(store, &session.preferences);
  return session;
}

Status WriteSessionAtExit(PreferencesStore& store, const SessionState& session) {
  Status first = store.WritePreferences(session.preferences);
  Status recent = store.WriteRecentWorkspaces(session.recent);
  Status tip = store.WriteTipState(session.tip_state);
  for (const Status& s : {recent, tip}) {
    if (first.ok() && !s.ok()) first = s;
  }
  return first;
}

Status SavePreferencesBeforeLoad(PreferencesStore& store, const Preferences& preferences) {
  return store.WritePreferences(preferences);
}

void RestorePreferencesAfterLoad(const PreferencesStore& store, Preferences* preferences) {
  if (auto stored = store.ReadPreferences(); stored.ok()) *preferences = *stored;
}

void MoveToFrontOfRecent(RecentWorkspaces* recent, std::string_view path) {
  if (path.empty()) return;
  // A copy first: `path` may be a view of one of the entries that are about to move.
  std::string kept(path);
  auto found = std::find(recent->begin(), recent->end(), kept);
  // Entries before the path (or all but the last when it is new) move down one place.
  auto end = found == recent->end() ? recent->end() - 1 : found;
  std::move_backward(recent->begin(), end, end + 1);
  recent->front() = std::move(kept);
}

}  // namespace tamo
