// The failing lamp (109): its state and countdown in words 45 and 46, its periods and draws from the
// seeded process-wide generator, and what each state draws.
#include "effects/effect_flicker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/random.h"
#include "small_screen_scene.h"

namespace qvx {
namespace {

using namespace small_screen;

constexpr int kLayer = 5;
constexpr int kStateWord = 45;
constexpr int kCountdownWord = 46;
constexpr int32_t kNormal = 0, kLit = 1, kDark = 2;
constexpr uint32_t kBackground = Rgb(40, 60, 80);
constexpr uint32_t kLamp = Rgb(250, 220, 90);
constexpr uint32_t kKey = Rgb(0, 0, 0);
// The lamp picture: 8 x 8 at (4, 6), its top-left pixel the colour key.
constexpr int kLampX = 4, kLampY = 6, kLampSize = 8;

class FlickerTest : public SmallScreenTest {
 protected:
  void SetUp() override {
    SmallScreenTest::SetUp();
    Show(0, kW, kH, Uniform(kBackground));
    Show(
        kLayer, kLampSize, kLampSize, [](int x, int y) { return x == 0 && y == 0 ? kKey : kLamp; }, kLampX, kLampY);
  }
  // The lamp is on the screen: its pixels drawn, its key pixel left as the background.
  static bool LampShown() {
    const bool shown = At(kLampX + 3, kLampY + 5) == kLamp;
    EXPECT_EQ(At(kLampX, kLampY), kBackground);
    if (shown) {
      EXPECT_EQ(At(kLampX + kLampSize - 1, kLampY + kLampSize - 1), kLamp);
    }
    return shown;
  }
  int32_t State() { return Layer(kLayer)[kStateWord]; }
  int32_t Countdown() { return Layer(kLayer)[kCountdownWord]; }
};

// The range a jittered period of c frames lands in: c + (r mod c) - c / 2, or 1.
bool InPeriodRange(int64_t countdown, int64_t c) {
  if (c <= 0) return countdown == 1;
  return countdown >= c - c / 2 && countdown <= c + (c - 1) - c / 2;
}

TEST_F(FlickerTest, SeededRunsFollowThePeriodRulesAndNeverDrawInTheDark) {
  struct Case {
    std::vector<int32_t> params;  // p1 .. p7
    bool litSeen, darkSeen;
  };
  const Case cases[] = {
      {{0, 6, 4, 5, 2, 3, 0}, true, true},
      {{0, 3, 5, 5, 1, 1, 40}, true, true},  // 40 % of the normal frames turned over
      {{0, 2, 0, 7, 1, 1, 0}, false, true},  // p3 = 0: never lit
      {{0, 2, 9, 0, 1, 1, 0}, true, false},  // p4 = 0: never dark
      {{0, 0, 0, 0, 3, 0, 0}, false, true},  // all periods 0: a countdown of 1, the draw below 0 fails
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "p2 " << c.params[1] << " p3 " << c.params[2] << " p4 " << c.params[3]);
    SeedRandom(99);
    Start(kLayer, CEffectOldLamp::kId, c.params);
    EXPECT_EQ(Layer(kLayer).Total(), 999999);
    const int32_t p2 = c.params[1], p3 = c.params[2], p4 = c.params[3], p5 = c.params[4], p6 = c.params[5];
    int32_t previous = State();
    bool litSeen = false, darkSeen = false, normalShown = false, normalHidden = false;
    for (int frame = 0; frame < 400; ++frame) {
      RunFrame(System());
      const int32_t state = State();
      ASSERT_TRUE(state == kNormal || state == kLit || state == kDark) << state;
      ASSERT_GE(Countdown(), 0);
      if (state != previous) {
        // Lit and dark always return to normal; a new period has its jittered length.
        ASSERT_TRUE(previous == kNormal || state == kNormal) << previous << " -> " << state;
        const int64_t period = state == kNormal ? p2 : state == kLit ? p3 : p4;
        EXPECT_TRUE(InPeriodRange(Countdown(), period)) << "countdown " << Countdown() << " period " << period;
      }
      previous = state;
      const bool shown = LampShown();
      if (state == kDark) {
        darkSeen = true;
        ASSERT_FALSE(shown) << "frame " << frame;
      } else if (state == kLit) {
        litSeen = true;
        ASSERT_TRUE(shown) << "frame " << frame;
      } else if (c.params[6] == 0) {
        ASSERT_EQ(shown, Countdown() % (p5 + p6 > 0 ? p5 + p6 : 1) < p5) << "frame " << frame;
      } else {
        (shown ? normalShown : normalHidden) = true;
      }
    }
    EXPECT_EQ(litSeen, c.litSeen);
    EXPECT_EQ(darkSeen, c.darkSeen);
    if (c.params[6] != 0) {
      EXPECT_TRUE(normalShown && normalHidden);
    }
    EXPECT_EQ(Layer(kLayer).EffectId(), CEffectOldLamp::kId);
  }
}

TEST_F(FlickerTest, TheCounterFoldsBackAndTheLampNeverFinishes) {
  Start(kLayer, CEffectOldLamp::kId, {0});
  Layer(kLayer)[layer_word::kCounter] = 10000;
  RunFrame(System());
  EXPECT_EQ(Layer(kLayer).Counter(), 0);
  EXPECT_EQ(Layer(kLayer).EffectId(), CEffectOldLamp::kId);
  EXPECT_TRUE(Layer(kLayer).Active());
}

TEST_F(FlickerTest, DamagedStateWordsStartANewPeriod) {
  // A state outside 0 .. 2 counts as normal, so its period ends by the normal rule; a countdown at
  // the bottom of the int range ends at once.
  struct Case {
    int32_t state, countdown;
    int32_t stateAfter, countdownAfter;
  };
  const Case cases[] = {
      {7, 5, 7, 4},               // a lasting countdown keeps the word as it is
      {-3, INT32_MIN, kDark, 1},  // p3 = 0: the new period is dark, p4 = 0 frames: countdown 1
      {INT32_MAX, 0, kDark, 1},
      {kLit, INT32_MIN, kNormal, 1},  // from lit back to normal for p2 = 0 frames
  };
  for (const Case& c : cases) {
    Start(kLayer, CEffectOldLamp::kId, {0, 0, 0, 0, 1, 1, 0});
    Layer(kLayer)[kStateWord] = c.state;
    Layer(kLayer)[kCountdownWord] = c.countdown;
    RunFrame(System());
    EXPECT_EQ(State(), c.stateAfter) << c.state << ", " << c.countdown;
    EXPECT_EQ(Countdown(), c.countdownAfter) << c.state << ", " << c.countdown;
    if (c.stateAfter == kDark) {
      EXPECT_FALSE(LampShown());
    }
  }
}

TEST_F(FlickerTest, RestoredLampCarriesOnAsTheUninterruptedRun) {
  const auto scene = [](EffectSystem& system) {
    ShowPicture(system, 0, kW, kH, Uniform(kBackground));
    ShowPicture(
        system, kLayer, kLampSize, kLampSize, [](int x, int y) { return x == 0 && y == 0 ? kKey : kLamp; }, kLampX,
        kLampY);
  };
  ExpectRestoredRunMatches(CEffectOldLamp::kId, kLayer, {0, 3, 2, 2, 1, 1, 30}, scene);
}

}  // namespace
}  // namespace qvx
