// The wrapped scrolls of a screen-sized picture: by the counter (39) and by the frames that passed,
// without end (94).
#include "effects/effect_scroll.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "small_screen_scene.h"

namespace qvx {
namespace {

using namespace small_screen;

constexpr int kLayer = 0;

class ScrollTest : public SmallScreenTest {
 protected:
  // Every screen pixel shows the picture shifted by (ox, oy), wrapped.
  static void ExpectShifted(int ox, int oy, const char* what) {
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        ASSERT_EQ(At(x, y), Coded((x - ox + kW) % kW, (y - oy + kH) % kH))
            << what << ": shift " << ox << ", " << oy << " at " << x << ", " << y;
      }
    }
  }
};

TEST_F(ScrollTest, ScrollShiftsByTheCounterWrapped) {
  struct Case {
    int32_t p2, p3;
    int counter, total;
    int ox, oy;
  };
  const Case cases[] = {
      {5, 3, 7, 20, 3, 21},    // 35 mod 32, 21 mod 24
      {-5, 0, 7, 20, 29, 0},   // -35 taken into 0 .. 31
      {kW, 0, 5, 20, 0, 0},    // whole widths: no shift
      {0, -25, 1, 20, 0, 23},  // -25 mod 24 = -1, taken to 23
      {5, 3, 9, 0, 5, 3},      // a total of 0 takes the counter as 1
      {5, 3, 9, -4, 5, 3},
  };
  Show(kLayer, kW, kH, Coded);
  for (const Case& c : cases) {
    Start(kLayer, CEffectScroll::kId, {20, c.p2, c.p3});
    Layer(kLayer)[layer_word::kTotal] = c.total;
    DrawAt(kLayer, c.counter);
    ExpectShifted(c.ox, c.oy, "scroll");
  }
}

TEST_F(ScrollTest, EndlessScrollAddsUpTheFramesThatPassed) {
  // 5 pixels right and 2 up a frame; the y offset keeps its sign (-26 leaves -2), drawn as 22.
  struct Step {
    int frames;
    int32_t x, y;  // the offsets kept in p7 and p8
  };
  const Step steps[] = {{1, 5, -2}, {6, 3, -14}, {6, 1, -2}, {1, 6, -4}};
  Show(kLayer, kW, kH, Coded);
  Start(kLayer, CEffectPoleScroll::kId, {0, 5, -2});
  for (const Step& s : steps) {
    for (int f = 0; f < s.frames; ++f) RunFrame(System());
    EXPECT_EQ(Layer(kLayer).Param(7), s.x);
    EXPECT_EQ(Layer(kLayer).Param(8), s.y);
    ExpectShifted(s.x < 0 ? s.x + kW : s.x, s.y < 0 ? s.y + kH : s.y, "endless scroll");
  }
  // Several frames in one step move as far as that many single frames.
  RunFrame(System(), 3);
  EXPECT_EQ(Layer(kLayer).Param(6), 3);
  EXPECT_EQ(Layer(kLayer).Param(7), (6 + 15) % kW);
  EXPECT_EQ(Layer(kLayer).Param(8), (-4 - 6) % kH);
}

TEST_F(ScrollTest, EndlessScrollAtItsTotal) {
  struct Case {
    int32_t loop;  // p4
    int32_t total;
    int counterAfter;
    int32_t xAfter;  // from 0, one frame after the counter stood at 9998
  };
  const Case cases[] = {
      {1, 9999, 0, 5},     // the counter wraps to 0 and the step still counts
      {0, 9999, 9999, 0},  // the counter stays at the total and the scroll stops
      {1, 0, 9998, 0},     // a damaged record without a positive total stands still
      {1, -7, 9998, 0},
  };
  Show(kLayer, kW, kH, Coded);
  for (const Case& c : cases) {
    Start(kLayer, CEffectPoleScroll::kId, {0, 5, 0, c.loop});
    EffectLayer& layer = Layer(kLayer);
    layer[layer_word::kTotal] = c.total;
    layer[layer_word::kCounter] = 9998;
    layer.SetParam(5, 9998);
    RunFrame(System());
    EXPECT_EQ(layer.Counter(), c.counterAfter) << "p4 " << c.loop << " total " << c.total;
    EXPECT_EQ(layer.Param(7), c.xAfter) << "p4 " << c.loop << " total " << c.total;
    EXPECT_EQ(layer.EffectId(), CEffectPoleScroll::kId);
    // And on: one more frame moves a looping scroll by one more step.
    RunFrame(System());
    EXPECT_EQ(layer.Param(7), c.xAfter == 0 ? 0 : c.xAfter + 5) << "p4 " << c.loop << " total " << c.total;
  }
}

TEST_F(ScrollTest, RestoredScrollsCarryOnAsTheUninterruptedRun) {
  const auto scene = [](EffectSystem& system) { ShowPicture(system, kLayer, kW, kH, Coded); };
  ExpectRestoredRunMatches(CEffectScroll::kId, kLayer, {10, 7, -3, 1}, scene);
  ExpectRestoredRunMatches(CEffectPoleScroll::kId, kLayer, {0, 5, -3}, scene);
}

}  // namespace
}  // namespace qvx
