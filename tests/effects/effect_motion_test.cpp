// Motion paths (61, 62, 119): where the layer picture lands frame by frame, its opacity cycle, the
// timers kept in the layer record, and the rounding of the Bezier offsets.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "effects/drawn_effect_fixture.h"

namespace qvx {
namespace {

using testing_support::DrawnEffectTest;
using testing_support::kScreenH;
using testing_support::kScreenW;

constexpr int kLayer = 6;
constexpr uint32_t kGrey = 0x404040;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kMotionTimer = 18;
constexpr int kOpacityTimer = 19;

struct Spot {
  int x = -1, y = -1;
  bool operator==(const Spot&) const = default;
};

// A 4 x 4 white picture whose top-left pixel (the colour key) is black.
uint32_t KeyedWhite(int x, int y) { return x == 0 && y == 0 ? 0x000000 : kWhite; }

class MotionTest : public DrawnEffectTest {
 protected:
  void SetUp() override {
    DrawnEffectTest::SetUp();
    ShowPicture(kLayer, 4, 4, KeyedWhite, {}, 10, 10);
  }
  // The picture's origin on the screen: the first white pixel in reading order is the picture's
  // pixel (1, 0), right of the key pixel; (-1, -1) when nothing is white.
  static Spot Origin() {
    for (int y = 0; y < kScreenH; ++y) {
      for (int x = 0; x < kScreenW; ++x) {
        if (At(x, y) == kWhite) return {x - 1, y};
      }
    }
    return {};
  }
  // One frame of 61 by hand: its timers step, then it draws over grey.
  void Step() {
    Effect(61).BeforeMove(Layer(kLayer), kLayer);
    FillScreenWith(kGrey);
    Effect(61).Draw(Layer(kLayer), kLayer);
  }
};

TEST_F(MotionTest, SpecialMoveFollowsItsPathAndTimer) {
  struct Case {
    const char* what;
    std::vector<int32_t> params;
    std::vector<Spot> origins;  // after each step; the destination is (10, 10)
  };
  // 4 frames a cycle, from (0, 0) to (8, 4) unless said otherwise; p3 = 0 draws without transparency.
  const Case cases[] = {
      // The timer runs 1, 2, 3 and wraps on reaching 4: h = 250, 500, 750, 0.
      {"linear, looping", {20, 0, 0, 1, 4, 0, 0, 0, 0, 8, 4}, {{12, 11}, {14, 12}, {16, 13}, {10, 10}, {12, 11}}},
      // Without the loop the timer stays at 4: h = 1000.
      {"linear, once", {20, 0, 0, 0, 4, 0, 0, 0, 0, 8, 4}, {{12, 11}, {14, 12}, {16, 13}, {18, 14}, {18, 14}}},
      // e = (1 - cos(pi h / 1000)) / 2: 0.146, 0.5, 0.854; 8 e + 0.5 and 4 e + 0.5 truncated.
      {"eased", {20, 1, 0, 1, 4, 0, 0, 0, 0, 8, 4}, {{11, 11}, {14, 12}, {17, 13}, {10, 10}}},
      // Toward (-8, -4), rounded half up: -1.17 and -0.59 give -1, -4 and -2 stay, -6.83 gives -7
      // and -3.41 gives -3, and the end point is reached exactly.
      {"eased to a negative point", {20, 1, 0, 0, 4, 0, 0, 0, 0, -8, -4}, {{9, 9}, {6, 8}, {3, 7}, {2, 6}}},
      // 2t(1 - t) (8, 0) + t^2 (4, 8): t = 0.25 gives (3.25, 0.5), t = 0.5 (5, 2), t = 0.75 (5.25, 4.5).
      {"curved", {20, 2, 0, 1, 4, 0, 0, 8, 0, 4, 8}, {{13, 11}, {15, 12}, {15, 15}, {10, 10}}},
      // Paths other than 0, 1 and 2 move linearly.
      {"unknown path", {20, 7, 0, 1, 4, 0, 0, 0, 0, 8, 4}, {{12, 11}, {14, 12}}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Start(kLayer, 61, c.params), 1);
    for (size_t i = 0; i < c.origins.size(); ++i) {
      Step();
      EXPECT_EQ(Origin(), c.origins[i]) << c.what << " step " << i + 1;
      // p3 = 0: the key pixel is drawn too.
      const Spot o = Origin();
      if (o.x >= 0) {
        EXPECT_EQ(At(o.x, o.y), 0x000000u) << c.what;
      }
    }
  }
}

TEST_F(MotionTest, SpecialMoveWithTwelveParametersKeepsP12) {
  // p12 = 40 given, p13 takes it: a constant 40 % (TransPut, the colour key skipped):
  // e = 40 x 256 / 100 = 102, (255 x 102 + 64 x 154) >> 8 = 140.
  ASSERT_EQ(Start(kLayer, 61, {20, 0, 1, 1, 4, 0, 0, 0, 0, 0, 0, 40}), 1);
  EXPECT_EQ(Layer(kLayer).Param(12), 40);
  EXPECT_EQ(Layer(kLayer).Param(13), 40);
  Step();
  EXPECT_EQ(At(11, 11), 0x8C8C8Cu);
  EXPECT_EQ(At(10, 10), kGrey);
}

TEST_F(MotionTest, SpecialMoveOpacityCycles) {
  // No motion; opacity from p13 = 0 to p12 = 100 over p15 = 4 frames, looping (p14 = 1):
  // 25, 50, 75, then 0 (nothing drawn), 25. TransPut at 25: e = 64: (255 x 64 + 64 x 192) >> 8 = 111.
  ASSERT_EQ(Start(kLayer, 61, {20, 0, 1, 1, 4, 0, 0, 0, 0, 0, 0, 100, 0, 1, 4}), 1);
  const uint32_t expected[] = {0x6F6F6F, 0x9F9F9F, 0xCFCFCF, kGrey, 0x6F6F6F};
  for (uint32_t e : expected) {
    Step();
    EXPECT_EQ(At(11, 11), e);
    EXPECT_EQ(At(10, 10), kGrey);  // the key pixel is never drawn
  }
  // Once (p14 = 0) the opacity reaches 100 and the picture is put plainly, with transparency (p3 = 1).
  ASSERT_EQ(Start(kLayer, 61, {20, 0, 1, 1, 4, 0, 0, 0, 0, 0, 0, 100, 0, 0, 2}), 1);
  Step();
  Step();
  Step();
  EXPECT_EQ(At(11, 11), kWhite);
  EXPECT_EQ(At(10, 10), kGrey);
}

TEST_F(MotionTest, SpecialMoveTimersFromASaveAreTakenIntoTheirCycle) {
  struct Case {
    int32_t timer;
    int32_t loop;
    int32_t expected;  // after one step, p5 = p15 = 4
  };
  const Case cases[] = {{INT_MIN, 1, 1}, {-1, 1, 1}, {INT_MAX, 1, 0}, {INT_MAX, 0, 4}, {3, 1, 0}, {2, 0, 3}};
  for (const Case& c : cases) {
    ASSERT_EQ(Start(kLayer, 61, {20, 0, 0, c.loop, 4, 0, 0, 0, 0, 8, 4, 100, 50, c.loop, 4}), 1);
    Layer(kLayer).SetParam(kMotionTimer, c.timer);
    Layer(kLayer).SetParam(kOpacityTimer, c.timer);
    Step();
    EXPECT_EQ(Layer(kLayer).Param(kMotionTimer), c.expected) << c.timer;
    EXPECT_EQ(Layer(kLayer).Param(kOpacityTimer), c.expected) << c.timer;
  }
}

TEST_F(MotionTest, BezierOffsetsAlongTheirCurves) {
  struct Case {
    const char* what;
    int id;
    int layer;
    std::vector<int32_t> params;
    int counter;
    Spot origin;  // destination (10, 10) plus the offset
  };
  const Case cases[] = {
      // Cubic (0, 0), (4, 8), (8, 8), (12, 0) over 2 frames: t = 0.5 gives 0.375 (4 + 8) + 0.125 x 12.
      {"cubic start", 62, kLayer, {2, 0, 0, 4, 8, 8, 8, 12, 0}, 0, {10, 10}},
      {"cubic middle", 62, kLayer, {2, 0, 0, 4, 8, 8, 8, 12, 0}, 1, {16, 16}},
      {"cubic end", 62, kLayer, {2, 0, 0, 4, 8, 8, 8, 12, 0}, 2, {22, 10}},
      // Quadratic (0, 0), (-5, 3), (0, 0) at t = 0.5: (-2.5, 1.5) rounds half up to (-2, 2).
      {"quadratic middle", 119, kLayer, {2, 0, 0, -5, 3, 0, 0}, 1, {8, 12}},
      // A negative end point is reached exactly (truncating -4 + 0.5 toward zero would give -3).
      {"quadratic end", 119, kLayer, {2, 0, 0, -5, 3, 6, -4}, 2, {16, 6}},
      {"cubic to a negative point", 62, kLayer, {2, 0, 0, 0, 0, -3, -3, -7, -9}, 2, {3, 1}},
      // Curve mode 2 with period 1: t = 1 from the first frame on.
      {"quadratic, timing 2", 119, kLayer, {4, 0, 0, 0, 0, 6, 4, 2, 1}, 1, {16, 14}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Start(c.layer, c.id, c.params), 1);
    FillScreenWith(kGrey);
    DrawAt(c.layer, c.counter);
    EXPECT_EQ(Origin(), c.origin) << c.what;
    // Drawn with transparency on a layer that is not opaque.
    EXPECT_EQ(At(c.origin.x, c.origin.y), kGrey) << c.what;
  }
}

TEST_F(MotionTest, BezierOnAnOpaqueLayerDrawsTheKeyPixel) {
  ShowPicture(2, 4, 4, KeyedWhite, {}, 10, 10);
  ASSERT_EQ(Start(2, 62, {2, 0, 0, 4, 8, 8, 8, 12, 0}), 1);
  FillScreenWith(kGrey);
  DrawAt(2, 1);
  EXPECT_EQ(Origin(), (Spot{16, 16}));
  EXPECT_EQ(At(16, 16), 0x000000u);
}

TEST_F(MotionTest, DefaultBezierRunsOneFrameAndHolds) {
  ASSERT_EQ(Start(kLayer, 62, {}), 1);
  EXPECT_EQ(Layer(kLayer).Total(), 1);
  ASSERT_EQ(Start(kLayer, 119, {}), 1);
  EXPECT_EQ(Layer(kLayer).Total(), 1);
  ShowPicture(0, kScreenW, kScreenH, testing_support::Flat(kGrey));
  // The default end point (400, 100) is far off the screen: nothing is drawn, the effect holds.
  ASSERT_EQ(Start(kLayer, 62, {}), 1);
  for (int f = 0; f < 3; ++f) Frame();
  EXPECT_EQ(Layer(kLayer).EffectId(), 62);
  EXPECT_EQ(Origin(), Spot{});
}

}  // namespace
}  // namespace qvx
