/*
 * Moves the tip state forward: adding pictures leads to the build tip, and closing that tip or
 * starting a build ends the tips.
 */
#include "ui/rules/tip_state.h"

namespace tamo {

TipBalloon BalloonForState(int32_t state) {
  switch (state) {
    case kTipAddPictures:
      return TipBalloon::kAddPictures;
    default:
      // kTipBuild comes here too: its balloon appears only through TipOnPicturesAdded.
      return TipBalloon::kNone;
  }
}

TipStep TipOnPicturesAdded(int32_t state, bool startup_phase) {
  if (state == kTipAddPictures) state = kTipBuild;
  if (state != kTipBuild) return {state, TipBalloon::kNone, false};
  return {state, TipBalloon::kBuild, startup_phase};
}

TipStep TipOnBalloonClosed(int32_t state) {
  if (state == kTipAddPictures) return {kTipBuild, TipBalloon::kNone, false};
  return {kNoTips, TipBalloon::kNone, false};
}

TipStep TipOnBuildStarted(int32_t) { return {kNoTips, TipBalloon::kNone, false}; }

}  // namespace tamo
