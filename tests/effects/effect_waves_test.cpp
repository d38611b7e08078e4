// Waves: the heat haze over a band of rows (22) and the raster wave of the whole screen (23). The
// cases pick cosines at multiples of a quarter turn, so every offset is a whole number by hand. The
// haze's vector row loop is checked against the plain one.
#include "effects/effect_waves.h"

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "effects/layer_pixels_fixture.h"

namespace qvx {
namespace {

constexpr int kEffectLayer = 10;

class HazeTest : public LayerPixelsTest {
 protected:
  // Red 8x, green y, blue 100.
  static uint32_t Haze(int x, int y) {
    return (static_cast<uint32_t>(8 * x) << 16) | (static_cast<uint32_t>(y) << 8) | 100u;
  }
  int RowOffset(int row) const {
    return static_cast<const CEffectKagerou*>(system_->GetEffect(22))->RowOffset(system_->GetLayer(kEffectLayer), row);
  }
};

// Rows 4 .. 7, one cosine of amplitude 2 and spatial factor 6 (a quarter turn a row), no motion:
// offsets 2, 0, -2, 0.
const std::vector<int32_t> kQuarterTurnRows = {100, 4, 4, 0, 100, 100, 100, 2, 6, 0, 0, 0, 0, 0, 0, 0};

TEST_F(HazeTest, BandRowsBlendFiveEighthsWithThreeEighthsOfTheirShiftedCopy) {
  ShowPicture(0, kW, kH, Haze);
  ASSERT_EQ(Start(kEffectLayer, 22, kQuarterTurnRows), 1);
  DrawAt(kEffectLayer, 0);
  struct Pixel {
    int x, y;
    uint32_t expected;
  };
  // Per byte (D x 40960 >> 16) + (S x 24576 >> 16); blue 100 gives 62 + 37 = 99 everywhere.
  const Pixel pixels[] = {
      // Row 4, offset 2: S is two to the right. Red 80 -> 50 + (96 -> 36); green 4 -> 2 + 1.
      {10, 4, 0x560363},
      {0, 4, 0x060363},   // red 0 + (16 -> 6)
      {29, 4, 0xEE0363},  // red 232 -> 145 + (248 -> 93)
      {30, 4, 0xF00464},  // the source lies outside the row: left as it was
      {31, 4, 0xF80464},
      // Row 5, offset 0: the pixel blended with itself (green 5 -> 3 + 1 = 4).
      {10, 5, 0x500463},
      // Row 6, offset -2: S is two to the left. Red 80 -> 50 + (64 -> 24); green 6 -> 3 + 2.
      {10, 6, 0x4A0563},
      {2, 6, 0x0A0563},
      {0, 6, 0x000664},  // no source to the left: left as it was
      {1, 6, 0x080664},
      // Rows outside the band are untouched.
      {10, 3, 0x500364},
      {10, 8, 0x500864},
      {0, 0, 0x000064},
      {31, 23, 0xF81764},
  };
  for (const Pixel& p : pixels) EXPECT_EQ(At(p.x, p.y), p.expected) << p.x << ", " << p.y;
}

TEST_F(HazeTest, OffsetsOfTheThreeCosines) {
  struct Case {
    std::vector<int32_t> params;
    int counter;
    std::array<int, 4> rows;  // offsets of rows 4 .. 7
  };
  const Case cases[] = {
      {kQuarterTurnRows, 0, {2, 0, -2, 0}},
      // The strength ramps over p4 = 10 frames: half at counter 5.
      {{100, 4, 4, 10, 100, 100, 100, 2, 6, 0, 0, 0, 0, 0, 0, 0}, 5, {1, 0, -1, 0}},
      {{100, 4, 4, 10, 100, 100, 100, 2, 6, 0, 0, 0, 0, 0, 0, 0}, 10, {2, 0, -2, 0}},
      // A damaged counter below 0 gives no strength, not a negative one.
      {{100, 4, 4, 10, 100, 100, 100, 2, 6, 0, 0, 0, 0, 0, 0, 0}, -30, {0, 0, 0, 0}},
      // Motion only (spatial factor 0, speed 6): a quarter turn a frame, the same for every row.
      {{100, 4, 4, 0, 100, 100, 100, 2, 0, 6, 0, 0, 0, 0, 0, 0}, 1, {0, 0, 0, 0}},
      {{100, 4, 4, 0, 100, 100, 100, 2, 0, 6, 0, 0, 0, 0, 0, 0}, 2, {-2, -2, -2, -2}},
      // The second and third cosines run against the counter: row 5, counter 2 at spatial 6 and
      // speed 3 is at 30 - 6 = 24 steps, a whole turn (with + it would be 36, half a turn more).
      {{100, 4, 4, 0, 100, 100, 100, 0, 0, 0, 2, 6, 3, 0, 0, 0}, 2, {0, 2, 0, -2}},
      {{100, 4, 4, 0, 100, 100, 100, 0, 0, 0, 0, 0, 0, 2, 6, 3}, 2, {0, 2, 0, -2}},
      // p5, p6 and p7 scale amplitude, spatial factor and speed in percent.
      {{100, 4, 4, 0, 50, 100, 100, 2, 6, 0, 0, 0, 0, 0, 0, 0}, 0, {1, 0, -1, 0}},
      {{100, 4, 4, 0, 100, 50, 100, 2, 12, 0, 0, 0, 0, 0, 0, 0}, 0, {2, 0, -2, 0}},
      {{100, 4, 4, 0, 100, 100, 50, 2, 0, 12, 0, 0, 0, 0, 0, 0}, 2, {-2, -2, -2, -2}},
      // Amplitudes wider than the screen are held to it.
      {{100, 4, 4, 0, 100, 100, 100, 1000000, 6, 0, 0, 0, 0, 0, 0, 0}, 0, {kW, 0, -kW, 0}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Start(kEffectLayer, 22, c.params), 1);
    Layer(kEffectLayer)[layer_word::kCounter] = c.counter;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(RowOffset(4 + i), c.rows[static_cast<size_t>(i)]) << "row " << 4 + i;
  }
}

TEST_F(HazeTest, BandIsHeldToTheScreen) {
  struct Case {
    int32_t first, rows;
    int top, bottom;  // rows changed: [top, bottom)
  };
  // Offset 2 on every row (spatial 0, no motion): each row of the band changes.
  const Case cases[] = {
      {4, 4, 4, 8},
      {20, 100, 20, 24},
      {-5, 3, 0, 3},
      {30, 5, 23, 24},
      {0, 0, 0, 1},
      {0, -7, 0, 1},
      {0, 24, 0, 24},
      {INT32_MAX, INT32_MAX, 23, 24},
      {INT32_MIN, INT32_MIN, 0, 1},
  };
  for (const Case& c : cases) {
    ShowPicture(0, kW, kH, Haze);
    ASSERT_EQ(Start(kEffectLayer, 22, {100, c.first, c.rows, 0, 100, 100, 100, 2, 0, 0, 0, 0, 0, 0, 0, 0}), 1);
    DrawAt(kEffectLayer, 0);
    for (int y = 0; y < kH; ++y) {
      const bool inBand = y >= c.top && y < c.bottom;
      // Pixel 10 of the row: red 80 -> 50 + (96 -> 36) in the band.
      EXPECT_EQ(At(10, y) >> 16, inBand ? 86u : 80u) << "band " << c.first << " + " << c.rows << " row " << y;
    }
  }
}

class RasterTest : public LayerPixelsTest {
 protected:
  // Row y moved by offsets[y mod 8] (positive: right); the uncovered pixels are black.
  static ::testing::AssertionResult RowsMovedBy(const std::array<int, 8>& offsets) {
    return ScreenIs([&](int x, int y) {
      const int d = offsets[static_cast<size_t>(y % 8)];
      const int from = x - d;
      return from >= 0 && from < kW ? Pattern(from, y) : 0u;
    });
  }
};

TEST_F(RasterTest, RowsShiftByTheCosine) {
  struct Case {
    std::vector<int32_t> params;
    int counter;
    std::array<int, 8> offsets;  // rows 8k .. 8k + 7
  };
  // On 24 rows the wave turns 3 x 2 pi / 24 = a quarter turn every 2 rows: cos(pi / 4 x (i + 10b)).
  const Case cases[] = {
      // Amplitude 4 (p2 = p3 = 4): 4 x cos of 0, 45, 90 ... degrees, truncated: 4, 2, 0, -2, -4, -2, 0, 2.
      {{20, 4, 4}, 0, {4, 2, 0, -2, -4, -2, 0, 2}},
      // The next frame moves the phase by 10 steps (= 2 rows).
      {{20, 4, 4}, 1, {0, -2, -4, -2, 0, 2, 4, 2}},
      // A growing wave (p2 < p3) runs backwards from the end: b = total - counter = 2, rows
      // counted downward: cos(pi / 4 x (20 - i)). Amplitude EP(2, 4, 200 -> 600) = 400.
      {{4, 2, 6}, 2, {-4, -2, 0, 2, 4, 2, 0, -2}},
      // Offsets are held to -(W - 1) .. W - 2.
      {{20, 1000, 1000}, 0, {30, 30, 0, -31, -31, -31, 0, 30}},
  };
  for (const Case& c : cases) {
    ShowPattern();
    ASSERT_EQ(Start(kEffectLayer, 23, c.params), 1);
    DrawAt(kEffectLayer, c.counter);
    EXPECT_TRUE(RowsMovedBy(c.offsets)) << "counter " << c.counter;
  }
}

TEST_F(RasterTest, NothingMovesBelowOnePixel) {
  struct Case {
    std::vector<int32_t> params;
    int counter;
  };
  const Case cases[] = {
      {{}, 0},  // the defaults start at amplitude 0
      {{20, 0, 0}, 5},
      {{2, 0, 1}, 1},  // 50 hundredths
      {{20, -5, -5}, 3},
  };
  for (const Case& c : cases) {
    ShowPattern();
    ASSERT_EQ(Start(kEffectLayer, 23, c.params), 1);
    DrawAt(kEffectLayer, c.counter);
    EXPECT_TRUE(ScreenIs(Pattern)) << "counter " << c.counter;
  }
}

TEST_F(HazeTest, WavesCarryOnAfterARestore) {
  const auto scene = [this] { ShowPicture(0, kW, kH, Haze); };
  // The haze's strength ramps over 10 frames across the checkpoint; the raster wave grows.
  EXPECT_TRUE(CarriesOnAfterARestore(scene, kEffectLayer, 22, {100, 4, 10, 10}, 3));
  EXPECT_TRUE(CarriesOnAfterARestore(scene, kEffectLayer, 23, {40, 2, 12}, 5));
}

TEST(HazeRows, FastRowEqualsThePlainRow) {
  if (FastHazeRow() == &HazeRowPlain) GTEST_SKIP() << "this build has no vector row loop";
  std::mt19937 rng(22);
  constexpr size_t kGuard = 5;
  for (size_t n = 0; n <= 67; ++n) {
    for (size_t offset = 0; offset < 4; ++offset) {
      for (int round = 0; round < 4; ++round) {
        std::vector<uint32_t> dst(offset + n + kGuard), src(offset + n + kGuard);
        for (uint32_t& p : dst) p = static_cast<uint32_t>(rng());
        for (uint32_t& p : src) p = round == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(rng());
        if (round == 1) std::fill(dst.begin(), dst.end(), 0xFFFFFFFFu);  // the largest sums
        std::vector<uint32_t> plain = dst, fast = dst;
        HazeRowPlain(plain.data() + offset, src.data() + offset, n);
        FastHazeRow()(fast.data() + offset, src.data() + offset, n);
        ASSERT_EQ(plain, fast) << "n " << n << " offset " << offset << " round " << round;
      }
    }
  }
}

TEST(HazeRows, PlainRowBlendsFiveEighthsAndThreeEighths) {
  std::vector<uint32_t> dst = {0xAB50FF00, 0x00FFFFFF};
  const std::vector<uint32_t> src = {0x12604000, 0x00FFFFFF};
  HazeRowPlain(dst.data(), src.data(), dst.size());
  // 0x50 -> 50 + (0x60 -> 36); 0xFF -> 159 + (0x40 -> 24); byte 3 of the destination kept.
  EXPECT_EQ(dst[0], 0xAB56B700u);
  EXPECT_EQ(dst[1], 0x00FEFEFEu);  // 159 + 95: the blend never reaches 255
}

}  // namespace
}  // namespace qvx
