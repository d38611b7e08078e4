// The choice cursor's animation: the pattern, the next pattern and the current pattern's share over
// the frames, forward and reversing, and the counts of 0 that must not divide by zero.
#include "scenario/choice_cursor_animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qvx {
namespace {

struct Sequence {
  int patterns, frames;
  bool reverse;
  std::vector<int> pattern;  // after each step, starting with the state after Reset
  std::vector<int> next;
  std::vector<int> percent;
};

std::string Describe(const Sequence& s) {
  return std::to_string(s.patterns) + "x" + std::to_string(s.frames) + (s.reverse ? " reverse" : "");
}

TEST(ChoiceCursorAnimationTest, PatternSequences) {
  const Sequence cases[] = {
      {4, 1, false, {0, 1, 2, 3, 0, 1}, {1, 2, 3, 0, 1, 2}, {100, 100, 100, 100, 100, 100}},
      {4, 1, true, {0, 1, 2, 3, 2, 1, 0, 1}, {1, 2, 3, 2, 1, 0, 1, 2}, {100, 100, 100, 100, 100, 100, 100, 100}},
      {2, 4, false, {0, 0, 0, 0, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 0, 0, 0, 0, 1}, {100, 75, 50, 25, 100, 75, 50, 25, 100}},
      {3, 2, true, {0, 0, 1, 1, 2, 2, 1, 1, 0}, {1, 1, 2, 2, 1, 1, 0, 0, 1}, {100, 50, 100, 50, 100, 50, 100, 50, 100}},
      {1, 1, false, {0, 0, 0}, {0, 0, 0}, {100, 100, 100}},
      {1, 1, true, {0, 0, 0}, {0, 0, 0}, {100, 100, 100}},   // 2n - 2 = 0 patterns: held to 1
      {0, 0, false, {0, 0, 0}, {0, 0, 0}, {100, 100, 100}},  // counts of 0 read as 1
  };
  for (const Sequence& s : cases) {
    SCOPED_TRACE(Describe(s));
    ChoiceCursorAnimation animation;
    animation.Configure(s.patterns, s.frames, s.reverse);
    for (size_t i = 0; i < s.pattern.size(); ++i) {
      if (i > 0) animation.Step();
      EXPECT_EQ(animation.GetPattern(), s.pattern[i]) << "step " << i;
      EXPECT_EQ(animation.GetNext(), s.next[i]) << "step " << i;
      EXPECT_EQ(animation.GetPercent(), s.percent[i]) << "step " << i;
    }
  }
}

TEST(ChoiceCursorAnimationTest, LongPatternTimesDoNotOverflow) {
  ChoiceCursorAnimation animation;
  animation.Configure(1000, 2147483647, true);
  for (int i = 0; i < 10; ++i) animation.Step();
  EXPECT_EQ(animation.GetPattern(), 0);
  EXPECT_EQ(animation.GetCounter(), 10);
  EXPECT_GT(animation.GetPercent(), 99);
}

}  // namespace
}  // namespace qvx
