// The shape overlays: ellipses (87, 115), rings (89, 116), the box (114) and its ellipse (118), and
// the bars closing on a target (103), each drawn over a plain background.
#include "effects/effect_shapes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "small_screen_scene.h"

namespace qvx {
namespace {

using namespace small_screen;

constexpr int kLayer = 5;  // the overlays run on a layer without a picture
constexpr uint32_t kBackground = Rgb(40, 60, 80);

class ShapesTest : public SmallScreenTest {
 protected:
  void SetUp() override {
    SmallScreenTest::SetUp();
    Show(0, kW, kH, Uniform(kBackground));
  }
  // The columns painted on row y: first and last differ from the background, all between too.
  static std::pair<int, int> PaintedSpan(int y) {
    int first = -1, last = -1;
    for (int x = 0; x < kW; ++x) {
      if (At(x, y) != kBackground) {
        if (first < 0) first = x;
        last = x;
      }
    }
    for (int x = first; first >= 0 && x <= last; ++x) EXPECT_NE(At(x, y), kBackground) << "gap at " << x << ", " << y;
    return {first, last};
  }
};

TEST_F(ShapesTest, BoxValuesRunLinearlyBetweenTheWaitingFrames) {
  // 10 frames, 2 before and 3 after: drawn on counters 2 .. 6 with t = counter - 2 over n = 5.
  // x 0 -> 20, y 10 -> 3 (truncated toward zero: -14 / 5 = -2), size 4 -> 9, colour 0 -> (250, 100, 50).
  const std::vector<int32_t> params = {10, 2, 3, 4, 4, 9, 9, 0, 0, 0, 250, 100, 50, 0, 10, 20, 3};
  struct Case {
    int counter;
    bool drawn;
    int x, y, size;
    uint32_t colour;
  };
  const Case cases[] = {
      {1, false, 0, 0, 0, 0},
      {2, true, 0, 10, 4, Rgb(0, 0, 0)},
      {4, true, 8, 8, 6, Rgb(100, 40, 20)},
      {6, true, 16, 5, 8, Rgb(200, 80, 40)},
      {7, false, 0, 0, 0, 0},
      {10, false, 0, 0, 0, 0},  // after the end the box is gone
  };
  Start(kLayer, CEffectGeoBox::kId, params);
  for (const Case& c : cases) {
    DrawAt(kLayer, c.counter);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const bool inside = c.drawn && x >= c.x && x < c.x + c.size && y >= c.y && y < c.y + c.size;
        ASSERT_EQ(At(x, y), inside ? c.colour : kBackground) << "counter " << c.counter << " at " << x << ", " << y;
      }
    }
  }
}

TEST_F(ShapesTest, BoxAddDrawsTheBoxValuesAsAnEllipse) {
  // Centre (16, 12), radii 6 x 4, colour (200, 100, 50) at 100 %. Each row's half width is
  // round(6 x sqrt(1 - ((y - 12) / 4)^2)): 0, 4, 5, 6, 6, 6, 5, 4, 0 for rows 8 .. 16.
  Start(kLayer, CEffectGeoBoxAdd::kId, {20, 0, 0, 6, 4, 6, 4, 200, 100, 50, 200, 100, 50, 16, 12, 16, 12});
  DrawAt(kLayer, 5);
  const int halfWidths[] = {0, 4, 5, 6, 6, 6, 5, 4, 0};
  for (int y = 0; y < kH; ++y) {
    const auto [first, last] = PaintedSpan(y);
    if (y < 8 || y > 16) {
      EXPECT_EQ(first, -1) << "row " << y;
      continue;
    }
    const int half = halfWidths[y - 8];
    EXPECT_EQ(first, 16 - half) << "row " << y;
    EXPECT_EQ(last, 16 + half) << "row " << y;
    EXPECT_EQ(At(16, y), Rgb(200, 100, 50)) << "row " << y;
  }
  // With the defaults the grey ellipse of radii 100 x 100 at (W/2, H/2) covers this small screen.
  Start(kLayer, CEffectGeoBoxAdd::kId, {});
  DrawAt(kLayer, 0);
  EXPECT_EQ(ScreenPixels(), std::vector<uint32_t>(kW * kH, Rgb(128, 128, 128)));
}

TEST_F(ShapesTest, EllipseGroupsFollowTheirOwnCurves) {
  // 10 frames: centre (6, 6) -> (26, 18), radii 3, colour black -> (200, 100, 0), percent 100 -> 50.
  // At counter 5: colour (100, 50, 0), percent 75. Translucent: colour weight 75 x 256 / 100 = 192,
  // screen weight 25 x 256 / 100 = 64: red (100 x 192 + 40 x 64) >> 8 = 85, green 52, blue 20.
  // Added: the offsets (75, 37, 0) onto the background.
  struct Case {
    int id;
    int32_t centreMode, centrePeriod;  // p12, p13
    int cx, cy;
    uint32_t centre;
  };
  const Case cases[] = {
      {CEffectGeoCircle::kId, 0, 0, 16, 12, Rgb(85, 52, 20)},
      {CEffectGeoCircleAdd::kId, 0, 0, 16, 12, Rgb(115, 97, 80)},
      // Timing 2 with period 4: the centre is at its end once 4 frames passed; the rest runs on.
      {CEffectGeoCircle::kId, 2, 4, 26, 18, Rgb(85, 52, 20)},
  };
  for (const Case& c : cases) {
    Start(kLayer, c.id,
          {10, 26, 18, 3, 3, 200, 100, 0, 50, 6, 6, c.centreMode, c.centrePeriod, 3, 3, 0, 0, 0, 0, 0, 0, 0, 100});
    DrawAt(kLayer, 5);
    EXPECT_EQ(At(c.cx, c.cy), c.centre) << c.id;
    EXPECT_EQ(PaintedSpan(c.cy), std::make_pair(c.cx - 3, c.cx + 3)) << c.id;
    EXPECT_EQ(At(6, 6), kBackground) << c.id;
  }
}

TEST_F(ShapesTest, RingHoleFollowsTheInnerCentre) {
  // Outer radii 8 at (16, 12); inner radii 4 moving from (10, 12) to (16, 12) over 10 frames.
  // Row 12: outer 8 .. 24; the hole 6 .. 14 at the start, 12 .. 20 at the end.
  struct Case {
    int id;
    int counter;
    std::set<int> painted;  // the columns painted on row 12
    uint32_t colour;
  };
  std::set<int> start, end;
  for (int x = 15; x <= 24; ++x) start.insert(x);
  for (int x : {8, 9, 10, 11, 21, 22, 23, 24}) end.insert(x);
  const Case cases[] = {
      {CEffectGeoTorus::kId, 0, start, Rgb(200, 0, 0)},
      {CEffectGeoTorus::kId, 10, end, Rgb(200, 0, 0)},
      {CEffectGeoTorusAdd::kId, 10, end, Rgb(240, 60, 80)},  // (40 + 200, 60, 80)
  };
  for (const Case& c : cases) {
    Start(kLayer, c.id, {10, 16, 12, 8, 8, 16, 12, 4, 4, 200, 0, 0, 100, 16, 12, 10, 12});
    DrawAt(kLayer, c.counter);
    for (int x = 0; x < kW; ++x) {
      EXPECT_EQ(At(x, 12), c.painted.count(x) != 0 ? c.colour : kBackground)
          << "effect " << c.id << " counter " << c.counter << " column " << x;
    }
  }
}

TEST_F(ShapesTest, TargetBarsCloseFromTheEdgesOntoTheTarget) {
  // Defaults: target (8, 6, 16, 12), bars 1 pixel thick in white, drawn opaque.
  struct Case {
    std::vector<int32_t> params;
    int counter;
    int left, right, top, bottom;
  };
  const Case cases[] = {
      {{20}, 0, 0, 31, 0, 23},                                               // progress 0: the screen edges
      {{20}, 10, 4, 27, 3, 20},                                              // half way
      {{20}, 20, 8, 23, 6, 17},                                              // the end: the target's edges
      {{20, 8, 6, 16, 12, 1, 255, 255, 255, 0, 0, 0, 50}, 0, 4, 27, 3, 20},  // starting at 50 %
  };
  for (const Case& c : cases) {
    Start(kLayer, CEffectTarget1::kId, c.params);
    DrawAt(kLayer, c.counter);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const bool bar = x == c.left || x == c.right || y == c.top || y == c.bottom;
        ASSERT_EQ(At(x, y), bar ? Rgb(255, 255, 255) : kBackground)
            << "counter " << c.counter << " at " << x << ", " << y;
      }
    }
  }
}

TEST_F(ShapesTest, TargetBarsBlendByP10) {
  // Bars 2 thick at the end on the target (8, 6, 16, 12): a pixel of one bar and a corner where two
  // bars cross (drawn twice).
  struct Case {
    int32_t drawing, percent;
    uint32_t colourParams;
    uint32_t bar, corner;
  };
  const Case cases[] = {
      // Translucent at 50 %: (255 x 128 + 40 x 128) >> 8 = 147, then again 201.
      {1, 50, Rgb(255, 255, 255), Rgb(147, 157, 167), Rgb(201, 206, 211)},
      // Added at 100 % whatever p14 says.
      {2, 10, Rgb(10, 20, 30), Rgb(50, 80, 110), Rgb(60, 100, 140)},
      {0, 50, Rgb(10, 20, 30), Rgb(10, 20, 30), Rgb(10, 20, 30)},
  };
  for (const Case& c : cases) {
    const int32_t r = static_cast<int32_t>(c.colourParams >> 16),
                  g = static_cast<int32_t>((c.colourParams >> 8) & 0xFF),
                  b = static_cast<int32_t>(c.colourParams & 0xFF);
    Start(kLayer, CEffectTarget1::kId, {20, 8, 6, 16, 12, 2, r, g, b, c.drawing, 0, 0, 0, c.percent});
    DrawAt(kLayer, 20);
    EXPECT_EQ(At(8, 3), c.bar) << "p10 " << c.drawing;     // the left bar, above the top bar
    EXPECT_EQ(At(9, 7), c.corner) << "p10 " << c.drawing;  // the left bar across the top bar
    EXPECT_EQ(At(12, 10), kBackground) << "p10 " << c.drawing;
  }
}

TEST_F(ShapesTest, RestoredOverlaysCarryOnAsTheUninterruptedRun) {
  const auto scene = [](EffectSystem& system) { ShowPicture(system, 0, kW, kH, Uniform(kBackground)); };
  ExpectRestoredRunMatches(CEffectGeoCircle::kId, kLayer, {25, 26, 18, 3, 5, 200, 100, 0, 50, 6, 6}, scene);
  ExpectRestoredRunMatches(CEffectGeoTorusAdd::kId, kLayer,
                           {25, 16, 12, 8, 8, 16, 12, 4, 4, 90, 0, 0, 100, 16, 12, 10, 12}, scene);
  ExpectRestoredRunMatches(CEffectGeoBox::kId, kLayer, {25, 2, 3, 4, 4, 9, 9, 0, 0, 0, 250, 100, 50, 0, 10, 20, 3},
                           scene);
  ExpectRestoredRunMatches(CEffectTarget1::kId, kLayer, {25}, scene);
  ExpectRestoredRunMatches(CEffectGeoCircleAdd::kId, kLayer, {25, 26, 18, 3, 5, 200, 100, 0, 50, 6, 6}, scene);
  ExpectRestoredRunMatches(CEffectGeoTorus::kId, kLayer,
                           {25, 16, 12, 8, 8, 16, 12, 4, 4, 90, 0, 0, 100, 16, 12, 10, 12}, scene);
  ExpectRestoredRunMatches(CEffectGeoBoxAdd::kId, kLayer, {25, 2, 3, 4, 4, 9, 9, 0, 0, 0, 250, 100, 50, 0, 10, 20, 3},
                           scene);
}

}  // namespace
}  // namespace qvx
