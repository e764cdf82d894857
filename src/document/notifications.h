// The notifications through which the document and the worker threads report to the front end,
// in place of the private window messages of a main window. Producers push them into a
// NotificationQueue the front end owns and drains in order on its own thread.
#pragma once

#include <cstdint>

#include "platform/notification_queue.h"

namespace tamo {

enum class NotificationKind : uint16_t {
  kPictureUpdated = 0x8001,       // value1 index, value2 1 = a first load finished
  kPicturesRemoved = 0x8002,      // value1 number of pictures removed
  kPictureCountChanged = 0x8003,  // value1 new count
  kLoadingFinished = 0x8004,
  kClearForLoading = 0x8011,  // the workspace reader asks for an empty list
  kThreadEnded = 0x8016,
  kOpenStartupWorkspace = 0x801a,
  kBuildStarted = 0x801b,
  kBuildFinished = 0x801c,  // value1 BuildResult, value2 the request
  kStartupDone = 0x801d,    // value2 the startup flag
  // Ours: the list's order changed, so the sort menu shows no key.
  kSortKeyCleared = 0x8100,
  // Ours: the build waits for the answer to "Overwrite existing file ?" (BuildRunner).
  kOverwriteQuestion = 0x8101,
};

struct Notification {
  NotificationKind kind;
  int64_t value1 = 0;
  int64_t value2 = 0;

  bool operator==(const Notification&) const = default;
};

using NotificationSink = NotificationQueue<Notification>;

}  // namespace tamo
