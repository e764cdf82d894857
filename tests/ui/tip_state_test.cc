#include "ui/rules/tip_state.h"

#include <gtest/gtest.h>

namespace tamo {
namespace {

TEST(TipState, FirstRunWalksFromAddPicturesToBuildToNone) {
  EXPECT_EQ(BalloonForState(kTipAddPictures), TipBalloon::kAddPictures);
  EXPECT_EQ(BalloonForState(kTipBuild), TipBalloon::kNone);  // waits for pictures
  EXPECT_EQ(BalloonForState(kNoTips), TipBalloon::kNone);
  EXPECT_EQ(BalloonForState(7), TipBalloon::kNone);  // damaged store value

  TipStep s = TipOnPicturesAdded(kTipAddPictures, /*startup_phase=*/false);
  EXPECT_EQ(s.state, kTipBuild);
  EXPECT_EQ(s.balloon, TipBalloon::kBuild);
  EXPECT_FALSE(s.deferred);

  s = TipOnBuildStarted(s.state);
  EXPECT_EQ(s.state, kNoTips);
  EXPECT_EQ(s.balloon, TipBalloon::kNone);
  // Once over, pictures bring no tip back.
  s = TipOnPicturesAdded(s.state, false);
  EXPECT_EQ(s.state, kNoTips);
  EXPECT_EQ(s.balloon, TipBalloon::kNone);
}

TEST(TipState, TheBuildTipWaitsForTheEndOfStartUp) {
  const TipStep s = TipOnPicturesAdded(kTipBuild, /*startup_phase=*/true);
  EXPECT_EQ(s.state, kTipBuild);
  EXPECT_EQ(s.balloon, TipBalloon::kBuild);
  EXPECT_TRUE(s.deferred);
}

TEST(TipState, ClosingABalloonAdvancesOneStep) {
  TipStep s = TipOnBalloonClosed(kTipAddPictures);
  EXPECT_EQ(s.state, kTipBuild);
  EXPECT_EQ(s.balloon, TipBalloon::kNone);
  // The build tip still comes once pictures are added...
  EXPECT_EQ(TipOnPicturesAdded(s.state, false).balloon, TipBalloon::kBuild);
  // ...and closing it ends the tips.
  s = TipOnBalloonClosed(kTipBuild);
  EXPECT_EQ(s.state, kNoTips);
  EXPECT_EQ(s.balloon, TipBalloon::kNone);
}

}  // namespace
}  // namespace tamo
