// The character budget: cells due each frame at the reader's speed, the remainder carried.
#include "scenario/message_speed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qvx {
namespace {

TEST(CharacterBudgetTest, FramesGiveCellsAndCarryTheRest) {
  struct Case {
    int speedIndex;
    std::vector<int64_t> frames;
    std::vector<int> cells;       // per frame
    std::vector<int> remainders;  // per frame
  };
  const Case cases[] = {
      // 60 characters a second, 16 ms frames: nothing, then one, 920 carried.
      {2, {16, 16, 16}, {0, 1, 1}, {960, 920, 880}},
      // 20 a second, 50 ms frames: one cell a frame exactly.
      {0, {50, 50}, {1, 1}, {0, 0}},
      // 10000 a second: 500 cells in 50 ms.
      {4, {50}, {500}, {0}},
      // A negative frame time shows nothing and keeps the carry.
      {2, {16, -5, 16}, {0, 0, 1}, {960, 960, 920}},
      // Speed settings beyond the table read as its ends.
      {7, {50}, {500}, {0}},
      {-3, {50}, {1}, {0}},
  };
  for (const Case& c : cases) {
    CharacterBudget budget;
    for (size_t f = 0; f < c.frames.size(); ++f) {
      EXPECT_EQ(budget.Advance(c.frames[f], c.speedIndex), c.cells[f]) << "speed " << c.speedIndex << " frame " << f;
      EXPECT_EQ(budget.GetRemainder(), c.remainders[f]) << "speed " << c.speedIndex << " frame " << f;
    }
  }
}

TEST(CharacterBudgetTest, SixtyFramesOfSixteenMillisecondsShowFiftySevenCells) {
  CharacterBudget budget;
  int shown = 0;
  for (int f = 0; f < 60; ++f) shown += budget.Advance(16, 2);
  EXPECT_EQ(shown, 57);
}

TEST(CharacterBudgetTest, LongStallDoesNotOverflow) {
  // A stall of 2^31 - 1 ms at 10000 characters a second is 2.1e13 ms x cells: far past 32 bits.
  CharacterBudget budget;
  int cells = budget.Advance(INT32_MAX, 4);
  EXPECT_EQ(cells, INT32_MAX);  // capped, never negative
  EXPECT_GE(budget.GetRemainder(), 0);
  EXPECT_LT(budget.GetRemainder(), 1000);
  // Custom speeds from a setup list: huge and negative ones.
  CharacterBudget custom({-20, 40, 60, 120, INT32_MAX});
  EXPECT_EQ(custom.Advance(1000, 0), 0);
  EXPECT_EQ(custom.GetRemainder(), 0);
  EXPECT_EQ(custom.Advance(1000, 4), INT32_MAX);
}

}  // namespace
}  // namespace qvx
