// The pattern animation of buttons and the game mouse: the patterns each type shows frame by frame,
// the fade percent, and the counter limits.
#include "ui/pattern_animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qvx {
namespace {

// Runs `frames` drawn frames from counter 0 and lists (current pattern) per frame.
std::vector<int> Sequence(int type, int patterns, int speed, int frames) {
  std::vector<int> shown;
  int counter = 0;
  for (int i = 0; i < frames; ++i) {
    shown.push_back(ComputePatternFrame(type, patterns, speed, counter).current);
    counter = AdvancePatternCounter(type, patterns, speed, counter);
  }
  return shown;
}

TEST(PatternAnimation, EachTypeShowsItsOrder) {
  struct Case {
    int type, patterns, speed, frames;
    std::vector<int> shown;
  } cases[] = {
      {0, 3, 1, 7, {0, 1, 2, 0, 1, 2, 0}},
      {1, 3, 2, 8, {0, 0, 1, 1, 2, 2, 0, 0}},
      {2, 3, 1, 6, {0, 1, 2, 2, 2, 2}},
      {3, 3, 1, 9, {0, 1, 2, 1, 0, 1, 2, 1, 0}},
      {4, 3, 1, 8, {0, 1, 2, 1, 0, 0, 0, 0}},  // there and back once, then stays on 0
      {5, 2, 1, 4, {0, 1, 0, 1}},
      {6, 2, 1, 4, {0, 1, 1, 1}},
      {7, 4, 1, 7, {0, 1, 2, 3, 2, 1, 0}},
      {8, 2, 1, 4, {0, 1, 0, 0}},
      {3, 1, 1, 3, {0, 0, 0}},  // one pattern back and forth: a cycle of 1
      {4, 1, 2, 4, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " patterns " + std::to_string(c.patterns));
    EXPECT_EQ(Sequence(c.type, c.patterns, c.speed, c.frames), c.shown);
  }
}

TEST(PatternAnimation, NextPatternAndFadePercent) {
  // Type 5 (fading, repeating), 3 patterns of 4 frames each.
  PatternFrame f = ComputePatternFrame(5, 3, 4, 0);
  EXPECT_EQ(f.current, 0);
  EXPECT_EQ(f.next, 1);
  EXPECT_EQ(f.percent, 100);
  f = ComputePatternFrame(5, 3, 4, 3);
  EXPECT_EQ(f.percent, 25);
  f = ComputePatternFrame(5, 3, 4, 9);  // last pattern fades into the first
  EXPECT_EQ(f.current, 2);
  EXPECT_EQ(f.next, 0);
  EXPECT_EQ(f.percent, 75);
  // Non-fading types always show the current pattern whole.
  EXPECT_EQ(ComputePatternFrame(1, 3, 4, 3).percent, 100);
  // Holding fade: at the end both stop on the last pattern, whole.
  f = ComputePatternFrame(6, 3, 4, 12);
  EXPECT_EQ(f.current, 2);
  EXPECT_EQ(f.next, 2);
  EXPECT_EQ(f.percent, 100);
}

TEST(PatternAnimation, CounterWrapsOrStopsAtCycleTimesSpeed) {
  EXPECT_EQ(AnimationCycle(1, 4), 4);
  EXPECT_EQ(AnimationCycle(3, 4), 6);
  EXPECT_EQ(AnimationCycle(3, 1), 1);
  EXPECT_EQ(AdvancePatternCounter(1, 2, 3, 5), 0);
  EXPECT_EQ(AdvancePatternCounter(2, 2, 3, 5), 6);
  EXPECT_EQ(AdvancePatternCounter(2, 2, 3, 6), 6);
}

TEST(PatternAnimation, ZeroAndNegativeCountsDoNotDivideByZero) {
  for (int type : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
    for (int patterns : {0, -2, 1}) {
      for (int speed : {0, -5, 1}) {
        PatternFrame f = ComputePatternFrame(type, patterns, speed, 7);
        EXPECT_EQ(f.current, 0);
        EXPECT_EQ(f.next, 0);
        EXPECT_GE(AdvancePatternCounter(type, patterns, speed, 7), 0);
      }
    }
  }
  // A huge speed does not overflow the counter limit.
  EXPECT_EQ(AdvancePatternCounter(2, 4, 0x7FFFFFFF, 0x7FFFFFFE), 0x7FFFFFFF);
}

}  // namespace
}  // namespace qvx
