// The first-run tip balloons: which balloon the tip state asks for and how the state moves on.
// The state is the stored "TipVal": kTipAddPictures (2), kTipBuild (1) or kNoTips (0). Plain
// functions with no Qt and no shared state; called on the user interface thread.
#pragma once

#include <cstdint>

#include "document/preferences_store.h"

namespace tamo {

enum class TipBalloon { kNone, kAddPictures, kBuild };

// What the caller does after an event: the new state and the balloon to show (kNone: no balloon
// is shown any more).
struct TipStep {
  int32_t state = kNoTips;
  TipBalloon balloon = TipBalloon::kNone;
  // The balloon exists but waits for the end of the start-up phase to be shown.
  bool deferred = false;
};

// The balloon a window shows when it is created with this state. A state that is none of the
// three known values (a damaged store) shows nothing.
TipBalloon BalloonForState(int32_t state);

// The picture list became non-empty: the "add pictures" tip gives way to the "build" tip, which
// waits for the end of the start-up phase when that is still on.
TipStep TipOnPicturesAdded(int32_t state, bool startup_phase);

// The user closed the shown balloon by its close mark: 2 becomes 1, 1 becomes 0. Nothing is
// shown until the next event asks for it.
TipStep TipOnBalloonClosed(int32_t state);

// A build started: any balloon closes and the tips are over.
TipStep TipOnBuildStarted(int32_t state);

}  // namespace tamo
