// Shakes and sways: the screen moved by the shake's table (18) and the background swaying by
// triangle waves (100), over the pattern background in which every pixel differs.
#include "effects/effect_shakes.h"

#include <vector>

#include "effects/layer_pixels_fixture.h"

namespace qvx {
namespace {

class ShakeTest : public LayerPixelsTest {
 protected:
  // The pattern moved by (dx, dy); what the move uncovers keeps the pattern drawn under it.
  static ::testing::AssertionResult PatternMovedBy(int dx, int dy) {
    return ScreenIs([=](int x, int y) {
      const int fx = x - dx, fy = y - dy;
      return fx >= 0 && fx < kW && fy >= 0 && fy < kH ? Pattern(fx, fy) : Pattern(x, y);
    });
  }
};

constexpr int kShakeLayer = 10;

TEST_F(ShakeTest, OffsetsByTheFramesLeft) {
  // 20 frames: frames left 20, 19, 18, 17, 16 give -16, 12, 16, -12, -16; a positive offset moves
  // the contents left (across) or up.
  struct Case {
    int direction;  // p2
    int counter;
    int dx, dy;
  };
  const Case cases[] = {
      {0, 0, 16, 0},
      {0, 1, -12, 0},
      {0, 2, -16, 0},
      {0, 3, 12, 0},
      {0, 4, 16, 0},
      {0, 19, 12, 0},
      {1, 0, 0, 16},
      {1, 1, 0, -12},
      {1, 2, 0, -16},
      {1, 3, 0, 12},
      {7, 2, 0, -16},
      // Once the counter reaches the total nothing moves.
      {0, 20, 0, 0},
      {1, 25, 0, 0},
  };
  for (const Case& c : cases) {
    ShowPattern();
    ASSERT_EQ(Start(kShakeLayer, 18, {20, c.direction}), 1);
    DrawAt(kShakeLayer, c.counter);
    EXPECT_TRUE(PatternMovedBy(c.dx, c.dy)) << "p2 " << c.direction << " counter " << c.counter;
  }
}

TEST_F(ShakeTest, TheTableTakesAnyCountOfFramesLeft) {
  struct Case {
    int64_t left;
    int offset;
  };
  const Case cases[] = {{20, -16}, {19, 12}, {18, 16}, {17, -12}, {16, -16},
                        {1, -12},  {0, -16}, {-1, 12}, {-5, 12},  {int64_t{1} << 32, -16}};
  for (const Case& c : cases) EXPECT_EQ(CEffectShake::OffsetForFramesLeft(c.left), c.offset) << c.left;
}

TEST_F(ShakeTest, RepeatsWithP3ElseReturnsToIdle) {
  for (int repeat : {0, 1}) {
    ShowPattern();
    ASSERT_EQ(Start(kShakeLayer, 18, {3, 0, repeat}), 1);
    for (int f = 0; f < 3; ++f) RunFrame();
    if (repeat != 0) {
      EXPECT_EQ(Layer(kShakeLayer).EffectId(), 18);
      EXPECT_EQ(Layer(kShakeLayer).Counter(), 0);
      EXPECT_TRUE(Layer(kShakeLayer).Active());
      // Started over at counter 0: 3 frames left, offset 12, the contents 12 pixels to the left.
      EXPECT_TRUE(PatternMovedBy(-12, 0));
    } else {
      EXPECT_EQ(Layer(kShakeLayer).EffectId(), 0);
      EXPECT_FALSE(Layer(kShakeLayer).Active());  // no picture
      EXPECT_TRUE(ScreenIs(Pattern));
    }
  }
}

class SwayTest : public ShakeTest {};

TEST_F(SwayTest, OffsetsFollowTheTriangleWave) {
  struct Case {
    std::vector<int32_t> params;
    int counter;
    int x, y;
  };
  const Case cases[] = {
      // Defaults: amplitude 20 across, speed 25. Phases ((counter x 25 + 75) mod 100 + 75) mod 100:
      // 50, 75, 0, 25 give triangle 50, 25, 0, 25 and offsets 20, 0, -20, 0.
      {{}, 0, 20, 0},
      {{}, 1, 0, 0},
      {{}, 2, -20, 0},
      {{}, 3, 0, 0},
      {{}, 4, 20, 0},
      // Down as well: amplitude 10 at speed 50; counter 1: phase (50 + 75) mod 100 = 25, + 75 = 100
      // -> 0, offset -10.
      {{20, 20, 10, 25, 50}, 1, 0, -10},
      // The phase p7 shifts both waves: p7 = 25 at counter 0 is the default's counter 1.
      {{20, 20, 0, 25, 25, 0, 25}, 0, 0, 0},
      // A phase far below zero: -165 + 75 = -90 is taken as 10, then 85, triangle 15: offset
      // 20 x 30 / 50 - 20 = -8, within the amplitude (a remainder of -90 would give -32).
      {{20, 20, 0, 25, 25, 0, -165}, 0, -8, 0},
      // A negative speed: -99 at counter 1: -99 + 75 = -24 -> 76, 51, triangle 49: 20 x 98 / 50 - 20 = 19.
      {{20, 20, 0, -99}, 1, 19, 0},
      // With the strength on (p12 = 1) the amplitude grows: half way 50 %, amplitude 10; phase at
      // counter 10: (250 + 75) mod 100 = 25, 100 -> 0, offset -10.
      {{20, 20, 0, 25, 25, 0, 0, 0, 0, 0, 0, 1}, 10, -10, 0},
      // Amplitudes wider than the screen are held to it.
      {{20, 1000000}, 0, kW, 0},
  };
  for (const Case& c : cases) {
    ShowPattern();
    ASSERT_EQ(Start(0, 100, c.params), 1);
    Layer(0)[layer_word::kCounter] = c.counter;
    const auto* sway = static_cast<const CEffectHaikeiYure*>(system_->GetEffect(100));
    const CEffectHaikeiYure::Offset o = sway->SwayOffset(Layer(0));
    EXPECT_EQ(o.x, c.x) << "counter " << c.counter;
    EXPECT_EQ(o.y, c.y) << "counter " << c.counter;
  }
}

TEST_F(SwayTest, OffsetsStayWithinTheAmplitudeForEveryPhase) {
  for (int32_t phase : {-1000000, -165, -101, -90, -76, -1, 0, 99, 12345}) {
    for (int32_t speed : {-99, -25, 0, 7, 25}) {
      for (int counter = -3; counter < 40; ++counter) {
        ShowPattern();
        ASSERT_EQ(Start(0, 100, {20, 20, 10, speed, speed, 0, phase}), 1);
        Layer(0)[layer_word::kCounter] = counter;
        const auto* sway = static_cast<const CEffectHaikeiYure*>(system_->GetEffect(100));
        const CEffectHaikeiYure::Offset o = sway->SwayOffset(Layer(0));
        ASSERT_TRUE(o.x >= -20 && o.x <= 20 && o.y >= -10 && o.y <= 10)
            << "phase " << phase << " speed " << speed << " counter " << counter << ": " << o.x << ", " << o.y;
      }
    }
  }
}

TEST_F(SwayTest, DrawsThePictureShiftedAndFillsTheStrips) {
  struct Case {
    std::vector<int32_t> params;
    int counter;
    int dx, dy;
    bool colourStrips;
  };
  const Case cases[] = {
      {{}, 0, 20, 0, false},   // strips of the picture's own pixels: left 20 columns unshifted
      {{}, 2, -20, 0, false},  // right 20 columns
      {{20, 20, 10, 25, 50, 0, 0, 1, 9, 10, 11}, 1, 0, -10, true},
      {{20, 4, 6, 25, 25, 0, 0, 1, 9, 10, 11}, 0, 4, 6, true},
      {{20, 4, 6, 25, 25, 0, 0, 1, 9, 10, 11}, 2, -4, -6, true},
  };
  for (const Case& c : cases) {
    ShowPattern();
    ASSERT_EQ(Start(0, 100, c.params), 1);
    DrawAt(0, c.counter);
    EXPECT_TRUE(ScreenIs([&](int x, int y) {
      const int fx = x - c.dx, fy = y - c.dy;
      if (fx >= 0 && fx < kW && fy >= 0 && fy < kH) return Pattern(fx, fy);
      return c.colourStrips ? 0x090A0Bu : Pattern(x, y);
    })) << "counter "
        << c.counter;
  }
}

TEST_F(SwayTest, ModeOneShiftsTheScreenItself) {
  // On a layer without a picture: p6 = 1 moves what the layers below drew; p6 = 0 has no picture
  // to draw and leaves the screen alone.
  ShowPattern();
  ASSERT_EQ(Start(kShakeLayer, 100, {20, 6, 3, 25, 25, 1}), 1);
  DrawAt(kShakeLayer, 0);  // phase 50: (6, 3)
  EXPECT_TRUE(PatternMovedBy(6, 3));
  DrawAt(kShakeLayer, 2);  // phase 0: (-6, -3)
  EXPECT_TRUE(PatternMovedBy(-6, -3));
  ASSERT_EQ(Start(kShakeLayer, 100, {20, 6, 3, 25, 25, 0}), 1);
  DrawAt(kShakeLayer, 0);
  EXPECT_TRUE(ScreenIs(Pattern));
}

TEST_F(SwayTest, ReturnsToIdle) {
  ShowPattern();
  ASSERT_EQ(Start(0, 100, {2}), 1);
  RunFrame();
  RunFrame();
  EXPECT_EQ(Layer(0).EffectId(), 0);
  EXPECT_TRUE(Layer(0).Active());  // it has a picture
  EXPECT_TRUE(ScreenIs(Pattern));
}

TEST_F(SwayTest, ShakesAndSwaysCarryOnAfterARestore) {
  const auto scene = [this] { ShowPattern(); };
  // The shake loops (p3 = 1) several times after the checkpoint.
  EXPECT_TRUE(CarriesOnAfterARestore(scene, kShakeLayer, 18, {6, 1, 1}, 2));
  // Sways with the strength curve, a phase below zero and coloured strips; one moving the screen.
  EXPECT_TRUE(CarriesOnAfterARestore(scene, 0, 100, {40, 20, 10, 25, 30, 0, -165, 1, 9, 10, 11, 1, 0, 0}, 3));
  EXPECT_TRUE(CarriesOnAfterARestore(scene, kShakeLayer, 100, {20, 6, 3, -7, 13, 1}, 3));
}

}  // namespace
}  // namespace qvx
