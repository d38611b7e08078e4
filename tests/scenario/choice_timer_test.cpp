// The time limit's bar, colour, frames and digits as geometry: what is left of the bar in each
// direction, the colour running from start to end, the frame runs (plain and cross-faded), where a
// frame lies in its picture, and picture counts of 0 or 1 that must not divide by zero.
#include "scenario/choice_timer.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

TEST(ChoiceTimerTest, BarKeepsItsSidePerDirection) {
  struct Case {
    int direction;
    TimerBarRect expected;
  };
  // A 100 x 40 bar at (10, 20) with a quarter of the time left.
  const TimerTenths quarter = ToTimerTenths(2500, 10000);
  const Case cases[] = {
      {0, {10, 50, 100, 10, 0, 30}},  // the bottom stays
      {1, {10, 20, 25, 40, 0, 0}},    // the left stays
      {2, {10, 20, 100, 10, 0, 0}},   // the top stays
      {3, {85, 20, 25, 40, 75, 0}},   // the right stays
      {7, {10, 20, 25, 40, 0, 0}},    // unknown: as the left
  };
  for (const Case& c : cases) {
    TimerBarRect r = ComputeTimerBar(10, 20, 100, 40, c.direction, quarter);
    EXPECT_EQ(r.x, c.expected.x) << c.direction;
    EXPECT_EQ(r.y, c.expected.y) << c.direction;
    EXPECT_EQ(r.width, c.expected.width) << c.direction;
    EXPECT_EQ(r.height, c.expected.height) << c.direction;
    EXPECT_EQ(r.srcX, c.expected.srcX) << c.direction;
    EXPECT_EQ(r.srcY, c.expected.srcY) << c.direction;
  }
  // Full at the start, empty at the end.
  EXPECT_EQ(ComputeTimerBar(0, 0, 100, 40, 1, ToTimerTenths(5000, 5000)).width, 100);
  EXPECT_EQ(ComputeTimerBar(0, 0, 100, 40, 1, ToTimerTenths(0, 5000)).width, 0);
  // A limit under a tenth of a second still divides by at least 1.
  EXPECT_EQ(ComputeTimerBar(0, 0, 100, 40, 1, ToTimerTenths(50, 50)).width, 0);
}

TEST(ChoiceTimerTest, ColourRunsFromStartToEnd) {
  EXPECT_EQ(TimerChannel(0, 255, ToTimerTenths(5000, 5000)), 0);
  EXPECT_EQ(TimerChannel(0, 255, ToTimerTenths(2500, 5000)), 127);
  EXPECT_EQ(TimerChannel(0, 255, ToTimerTenths(0, 5000)), 255);
  EXPECT_EQ(TimerChannel(255, 0, ToTimerTenths(0, 5000)), 0);
  // Time left past the limit (a restored value) counts as the start.
  EXPECT_EQ(TimerChannel(0, 255, ToTimerTenths(9000, 5000)), 0);
}

TEST(ChoiceTimerTest, FrameRuns) {
  // Type 3: the last frame at the start, frame 0 at the end.
  EXPECT_EQ(TimerFrame(5, ToTimerTenths(5000, 5000)), 4);
  EXPECT_EQ(TimerFrame(5, ToTimerTenths(2000, 5000)), 2);
  EXPECT_EQ(TimerFrame(5, ToTimerTenths(0, 5000)), 0);
  EXPECT_EQ(TimerFrame(0, ToTimerTenths(3000, 5000)), 0);
  // Type 4: 5 frames over 50 tenths, a step of 12 tenths.
  TimerBlend b = TimerBlendFrame(5, ToTimerTenths(3000, 5000));
  EXPECT_EQ(b.frame, 2);
  EXPECT_EQ(b.next, 3);
  EXPECT_EQ(b.percent, (12 - 30 % 12) * 100 / 12);
  b = TimerBlendFrame(5, ToTimerTenths(5000, 5000));
  EXPECT_EQ(b.frame, 4);
  EXPECT_EQ(b.next, 4);
  // One frame (or none): no step between frames, and no division by zero.
  for (int frames : {0, 1}) {
    b = TimerBlendFrame(frames, ToTimerTenths(2000, 5000));
    EXPECT_EQ(b.frame, 0);
    EXPECT_EQ(b.next, 0);
  }
}

TEST(ChoiceTimerTest, FramePlaceInColumnsAndRows) {
  int x = -1, y = -1;
  TimerFramePlace(5, 32, 16, 128, &x, &y);  // four columns
  EXPECT_EQ(x, 32);
  EXPECT_EQ(y, 16);
  TimerFramePlace(3, 0, 16, 128, &x, &y);  // a frame width of 0: one column
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 48);
  TimerFramePlace(2, 200, 10, 100, &x, &y);  // frames wider than the picture: one column
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 20);
}

TEST(ChoiceTimerTest, FractionDisplayMatchesItsDigits) {
  EXPECT_EQ(1234 % 1000 / TimerFractionDivisor(3), 2);    // tenths, one digit
  EXPECT_EQ(1234 % 1000 / TimerFractionDivisor(4), 23);   // hundredths, two digits
  EXPECT_EQ(1234 % 1000 / TimerFractionDivisor(5), 234);  // thousandths, three digits
}

}  // namespace
}  // namespace qvx
