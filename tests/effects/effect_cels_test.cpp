// Cel animations: layer pictures in turn (19), the cells of a sprite sheet (63) with its query
// answer and cell-only dirty rectangle, and the blinking cels (98) with their timer and waiting time
// in the layer record.
#include "effects/effect_cels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "base/random.h"
#include "effects/drawn_effect_fixture.h"

namespace qvx {
namespace {

using testing_support::DrawnEffectTest;
using testing_support::Flat;
using testing_support::kScreenH;
using testing_support::kScreenW;

constexpr uint32_t kGrey = 0x404040;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kWhite = 0xFFFFFF;

// A picture of `colour` whose top-left pixel (the colour key) is black.
testing_support::PixelAt Keyed(uint32_t colour) {
  return [colour](int x, int y) { return x == 0 && y == 0 ? kBlack : colour; };
}

// A row of 4 x 4 cels: red, blue, green, white; the sheet's top-left pixel is black.
uint32_t SheetPixel(int x, int y) {
  constexpr uint32_t kCels[] = {kRed, kBlue, kGreen, kWhite};
  return x == 0 && y == 0 ? kBlack : kCels[(x / 4) % 4];
}

// ---- 19: layer pictures in turn ----

class AnimeTest : public DrawnEffectTest {
 protected:
  static constexpr int kLayer = 6;
  void SetUp() override {
    DrawnEffectTest::SetUp();
    // Layers 0..3 along the bottom and 12..15 along the top, each 4 x 4 at its own place.
    const uint32_t colours[] = {kRed, kBlue, kGreen, kWhite};
    for (int i = 0; i < 4; ++i) {
      ShowPicture(i, 4, 4, Keyed(colours[i]), {}, i * 6, 16);
      ShowPicture(12 + i, 4, 4, Keyed(colours[i]), {}, i * 6, 2);
    }
  }
  // The layer whose place shows something; -1 when none does, -2 when more than one.
  static int ShownLayer() {
    int shown = -1;
    for (int i = 0; i < 4; ++i) {
      for (int base : {0, 12}) {
        const int y = base == 0 ? 16 : 2;
        if (At(i * 6 + 1, y + 1) == kGrey) continue;
        shown = shown == -1 ? base + i : -2;
      }
    }
    return shown;
  }
};

TEST_F(AnimeTest, CelsFollowTheCounter) {
  struct Case {
    std::vector<int32_t> params;
    std::vector<int> layers;  // the layer shown at counter 0, 1, 2, ...
  };
  const Case cases[] = {
      // 4 cels of 2 frames from layer 12, held on the last.
      {{20, 4, 2, 0, 12}, {12, 12, 13, 13, 14, 14, 15, 15, 15, 15, 15}},
      // Looping.
      {{20, 4, 2, 1, 12}, {12, 12, 13, 13, 14, 14, 15, 15, 12, 12, 13}},
      // 3 frames a cel, 2 cels, looping.
      {{20, 2, 3, 1, 12}, {12, 12, 12, 13, 13, 13, 12}},
      // The cel layer is limited to 15.
      {{20, 4, 1, 0, 14}, {14, 15, 15, 15}},
      // Frames a cel below 1 count as 1; no cels holds on p5 - 1.
      {{20, 4, 0, 0, 12}, {12, 13, 14, 15}},
      {{20, 0, 1, 0, 13}, {12, 12}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Start(kLayer, 19, c.params), 1);
    for (size_t counter = 0; counter < c.layers.size(); ++counter) {
      FillScreenWith(kGrey);
      DrawAt(kLayer, static_cast<int>(counter));
      EXPECT_EQ(ShownLayer(), c.layers[counter]) << "p5 " << c.params[4] << " counter " << counter;
    }
  }
}

TEST_F(AnimeTest, DrawingModeFollowsTheFirstLayer) {
  struct Case {
    const char* what;
    std::vector<int32_t> params;
    int counter;
    int x, y;           // the cel's pixel (1, 1)
    uint32_t inside;    // there
    uint32_t keyPixel;  // at the cel's top-left
  };
  const Case cases[] = {
      // p5 = 0: Put without transparency, the key pixel too.
      {"p5 0", {20, 4, 1, 0, 0}, 1, 7, 17, kBlue, kBlack},
      // p5 = 1: Put with transparency.
      {"p5 1", {20, 4, 1, 0, 1}, 0, 7, 17, kBlue, kGrey},
      // Any other p5: TransPut at EP(p8 -> p7): 100 by default.
      {"p5 12", {20, 4, 1, 0, 12}, 0, 1, 3, kRed, kGrey},
      // 50 %: (255 x 128 + 64 x 128) >> 8 = 159 and (64 x 128) >> 8 = 32.
      {"p5 12 at 50", {20, 4, 1, 0, 12, 0, 50}, 0, 1, 3, 0x9F2020, kGrey},
      // From p8 = 0 to p7 = 100 after the default period p10 = 10: 50 % at counter 15 (held on
      // layer 15, white).
      {"p5 12 rising", {20, 4, 1, 0, 12, 0, 100, 0}, 15, 19, 3, 0x9F9F9F, kGrey},
      // p6 is kept and not used.
      {"p6 set", {20, 4, 1, 0, 12, 1}, 0, 1, 3, kRed, kGrey},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Start(kLayer, 19, c.params), 1);
    FillScreenWith(kGrey);
    DrawAt(kLayer, c.counter);
    EXPECT_EQ(At(c.x, c.y), c.inside) << c.what;
    EXPECT_EQ(At(c.x - 1, c.y - 1), c.keyPixel) << c.what;
  }
}

// ---- 63: the cells of a sprite sheet ----

class SheetTest : public DrawnEffectTest {
 protected:
  static constexpr int kLayer = 6;
  void SetUp() override {
    DrawnEffectTest::SetUp();
    ShowPicture(kLayer, 16, 4, SheetPixel);
  }
  // The colour of the 4 x 4 cell drawn at (x, y) (its pixel (1, 1)) and its key pixel.
  struct Cell {
    uint32_t colour;
    uint32_t key;
  };
  static Cell CellAt(int x, int y) { return {At(x + 1, y + 1), At(x, y)}; }
  bool ScreenIsGrey() const {
    for (uint32_t p : ScreenPixels()) {
      if ((p & 0xFFFFFF) != kGrey) return false;
    }
    return true;
  }
};

TEST_F(SheetTest, CellsMoveAndTurnOver) {
  struct Case {
    const char* what;
    std::vector<int32_t> params;
    int counter;
    int x, y;  // where the cell lands; -1: nothing is drawn
    uint32_t colour;
    uint32_t key;
  };
  // 5 frames (n = 4, f = min(counter, 3)), 4 x 4 cells of 2 frames, from (2, 0) to (10, 8):
  // x = 2 + 8 f / 4, y = 8 f / 4.
  const std::vector<int32_t> moving = {5, 4, 4, 2, 10, 8, 2, 0};
  const Case cases[] = {
      {"first frame", moving, 0, 2, 0, kRed, kBlack},
      {"second frame", moving, 1, 4, 2, kRed, kBlack},
      // The second cell's top-left pixel is blue (only the sheet's own top-left pixel is black).
      {"second cell", moving, 2, 6, 4, kBlue, kBlue},
      {"last frame shows f = n - 1", moving, 4, 8, 6, kBlue, kBlue},
      {"counter at the total", moving, 5, -1, -1, 0, 0},
      // p10 = 1: every cell taken mod 1.
      {"one cell", {5, 4, 4, 2, 10, 8, 2, 0, 0, 1}, 2, 6, 4, kRed, kBlack},
      // A total of 1: n = 1, frame 0.
      {"total 1", {1, 4, 4, 2, 10, 8, 2, 0}, 0, 2, 0, kRed, kBlack},
      // Drawing modes: 1 and unknown values keep the colour key.
      {"mode 1", {5, 4, 4, 1, 3, 3, 3, 3, 1}, 0, 3, 3, kRed, kGrey},
      {"mode 7", {5, 4, 4, 1, 3, 3, 3, 3, 7}, 0, 3, 3, kRed, kGrey},
      // Mode 2 from p12 = 0 to p11 = 100 %: 50 at f = 2 (TransPut: the blue cell at 50 % over grey).
      {"mode 2 at 50", {5, 4, 4, 2, 3, 3, 3, 3, 2, 0, 100, 0}, 2, 3, 3, 0x20209F, 0x20209F},
      // Mode 2 at exactly 100 on a sheet without a mask keeps its colour key.
      {"mode 2 at 100", {5, 4, 4, 1, 3, 3, 3, 3, 2}, 0, 3, 3, kRed, kGrey},
      // Cells that do not fit the sheet, or are not positive, draw nothing.
      {"cell wider than the sheet", {5, 17, 4}, 0, -1, -1, 0, 0},
      {"p2 0", {5, 0, 4}, 0, -1, -1, 0, 0},
      {"p2 negative", {5, -4, 4}, 0, -1, -1, 0, 0},
      {"p3 0", {5, 4, 0}, 0, -1, -1, 0, 0},
      {"p3 INT_MIN", {5, 4, INT_MIN}, 0, -1, -1, 0, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Start(kLayer, 63, c.params), 1);
    FillScreenWith(kGrey);
    DrawAt(kLayer, c.counter);
    if (c.x < 0) {
      EXPECT_TRUE(ScreenIsGrey()) << c.what;
      continue;
    }
    EXPECT_EQ(CellAt(c.x, c.y).colour, c.colour) << c.what;
    EXPECT_EQ(CellAt(c.x, c.y).key, c.key) << c.what;
    EXPECT_EQ(At(c.x + 4, c.y + 1), kGrey) << c.what << ": one cell only";
  }
}

TEST_F(SheetTest, MaskedSheetAtFullOpacityDrawsThroughItsMask) {
  // Mask 0 on the left half of each cell, 255 on the right.
  ShowPicture(kLayer, 16, 4, SheetPixel, [](int x, int) { return static_cast<uint8_t>(x % 4 < 2 ? 0 : 255); });
  ASSERT_EQ(Start(kLayer, 63, {5, 4, 4, 1, 3, 3, 3, 3, 2}), 1);
  FillScreenWith(kGrey);
  DrawAt(kLayer, 0);
  EXPECT_EQ(At(4, 4), kGrey);
  EXPECT_EQ(At(5, 4), kRed);
}

TEST_F(SheetTest, QueryAnswersWhetherMoreThanTheCellChanges) {
  // A cell standing still, drawn plainly: p5 = p7, p6 = p8, p9 = 0, p12 = p13 = 100, p14 = 0.
  const std::vector<int32_t> still = {5, 4, 4, 1, 3, 3, 3, 3, 0, 0, 100, 100, 100, 0};
  struct Case {
    const char* what;
    int parameter;  // changed in `still` (0: none)
    int32_t value;
    int answer;
  };
  const Case cases[] = {
      {"still", 0, 0, 0},           {"moves across", 5, 4, 1}, {"moves down", 6, 9, 1}, {"drawing mode", 9, 1, 1},
      {"start opacity", 12, 50, 1}, {"p13", 13, 0, 1},         {"p14", 14, 1, 1},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> params = still;
    if (c.parameter != 0) params[static_cast<size_t>(c.parameter - 1)] = c.value;
    ASSERT_EQ(Start(kLayer, 63, params), 1);
    EXPECT_EQ(Effect(63).Query(kLayer, 0), c.answer) << c.what;
    // Only a cell that answers 0 marks its own rectangle; the others leave the whole frame to the
    // system (the running effect redraws the screen).
    BeginDirtyFrame();
    BeginDirtyFrame();
    ASSERT_FALSE(IsFullRedraw());
    FillScreenWith(kGrey);
    DrawAt(kLayer, 0);
    if (c.answer == 0) {
      ASSERT_EQ(GetDirtyRectCount(), 1) << c.what;
      DirtyRect r;
      ASSERT_TRUE(GetDirtyRect(0, &r));
      EXPECT_EQ(r.x, 3);
      EXPECT_EQ(r.y, 3);
      EXPECT_EQ(r.w, 4);
      EXPECT_EQ(r.h, 4);
    } else {
      EXPECT_EQ(GetDirtyRectCount(), 0) << c.what;
    }
  }
  // The defaults (p13 = 0) answer 1; layers that do not run the effect, or do not exist, answer 1.
  ASSERT_EQ(Start(kLayer, 63, {}), 1);
  EXPECT_EQ(Effect(63).Query(kLayer, 0), 1);
  ASSERT_EQ(Start(kLayer, 63, still), 1);
  EXPECT_EQ(Effect(63).Query(7, 0), 1);
  EXPECT_EQ(Effect(63).Query(16, 0), 1);
  EXPECT_EQ(Effect(63).Query(-1, 0), 1);
}

// ---- 98: blinking cels ----

class BlinkTest : public DrawnEffectTest {
 protected:
  static constexpr int kLayer = 6;
  void SetUp() override {
    DrawnEffectTest::SetUp();
    ShowPicture(kLayer, 16, 4, SheetPixel, {}, 10, 10);
  }
  // One frame by hand: the timer steps, then the cel (if any) is drawn over grey. The cel shown:
  // 0 .. 3, or -1 for none.
  int Step(int layer = kLayer, int x = 10, int y = 10) {
    Effect(98).BeforeMove(Layer(layer), layer);
    FillScreenWith(kGrey);
    Effect(98).Draw(Layer(layer), layer);
    const uint32_t colours[] = {kRed, kBlue, kGreen, kWhite};
    for (int i = 0; i < 4; ++i) {
      if (At(x + 1, y + 1) == colours[i]) return i;
    }
    return -1;
  }
  std::vector<int> Steps(int count) {
    std::vector<int> shown;
    for (int i = 0; i < count; ++i) shown.push_back(Step());
    return shown;
  }
};

TEST_F(BlinkTest, CelsPlayAfterTheWaitingTime) {
  struct Case {
    const char* what;
    std::vector<int32_t> params;
    std::vector<int> shown;
  };
  // Spread 0 makes the waiting time exactly p9 (c = 1).
  const Case cases[] = {
      // Wait 3, 2 cels of 2 frames: the cycle lasts 4 frames, then a new wait.
      {"once through", {20, 4, 4, 2, -1, 0, 0, 2, 3, 0}, {-1, -1, 0, 0, 1, 1, -1, -1, -1, 0}},
      // There and back over 3 cels: 2 x 3 - 2 = 4 frames, the last cel twice (k = 3 shows 2).
      {"there and back", {20, 4, 4, 3, -1, 1, 0, 1, 2, 0}, {-1, 0, 1, 2, 2, -1, -1, 0}},
      {"there and back, 4 cels", {20, 4, 4, 4, -1, 1, 0, 1, 2, 0}, {-1, 0, 1, 2, 3, 3, 2, -1}},
      // A certain early end on reaching the last cel: once through, the cycle ends there.
      {"early end", {20, 4, 4, 2, -1, 0, 0, 1, 2, 0, 4, 80, 100}, {-1, 0, -1, -1, 0}},
      // There and back, the timer jumps 2 cels ahead: the last cel is skipped.
      {"early jump", {20, 4, 4, 4, -1, 1, 0, 1, 2, 0, 4, 80, 100}, {-1, 0, 1, 2, 2, -1}},
      // Frames a cel below 1 count as 1.
      {"p8 0", {20, 4, 4, 2, -1, 0, 0, 0, 2, 0}, {-1, 0, 1, -1, -1, 0}},
      {"p8 negative", {20, 4, 4, 2, -1, 0, 0, -3, 2, 0}, {-1, 0, 1, -1, -1, 0}},
      // Bit 0 of p7: the waiting time from p11 and p12.
      {"second timing", {20, 4, 4, 2, -1, 0, 1, 1, 9, 0, 2, 0}, {-1, 0, 1, -1, -1, 0}},
      // No cels, or a sheet layer outside -1 .. 15: nothing is drawn.
      {"p4 0", {20, 4, 4, 0, -1, 0, 0, 1, 2, 0}, {-1, -1, -1, -1}},
      {"p4 negative", {20, 4, 4, -2, -1, 1, 0, 1, 2, 0}, {-1, -1, -1, -1}},
      {"p5 16", {20, 4, 4, 2, 16, 0, 0, 1, 2, 0}, {-1, -1, -1, -1}},
      {"p5 -2", {20, 4, 4, 2, -2, 0, 0, 1, 2, 0}, {-1, -1, -1, -1}},
      {"p5 INT_MIN", {20, 4, 4, 2, INT_MIN, 0, 0, 1, 2, 0}, {-1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Start(kLayer, 98, c.params), 1);
    EXPECT_EQ(Steps(static_cast<int>(c.shown.size())), c.shown) << c.what;
  }
}

TEST_F(BlinkTest, FlagValueAndTransparencyFollowP7) {
  // Bit 0: drawn only while the effect system's flag value is set; the timer runs on regardless.
  ASSERT_EQ(Start(kLayer, 98, {20, 4, 4, 2, -1, 0, 1, 1, 9, 0, 2, 0}), 1);
  system_->SetFlagValue(0);
  EXPECT_EQ(Steps(3), (std::vector<int>{-1, -1, -1}));
  system_->SetFlagValue(1);
  ASSERT_EQ(Start(kLayer, 98, {20, 4, 4, 2, -1, 0, 1, 1, 9, 0, 2, 0}), 1);
  EXPECT_EQ(Steps(3), (std::vector<int>{-1, 0, 1}));
  // Bit 1: the colour key is skipped; without it the key pixel is drawn.
  for (int32_t bits : {0, 2}) {
    ASSERT_EQ(Start(kLayer, 98, {20, 4, 4, 2, -1, 0, bits, 1, 1, 0}), 1);
    ASSERT_EQ(Step(), 0);
    EXPECT_EQ(At(10, 10), bits == 2 ? kGrey : kBlack) << bits;
  }
}

TEST_F(BlinkTest, CelsComeFromTheSheetLayerAtItsOrigin) {
  ShowPicture(7, 16, 4, SheetPixel, {}, 20, 2);
  ASSERT_EQ(Start(kLayer, 98, {20, 4, 4, 2, 7, 0, 0, 1, 1, 0}), 1);
  EXPECT_EQ(Step(kLayer, 20, 2), 0);
  EXPECT_EQ(At(11, 11), kGrey);
  EXPECT_EQ(Step(kLayer, 20, 2), 1);
}

TEST_F(BlinkTest, NeverFinishesAndMarksOnlyTheCel) {
  ShowPicture(0, kScreenW, kScreenH, Flat(kGrey));
  ASSERT_EQ(Start(kLayer, 98, {5, 4, 4, 2, -1, 0, 0, 1, 1, 0}), 1);
  for (int f = 0; f < 30; ++f) {
    Frame();
    ASSERT_EQ(Layer(kLayer).EffectId(), 98);
    ASSERT_EQ(Layer(kLayer).Counter(), 0);
  }
  // The cel's rectangle alone is marked changed when the frame is not drawn whole.
  ASSERT_EQ(Start(kLayer, 98, {5, 4, 4, 2, -1, 0, 0, 1, 1, 0}), 1);
  BeginDirtyFrame();
  BeginDirtyFrame();
  ASSERT_FALSE(IsFullRedraw());
  ASSERT_EQ(Step(), 0);
  ASSERT_EQ(GetDirtyRectCount(), 1);
  DirtyRect r;
  ASSERT_TRUE(GetDirtyRect(0, &r));
  EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{10, 10, 4, 4}));
  // The end of a blink asks for the whole screen (the cel must go).
  ASSERT_EQ(Step(), 1);
  EXPECT_FALSE(IsFullRedrawPending());
  ASSERT_EQ(Step(), -1);
  EXPECT_TRUE(IsFullRedrawPending());
}

TEST_F(BlinkTest, WaitingTimesSpreadAroundTheirBase) {
  // Base 40, spread 50 %: c = 40, waiting times 40 + (rand mod 40) - 20, i.e. 20 .. 59.
  SeedRandom(7);
  ASSERT_EQ(Start(kLayer, 98, {20, 4, 4, 1, -1, 0, 0, 1, 40, 50}), 1);
  std::vector<int32_t> waits;
  for (int f = 0; f < 3000; ++f) {
    Effect(98).BeforeMove(Layer(kLayer), kLayer);
    if (Layer(kLayer).Param(14) == 0) waits.push_back(Layer(kLayer).Param(15));
  }
  ASSERT_GT(waits.size(), 40u);
  EXPECT_GE(*std::min_element(waits.begin(), waits.end()), 20);
  EXPECT_LE(*std::max_element(waits.begin(), waits.end()), 59);
  EXPECT_NE(*std::min_element(waits.begin(), waits.end()), *std::max_element(waits.begin(), waits.end()));
}

TEST_F(BlinkTest, DamagedTimerAndWaitFromASave) {
  struct Case {
    int32_t timer, wait;
    std::vector<int> shown;
  };
  // Wait 2, 2 cels of 1 frame.
  const Case cases[] = {
      {INT_MIN, 2, {-1, 0, 1, -1}},                                  // a negative timer starts over
      {INT_MAX, 2, {-1, -1, 0, 1}},                                  // far past the blink: a new wait
      {0, 0, {-1, 0, 1, -1}},                                        // no waiting time: one is drawn
      {0, INT_MIN, {-1, 0, 1, -1}}, {5, INT_MAX, {-1, -1, -1, -1}},  // a long wait is simply waited
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Start(kLayer, 98, {20, 4, 4, 2, -1, 0, 0, 1, 2, 0}), 1);
    Layer(kLayer).SetParam(14, c.timer);
    Layer(kLayer).SetParam(15, c.wait);
    EXPECT_EQ(Steps(static_cast<int>(c.shown.size())), c.shown) << c.timer << " " << c.wait;
  }
}

}  // namespace
}  // namespace qvx
