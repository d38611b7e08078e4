// The shimmering mosaic (43): whole cells of a rectangle limited to the screen, each the colour of
// one pixel inside it, picked by a table of 101 offsets drawn anew every frame.
#include "effects/effect_mosaic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/random.h"
#include "small_screen_scene.h"

namespace qvx {
namespace {

using namespace small_screen;

constexpr int kLayer = 5;  // the mosaic runs on a layer without a picture, over layer 0
constexpr uint32_t kSeed = 4242;

struct Offset {
  int x, y;
};

// The table a frame draws after SeedRandom(kSeed): r = Random() mod 16384, x = (r mod 256) mod
// cellW, y = (r / 256) mod cellH; and the generator's next draw after those 101.
std::vector<Offset> OffsetTable(int cellW, int cellH, int* nextDraw) {
  SeedRandom(kSeed);
  std::vector<Offset> table;
  for (int k = 0; k < CEffectMozaic::kOffsetCount; ++k) {
    const int r = Random() % 16384;
    table.push_back({(r % 256) % cellW, (r / 256) % cellH});
  }
  *nextDraw = Random();
  return table;
}

class MosaicTest : public SmallScreenTest {
 protected:
  void SetUp() override {
    SmallScreenTest::SetUp();
    Show(0, kW, kH, Coded);
  }
};

TEST_F(MosaicTest, CellsTakeThePixelAtTheirOffsetInTurn) {
  struct Case {
    std::vector<int32_t> params;
    int cellW, cellH;        // as used: each at least 1
    int x, y, across, down;  // the cells drawn
  };
  const Case cases[] = {
      {{10000, 8, 6}, 8, 6, 0, 0, 4, 4},                   // fewer than 7: the whole screen
      {{10000, 5, 7, 3, 2, 20, 30}, 5, 7, 3, 2, 4, 3},     // 20 x 22 after limiting: 4 x 3 cells
      {{10000, 2, 2, 0, 0, 32, 24}, 2, 2, 0, 0, 16, 12},   // 192 cells: the offsets start over at 101
      {{10000, 0, 4, 0, 0, 7, 9}, 1, 4, 0, 0, 7, 2},       // a width of 0 counts as 1
      {{10000, 8, 8, -8, -12, 24, 24}, 8, 8, 0, 0, 2, 1},  // the rectangle 0 .. 16 x 0 .. 12
      {{10000, 3, 5, 30, 20, 9, 9}, 3, 5, 30, 20, 0, 0},   // 2 x 4 left on the screen: no whole cell
      {{10000, -3, 1}, 1, 1, 0, 0, 0, 0},                  // 1 x 1 does nothing
      {{10000, 3, 5, 4, 4, -5, 9}, 3, 5, 4, 4, 0, 0},      // a negative width is empty
  };
  for (const Case& c : cases) {
    int nextDraw = 0;
    const std::vector<Offset> table = OffsetTable(c.cellW, c.cellH, &nextDraw);
    Start(kLayer, CEffectMozaic::kId, c.params);
    SeedRandom(kSeed);
    DrawAt(kLayer, 0);
    std::vector<uint32_t> expected(kW * kH);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) expected[y * kW + x] = Coded(x, y);
    }
    for (int k = 0; k < c.across * c.down; ++k) {
      const int left = c.x + (k % c.across) * c.cellW, top = c.y + (k / c.across) * c.cellH;
      const Offset& o = table[k % CEffectMozaic::kOffsetCount];
      for (int y = top; y < top + c.cellH; ++y) {
        for (int x = left; x < left + c.cellW; ++x) expected[y * kW + x] = Coded(left + o.x, top + o.y);
      }
    }
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        ASSERT_EQ(At(x, y), expected[y * kW + x])
            << "cells " << c.cellW << " x " << c.cellH << " at " << x << ", " << y;
      }
    }
    // A frame that draws cells takes exactly one table of 101 draws from the generator.
    if (c.across * c.down > 0) {
      EXPECT_EQ(Random(), nextDraw) << "cells " << c.cellW << " x " << c.cellH;
    }
  }
}

TEST_F(MosaicTest, EveryFrameDrawsANewTable) {
  Start(kLayer, CEffectMozaic::kId, {10000, 4, 4});
  SeedRandom(kSeed);
  RunFrame(System());
  const std::vector<uint32_t> first = ScreenPixels();
  RunFrame(System());
  EXPECT_NE(ScreenPixels(), first);
  // The same generator state draws the same mosaic.
  SeedRandom(kSeed);
  RunFrame(System());
  EXPECT_EQ(ScreenPixels(), first);
}

TEST_F(MosaicTest, RestoredMosaicCarriesOnAsTheUninterruptedRun) {
  const auto scene = [](EffectSystem& system) { ShowPicture(system, 0, kW, kH, Coded); };
  ExpectRestoredRunMatches(CEffectMozaic::kId, kLayer, {10000, 3, 5, 2, 1, 27, 20}, scene);
}

}  // namespace
}  // namespace qvx
