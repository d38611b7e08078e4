#include "shell/frame_skip.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

TEST(LatenessAccount, SlowFrameLeavesTheTimeLost) {
  struct Case {
    std::vector<int> elapsed;
    int maxSkip;
    int lateness;
    int offered;
  };
  const Case cases[] = {
      {{150}, 2, 100, 100},          // three frame times leave two
      {{150}, 1, 100, 50},           // offered time capped at frame time x max skip
      {{150, 30}, 2, 80, 80},        // quick frames pay it back
      {{150, 10, 10, 10}, 2, 0, 0},  // never below zero
      {{50, 50}, 2, 0, 0},
      {{-40}, 2, 0, 0},                                // negative elapsed counts as 0
      {{2000000000, 2000000000}, 2, 2147483647, 100},  // no overflow after long stalls
  };
  for (const Case& c : cases) {
    LatenessAccount account;
    int offered = 0;
    for (int e : c.elapsed) offered = account.Update(e, 50, c.maxSkip, false);
    EXPECT_EQ(account.GetLateness(), c.lateness) << c.elapsed.size() << " frames, first " << c.elapsed[0];
    EXPECT_EQ(offered, c.offered) << c.elapsed[0];
  }
  LatenessAccount disabled;
  EXPECT_EQ(disabled.Update(150, 50, 2, true), 0);
}

TEST(LatenessAccount, AdjustCountdownCapsLateness) {
  LatenessAccount account;
  account.StartAdjust(2);
  account.Update(500, 50, 2, false);
  EXPECT_EQ(account.GetLateness(), 49);
  account.Update(500, 50, 2, false);
  EXPECT_EQ(account.GetLateness(), 49);
  account.Update(500, 50, 2, false);
  EXPECT_EQ(account.GetLateness(), 499);
}

TEST(FrameSkip, SkipCountGrowsWithAccumulatedTime) {
  CFrameSkip skip(50, 3, 1);  // adjust 1: one skip frame per frame time behind
  skip.BeginFrame(40);
  EXPECT_EQ(skip.GetSkipCount(), 0);
  skip.BeginFrame(40);  // 80 accumulated
  EXPECT_EQ(skip.GetSkipCount(), 1);
  skip.BeginFrame(40);  // 120
  EXPECT_EQ(skip.GetSkipCount(), 2);
  skip.BeginFrame(500);
  EXPECT_EQ(skip.GetSkipCount(), 3);
  skip.BeginFrame(500);
  EXPECT_EQ(skip.GetSkipCount(), 3);  // capped at the maximum
}

TEST(FrameSkip, RequestsTable) {
  struct Case {
    int requested;
    int expected;
    int accumulatedAfter;
  };
  // Start each case with 120 ms accumulated and a skip count of 2.
  const Case cases[] = {
      {1, 1, 70},  {0, 1, 70},   // 0 takes the default request of 1
      {2, 2, 20},  {99, 2, 20},  // never more than the skip count
      {-1, -1, 0},               // negative resets
  };
  for (const Case& c : cases) {
    CFrameSkip skip(50, 3, 1);
    skip.BeginFrame(40);
    skip.BeginFrame(40);
    skip.BeginFrame(40);
    ASSERT_EQ(skip.GetSkipCount(), 2);
    EXPECT_EQ(skip.GetSkipFrames(c.requested, 1), c.expected) << c.requested;
    EXPECT_EQ(skip.GetAccumulated(), c.accumulatedAfter) << c.requested;
  }
}

TEST(FrameSkip, AccumulatedFloorIsMinusOneFrame) {
  CFrameSkip skip(50, 3, 1);
  skip.BeginFrame(60);
  ASSERT_EQ(skip.GetSkipCount(), 1);
  skip.GetSkipFrames(1);
  skip.GetSkipFrames(1);
  EXPECT_GE(skip.GetAccumulated(), -50);
}

TEST(FrameSkip, UnconsumedFrameResets) {
  CFrameSkip skip(50, 3, 1);
  skip.BeginFrame(200);
  skip.EndFrame();
  EXPECT_EQ(skip.GetAccumulated(), 0);
  EXPECT_EQ(skip.GetSkipCount(), 0);
  skip.BeginFrame(200);
  skip.GetSkipFrames(1);
  skip.EndFrame();
  EXPECT_EQ(skip.GetAccumulated(), 150);
}

}  // namespace
}  // namespace qvx
