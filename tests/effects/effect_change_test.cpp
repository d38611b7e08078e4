// The cross-change (40): this layer's picture dissolving into the picture of layer p2, the mix and
// the overall opacity each on its own curve; target words that name no layer draw nothing; the
// finish keeps p2 (the target layer) and holds the last state.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "effects/drawn_effect_fixture.h"

namespace qvx {
namespace {

using testing_support::DrawnEffectTest;
using testing_support::Flat;
using testing_support::FlatMask;
using testing_support::kScreenH;
using testing_support::kScreenW;

constexpr int kLayer = 6;
constexpr int kTarget = 7;
constexpr uint32_t kGrey = 0x404040;
constexpr uint32_t kSelfColour = 0xC86428;    // (200, 100, 40)
constexpr uint32_t kTargetColour = 0x64C800;  // (100, 200, 0)

class ChangeTest : public DrawnEffectTest {
 protected:
  void SetUp() override {
    DrawnEffectTest::SetUp();
    // Both pictures 8 x 8 and wholly opaque by their masks; this one at (4, 4).
    ShowPicture(kLayer, 8, 8, Flat(kSelfColour), FlatMask(255), 4, 4);
    ShowPicture(kTarget, 8, 8, Flat(kTargetColour), FlatMask(255), 20, 10);
  }
  // Every pixel outside this layer's destination is the grey the screen was filled with.
  bool OutsideUntouched() const {
    for (int y = 0; y < kScreenH; ++y) {
      for (int x = 0; x < kScreenW; ++x) {
        const bool inside = x >= 4 && x < 12 && y >= 4 && y < 12;
        if (!inside && At(x, y) != kGrey) return false;
      }
    }
    return true;
  }
};

// Weights as the dissolve blitter takes them: f = (percent x 256 + 50) / 100, w = 64 f (masks 255),
// the screen keeps 16384 - wSelf - wTarget; each byte is the sum of (byte x 4 x w) >> 16.
TEST_F(ChangeTest, MixAndOpacityFollowTheirCurves) {
  struct Case {
    int counter;
    std::vector<int32_t> params;  // p1 .. (p2 = the target layer)
    uint32_t expected;
  };
  const Case cases[] = {
      // Counter 0: mix 100, opacity 100: this picture alone.
      {0, {20, kTarget}, kSelfColour},
      // Half way: mix 50 (100 - 50 + 0.5 truncated), 50 % each: (s / 2) + (t / 2).
      {10, {20, kTarget}, 0x969614},
      // Opacity 50 as well: 25 % each (f = 64, w = 4096), the screen keeps half: s/4 + t/4 + 64/2
      // (red 50 + 25 + 32, green 25 + 50 + 32, blue 10 + 0 + 32).
      {10, {20, kTarget, 50}, 0x6B6B2A},
      // The opacity runs from p4 = 0 to p3 = 100: 50 half way, the same 25 % each.
      {10, {20, kTarget, 100, 0}, 0x6B6B2A},
      // The end: the target alone.
      {20, {20, kTarget}, kTargetColour},
      // A mix curve of period 10 (timing 2: full once the counter reaches the period).
      {10, {20, kTarget, 100, 100, 2, 10}, kTargetColour},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Start(kLayer, 40, c.params), 1);
    FillScreenWith(kGrey);
    DrawAt(kLayer, c.counter);
    EXPECT_EQ(At(4, 4), c.expected) << "counter " << c.counter << ", " << c.params.size() << " parameters";
    EXPECT_EQ(At(11, 11), c.expected);
    EXPECT_TRUE(OutsideUntouched());
  }
}

TEST_F(ChangeTest, WhatCannotBeDrawnLeavesTheScreen) {
  struct Case {
    const char* what;
    int32_t target;
  };
  // Target words from scripts and saves that name no layer are never clamped onto layer 0 or 15.
  const Case cases[] = {{"layer 16", 16}, {"layer -2", -2}, {"INT_MAX", INT_MAX}, {"INT_MIN", INT_MIN}};
  ShowPicture(0, 8, 8, Flat(0x0000FF), FlatMask(255));
  ShowPicture(15, 8, 8, Flat(0x00FF00), FlatMask(255));
  for (const Case& c : cases) {
    ASSERT_EQ(Start(kLayer, 40, {20, c.target}), 1);
    FillScreenWith(kGrey);
    DrawAt(kLayer, 10);
    EXPECT_EQ(At(4, 4), kGrey) << c.what;
    EXPECT_TRUE(OutsideUntouched()) << c.what;
  }
  // A target of another size, a target without a mask.
  ShowPicture(kTarget, 8, 9, Flat(kTargetColour), FlatMask(255));
  ASSERT_EQ(Start(kLayer, 40, {20, kTarget}), 1);
  FillScreenWith(kGrey);
  DrawAt(kLayer, 10);
  EXPECT_EQ(At(4, 4), kGrey) << "sizes differ";
  ShowPicture(kTarget, 8, 8, Flat(kTargetColour));
  FillScreenWith(kGrey);
  DrawAt(kLayer, 10);
  EXPECT_EQ(At(4, 4), kGrey) << "target without a mask";
}

TEST_F(ChangeTest, FinishKeepsTheTargetLayerAndHoldsTheLastState) {
  // A grey background on layer 0; the target hidden by the buffer effect.
  ShowPicture(0, kScreenW, kScreenH, Flat(kGrey));
  ASSERT_EQ(Start(kTarget, 66, {}), 1);
  // Overall opacity 60: the last state is the target at 60 % over the grey.
  ASSERT_EQ(Start(kLayer, 40, {4, kTarget, 60}), 1);
  for (int f = 0; f < 8; ++f) Frame();
  const EffectLayer& layer = Layer(kLayer);
  EXPECT_EQ(layer.Param(2), kTarget);
  EXPECT_EQ(layer.EffectId(), 40);
  EXPECT_EQ(layer.Counter(), layer.Total());
  // f = (60 x 256 + 50) / 100 = 154, w = 9856, the screen 6528: red (100 x 39424) >> 16 = 60 plus
  // (64 x 26112) >> 16 = 25, green 120 + 25, blue 0 + 25.
  EXPECT_EQ(At(4, 4), 0x559119u);
  EXPECT_EQ(At(0, 0), kGrey);
}

}  // namespace
}  // namespace qvx
