// Bands, iris and melt over the pattern background: the iris (28) with its radius and its three
// finishes, the rising line that smears the picture down (32) and the closing bands (68).
#include "effects/effect_bands.h"

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "effects/layer_pixels_fixture.h"

namespace qvx {
namespace {

constexpr int kEffectLayer = 10;  // no picture: the effects work on the screen alone

class IrisTest : public LayerPixelsTest {};

TEST_F(IrisTest, ColourOutsideTheCircle) {
  struct Case {
    int cx, cy, r;
    // The hole's half width m on the rows cy - r + 1 .. cy + r - 1 (rounded square roots).
    std::vector<int> halfWidths;
  };
  const Case cases[] = {
      // r = 5: sqrt(25 - i x i) for i = -4 .. 4 is 3, 4, 4.58, 4.90, 5, ...: m = 3, 4, 5, 5, 5, 5, 5, 4, 3.
      {16, 12, 5, {3, 4, 5, 5, 5, 5, 5, 4, 3}},
      // Centred on the corner: only a quarter of the hole is on the screen.
      {0, 0, 5, {3, 4, 5, 5, 5, 5, 5, 4, 3}},
      // Centred below the screen: every screen row is 7 or more rows away, all colour.
      {-3, 30, 5, {3, 4, 5, 5, 5, 5, 5, 4, 3}},
      // r = 2: m = round(sqrt(3)) = 2 on the rows next to the centre, 2 on the centre row.
      {31, 23, 2, {2, 2, 2}},
  };
  constexpr uint32_t kColour = 0x070809;
  for (const Case& c : cases) {
    ShowPattern();
    ASSERT_EQ(Start(kEffectLayer, 28, {20, c.cx, c.cy, c.r, c.r, 7, 8, 9}), 1);
    DrawAt(kEffectLayer, 10);
    EXPECT_TRUE(ScreenIs([&](int x, int y) {
      const int i = y - c.cy;
      if (i <= -c.r || i >= c.r) return kColour;
      const int m = c.halfWidths[static_cast<size_t>(i + c.r - 1)];
      // Columns 0 .. cx - m and cx + m .. W - 1 take the colour.
      return x <= c.cx - m || x >= c.cx + m ? kColour : Pattern(x, y);
    })) << "centre "
        << c.cx << ", " << c.cy << " radius " << c.r;
  }
}

TEST_F(IrisTest, RadiusRunsFromP5ToP4) {
  struct Case {
    int32_t end, start, counter, total;
    int64_t radius;
  };
  const Case cases[] = {
      {0, 34, 10, 20, 17},   // 34 - 340 / 20
      {60, 34, 10, 20, 47},  // 34 + 260 / 20 = 47
      // The end of a closing iris is p4 itself: 854 - 794 x 20 / 20 (a quotient truncated toward
      // zero after adding total / 2 would stop at 61).
      {60, 854, 20, 20, 60},
      {0, 34, 20, 20, 1},  // 0 is held to 1
      // Halves round away from zero in both directions.
      {0, 5, 1, 2, 2},
      {5, 0, 1, 2, 3},
      {0, 0, 5, 20, 1},   // at least 1
      {7, 34, 99, 0, 7},  // total 0: total and counter taken as 1
      {7, 34, 0, -5, 7},
      // Words from a damaged save: no overflow, held to the int range.
      {INT_MAX, INT_MIN, INT_MAX, 1, INT_MAX},
      {INT_MIN, INT_MAX, INT_MAX, 1, 1},
      {INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MAX},
  };
  for (const Case& c : cases) {
    EffectLayer layer;
    layer.SetParam(4, c.end);
    layer.SetParam(5, c.start);
    layer[layer_word::kCounter] = c.counter;
    layer[layer_word::kTotal] = c.total;
    EXPECT_EQ(CEffectCircle::Radius(layer), c.radius) << c.start << " -> " << c.end << " at " << c.counter;
  }
}

TEST_F(IrisTest, DefaultsStartWithTheWholeScreenOpen) {
  // R = isqrt(32 x 32 + 24 x 24 / 4) = 34: no pixel of the screen is outside the first circle.
  ShowPattern();
  ASSERT_EQ(Start(kEffectLayer, 28, {}), 1);
  EXPECT_EQ(Layer(kEffectLayer).Param(5), 34);
  DrawAt(kEffectLayer, 0);
  EXPECT_TRUE(ScreenIs(Pattern));
}

// The three finishes, on screens where R differs: closed (p4 <= 1) a fill of the colour, fully
// open (p4 >= R) idle, otherwise the hole holds at radius p4.
TEST(IrisFinish, ClosedOpenOrHeld) {
  enum class End { kFill, kIdle, kHold };
  struct Case {
    int w, h;
    int32_t end;
    End expected;
  };
  const Case cases[] = {
      {32, 24, 0, End::kFill},    {32, 24, 1, End::kFill},     {32, 24, 34, End::kIdle},
      {32, 24, 500, End::kIdle},  {32, 24, 33, End::kHold},    {32, 24, 2, End::kHold},
      {160, 120, 60, End::kHold}, {160, 120, 170, End::kIdle},  // R = isqrt(25600 + 3600) = 170
      {800, 600, 60, End::kHold}, {800, 600, 853, End::kHold}, {800, 600, 854, End::kIdle},
      {32, 24, -7, End::kFill},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(InitGraphics(c.w, c.h));
    {
      EffectSystem system;
      CPicture* background = system.GetLayerPicture(0);
      ASSERT_TRUE(background->Create(c.w, c.h));
      background->Fill(200, 100, 50);
      system.SetLayerPicture(0, 0);
      const int32_t params[] = {4, c.w / 2, c.h / 2, c.end, c.end + 10, 7, 8, 9};
      ASSERT_EQ(system.SetLayerEffect(kEffectLayer, 28, 8, params), 1);
      for (int f = 0; f < 4; ++f) {
        system.AdvanceLayers(1);
        system.UpdateLayerEffects();
        system.UpdateLayerMoves();
        system.CheckFinishedLayers();
        system.CheckLayerRedraw();
        system.DrawLayers(0, 1);
        system.DrawLayers(1, 1);
      }
      const EffectLayer& layer = system.GetLayer(kEffectLayer);
      const uint32_t* screen = GetScreenBuffer();
      const uint32_t centre = screen[(c.h / 2) * c.w + c.w / 2] & 0xFFFFFF, corner = screen[0] & 0xFFFFFF;
      const std::string label = std::to_string(c.w) + " x " + std::to_string(c.h) + " p4 " + std::to_string(c.end);
      switch (c.expected) {
        case End::kFill:
          EXPECT_EQ(layer.EffectId(), 54) << label;
          EXPECT_EQ(layer.Param(2), 7) << label;
          EXPECT_EQ(layer.Param(3), 8) << label;
          EXPECT_EQ(layer.Param(4), 9) << label;
          EXPECT_EQ(centre, 0x070809u) << label;
          break;
        case End::kIdle:
          EXPECT_EQ(layer.EffectId(), 0) << label;
          EXPECT_FALSE(layer.Active()) << label;
          EXPECT_EQ(centre, 0xC86432u) << label;
          EXPECT_EQ(corner, 0xC86432u) << label;
          break;
        case End::kHold: {
          EXPECT_EQ(layer.EffectId(), 28) << label;
          EXPECT_EQ(layer.Counter(), 4) << label;
          EXPECT_EQ(centre, 0xC86432u) << label;
          // The hole holds at radius p4: the corner is coloured when it lies outside it.
          const bool cornerOutside = std::hypot(c.w / 2, c.h / 2) > c.end + 1.0;
          EXPECT_EQ(corner, cornerOutside ? 0x070809u : 0xC86432u) << label;
          break;
        }
      }
    }
    ShutdownGraphics();
  }
}

class MeltDownTest : public LayerPixelsTest {};

TEST_F(MeltDownTest, RowsBelowTheLineCopyIt) {
  struct Case {
    std::vector<int32_t> params;
    int counter;
    int line;  // rows below it show it
  };
  const Case cases[] = {
      {{}, 0, 23},            // EP 0: the line is the bottom row, nothing changes
      {{}, 1, 22},            // 23 x 1 / 20 + 0.5 = 1.65 -> 1
      {{}, 10, 11},           // 11.5 + 0.5 -> 12
      {{}, 20, 0},            // the whole screen is the top row
      {{20, 100}, 0, 0},      // mode 100 runs from the top
      {{20, 0, 10}, 5, 23},   // period 10 delays the ramp
      {{20, 0, 10}, 15, 11},  // (15 - 10) / 10 of 23 = 11.5 + 0.5 -> 12 risen
  };
  for (const Case& c : cases) {
    ShowPattern();
    ASSERT_EQ(Start(kEffectLayer, 32, c.params), 1);
    DrawAt(kEffectLayer, c.counter);
    EXPECT_TRUE(ScreenIs([&](int x, int y) { return Pattern(x, y <= c.line ? y : c.line); }))
        << "counter " << c.counter;
  }
}

class CurtainTest : public LayerPixelsTest {};

TEST_F(CurtainTest, BandsCloseFromTopAndBottom) {
  struct Case {
    std::vector<int32_t> params;
    int counter;
    int top, bottom;
    uint32_t colour;
  };
  const Case cases[] = {
      // Top band to 5 rows, opening of 10: the bottom band runs to 24 - 15 = 9 rows.
      {{20, 5, 10, 200}, 0, 0, 0, 0xC8C8C8},
      {{20, 5, 10, 200}, 10, 3, 5, 0xC8C8C8},  // 2.5 + 0.5 and 4.5 + 0.5
      {{20, 5, 10, 200}, 20, 5, 9, 0xC8C8C8},
      // The colour runs from (p9, p10, p11) to (p4, p5, p6): half way 100.5, 50.5, 25.5.
      {{20, 5, 10, 200, 100, 50, 0, 0, 0, 0, 0}, 10, 3, 5, 0x643219},
      // The defaults on a 24-row screen: the top band (to 100 rows) is held to the screen and the
      // bottom band (to 24 - 200 rows) to 0.
      {{}, 2, 10, 0, 0x000000},
      {{}, 20, 24, 0, 0x000000},
      // Bands that would overlap: the bottom one gives way (20 + 14 rows on 24).
      {{20, 20, -10, 9}, 20, 20, 4, 0x090909},
      {{20, 20, -10, 9}, 10, 10, 7, 0x090909},
  };
  for (const Case& c : cases) {
    ShowPattern();
    ASSERT_EQ(Start(kEffectLayer, 68, c.params), 1);
    DrawAt(kEffectLayer, c.counter);
    EXPECT_TRUE(ScreenIs([&](int x, int y) { return y < c.top || y >= kH - c.bottom ? c.colour : Pattern(x, y); }))
        << "counter " << c.counter;
  }
}

TEST_F(IrisTest, BandsCarryOnAfterARestore) {
  const auto scene = [this] { ShowPattern(); };
  // The iris closes and hands over to its fill after the checkpoint.
  EXPECT_TRUE(CarriesOnAfterARestore(scene, kEffectLayer, 28, {12, 16, 12, 0, 34, 7, 8, 9}, 3));
  EXPECT_TRUE(CarriesOnAfterARestore(scene, kEffectLayer, 32, {}, 3));
  EXPECT_TRUE(CarriesOnAfterARestore(scene, kEffectLayer, 68, {20, 5, 10, 200, 100, 50, 0, 0, 0, 0, 0}, 4));
}

}  // namespace
}  // namespace qvx
