/*
 * Exercises the slider's arithmetic without any widget: storing or refusing scroll values,
 * stepping by scroll codes, converting between pixel offsets and positions, and mapping keys to
 * codes. Model supplies a filled slider, and the tests compare its position, and the code a step
 * reports, with fixed numbers. Many of those numbers rest on one rule: the last position is
 * maximum - extent + 1.
 */
#include "ui/rules/slider_model.h"

#include <gtest/gtest.h>

#include <climits>

namespace tamo {
namespace {

// Sets all four values in one call, because the position is judged against the range that comes
// with it; a new slider has none. EXPECT_TRUE is used since the ASSERT macros only compile in
// functions that return nothing.
SliderModel Model(int min, int max, int page, int extent, int pos) {
  SliderModel m;
  ScrollInfo info;
  info.mask = kScrollRange | kScrollPage | kScrollThumbExtent | kScrollPosition;
  info.minimum = min;
  info.maximum = max;
  info.page = page;
  info.thumb_extent = extent;
  info.position = pos;
  EXPECT_TRUE(m.SetScrollInfo(info));
  return m;
}

TEST(SliderModel, RefusedScrollInfoChangesNothing) {
  struct Case {
    const char* name;
    ScrollInfo info;
  };
  // The fields run mask, minimum, maximum, page, position, thumb extent, and the mask names the
  // ones a row is about.
  const Case cases[] = {
      {"negative minimum", {kScrollRange, -1, 10, 1, 0, 1}},
      {"negative maximum", {kScrollRange, 0, -2, 1, 0, 1}},
      {"maximum below minimum", {kScrollRange, 5, 4, 1, 0, 1}},
      {"page 0", {kScrollPage, 0, 0, 0, 0, 1}},
      {"extent 0", {kScrollThumbExtent, 0, 0, 1, 0, 0}},
      {"position past the last", {kScrollPosition, 0, 0, 1, 99, 1}},  // last = 100 - 3 + 1 = 98
      {"position below minimum", {kScrollPosition, 0, 0, 1, 9, 1}},
      // A good range with a bad page is refused as a whole.
      {"range with page 0", {kScrollRange | kScrollPage, 0, 5, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    // A new slider for each row, so a value wrongly accepted in one row cannot disturb the next.
    SliderModel m = Model(10, 100, 10, 3, 50);
    EXPECT_FALSE(m.SetScrollInfo(c.info)) << c.name;
    EXPECT_EQ(m.minimum(), 10) << c.name;
    EXPECT_EQ(m.maximum(), 100) << c.name;
    EXPECT_EQ(m.page(), 10) << c.name;
    EXPECT_EQ(m.thumb_extent(), 3) << c.name;
    EXPECT_EQ(m.position(), 50) << c.name;
  }
}

TEST(SliderModel, SetPositionReturnsOldOrRefusesWithZero) {
  SliderModel m = Model(0, 100, 10, 3, 40);
  // 98 is the last position, 100 - 3 + 1, so it is accepted and the former 40 comes back.
  EXPECT_EQ(m.SetPosition(98), 40);
  EXPECT_EQ(m.SetPosition(99), 0);  // beyond maximum - extent + 1
  // A returned 0 could also be an old position of 0, so the position itself shows that 99 was
  // refused.
  EXPECT_EQ(m.position(), 98);
  EXPECT_EQ(SliderModel().SetPosition(0), 0);  // no range yet
}

TEST(SliderModel, SteppingStopsAtTheEndsAndReportsThem) {
  struct Case {
    const char* name;
    int from;
    ScrollCode code;
    int to;
    // The code the owner would be told. It is empty when nothing moved, and a step that lands on
    // an end reports kTop or kBottom instead of its own code: page down from 17 would be 22, stops
    // at 20 and reports kBottom.
    std::optional<ScrollCode> reported;
  };
  // Range 0..20, extent 1, page 5: last position 20.
  const Case cases[] = {
      {"line up", 10, ScrollCode::kLineUp, 9, ScrollCode::kLineUp},
      {"line down", 10, ScrollCode::kLineDown, 11, ScrollCode::kLineDown},
      {"line up at min", 0, ScrollCode::kLineUp, 0, std::nullopt},
      {"line down at the end", 20, ScrollCode::kLineDown, 20, std::nullopt},
      {"line down onto the end", 19, ScrollCode::kLineDown, 20, ScrollCode::kBottom},
      {"line up onto min", 1, ScrollCode::kLineUp, 0, ScrollCode::kTop},
      {"page down", 5, ScrollCode::kPageDown, 10, ScrollCode::kPageDown},
      {"page down reaching the end", 17, ScrollCode::kPageDown, 20, ScrollCode::kBottom},
      {"page up reaching min", 3, ScrollCode::kPageUp, 0, ScrollCode::kTop},
      {"top", 12, ScrollCode::kTop, 0, ScrollCode::kTop},
      {"bottom", 12, ScrollCode::kBottom, 20, ScrollCode::kBottom},
      {"thumb codes are no steps", 12, ScrollCode::kThumbTrack, 12, std::nullopt},
  };
  for (const Case& c : cases) {
    SliderModel m = Model(0, 20, 5, 1, c.from);
    EXPECT_EQ(m.Step(c.code), c.reported) << c.name;
    EXPECT_EQ(m.position(), c.to) << c.name;
  }
  // The thumb extent shortens the range: bottom is maximum - extent + 1.
  SliderModel wide = Model(0, 20, 5, 4, 0);
  EXPECT_EQ(wide.Step(ScrollCode::kBottom), ScrollCode::kBottom);
  EXPECT_EQ(wide.position(), 17);
  // A huge page step cannot overflow.
  SliderModel big = Model(0, INT_MAX - 1, INT_MAX, 1, 5);
  // 5 + INT_MAX does not fit in an int, so the step has to stop at the last position without
  // forming that sum.
  EXPECT_EQ(big.Step(ScrollCode::kPageDown), ScrollCode::kBottom);
  EXPECT_EQ(big.position(), INT_MAX - 1);
}

TEST(SliderModel, OffsetsAndPositionsMapBothWays) {
  SliderModel m = Model(0, 10, 1, 1, 0);
  // Travel is the track less the thumb, 111 - 11. Spread over 10 steps it gives 10 px a position.
  const int travel = 100;  // track 111, thumb 11
  EXPECT_EQ(m.ThumbOffset(travel), 0);
  m.SetPosition(10);
  EXPECT_EQ(m.ThumbOffset(travel), 100);
  m.SetPosition(3);
  EXPECT_EQ(m.ThumbOffset(travel), 30);
  // With 10 px a step each position has an offset of its own, so going there and back must lose
  // nothing.
  for (int p = 0; p <= 10; ++p) {
    m.SetPosition(p);
    EXPECT_EQ(m.PositionForOffset(m.ThumbOffset(travel), travel), p) << p;
  }
  EXPECT_EQ(m.PositionForOffset(-50, travel), 0);   // a drag past the start
  EXPECT_EQ(m.PositionForOffset(500, travel), 10);  // and past the end
  // 34 px is 3.4 steps and 36 px is 3.6.
  EXPECT_EQ(m.PositionForOffset(34, travel), 3);    // rounded to the nearest
  EXPECT_EQ(m.PositionForOffset(36, travel), 4);
  // A range no wider than the thumb extent: the thumb stays at the start.
  SliderModel one = Model(4, 4, 1, 1, 4);
  // The only position is 4, so there are no steps to divide the travel by, and an offset of 80
  // still means 4.
  EXPECT_EQ(one.ThumbOffset(travel), 0);
  EXPECT_EQ(one.PositionForOffset(80, travel), 4);
}

TEST(SliderModel, KeysMapToCodesAndReleasesEndScrollOnTheOwnAxis) {
  EXPECT_EQ(ScrollCodeForKey(SliderKey::kPageUp), ScrollCode::kPageUp);
  EXPECT_EQ(ScrollCodeForKey(SliderKey::kPageDown), ScrollCode::kPageDown);
  EXPECT_EQ(ScrollCodeForKey(SliderKey::kHome), ScrollCode::kTop);
  EXPECT_EQ(ScrollCodeForKey(SliderKey::kEnd), ScrollCode::kBottom);
  EXPECT_EQ(ScrollCodeForKey(SliderKey::kLeft), ScrollCode::kLineUp);
  EXPECT_EQ(ScrollCodeForKey(SliderKey::kUp), ScrollCode::kLineUp);
  EXPECT_EQ(ScrollCodeForKey(SliderKey::kRight), ScrollCode::kLineDown);
  EXPECT_EQ(ScrollCodeForKey(SliderKey::kDown), ScrollCode::kLineDown);

  // The second argument is true for a horizontal slider. Arrow keys end the scroll only along the
  // slider's own axis, and the page keys do so on a vertical slider but not on a horizontal one.
  EXPECT_TRUE(KeyReleaseEndsScroll(SliderKey::kHome, true));
  EXPECT_TRUE(KeyReleaseEndsScroll(SliderKey::kEnd, false));
  EXPECT_TRUE(KeyReleaseEndsScroll(SliderKey::kLeft, true));
  EXPECT_FALSE(KeyReleaseEndsScroll(SliderKey::kLeft, false));
  EXPECT_FALSE(KeyReleaseEndsScroll(SliderKey::kUp, true));
  EXPECT_TRUE(KeyReleaseEndsScroll(SliderKey::kDown, false));
  EXPECT_FALSE(KeyReleaseEndsScroll(SliderKey::kPageDown, true));
  EXPECT_TRUE(KeyReleaseEndsScroll(SliderKey::kPageUp, false));
}

}  // namespace
}  // namespace tamo
