// The zooms of a screen-sized picture: the zoom into a rectangle (37) by its source window, and the
// stretch from a rectangle to the screen (36) by its exact 2 x 2 reduction and its own paths.
#include "effects/effect_zoom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "small_screen_scene.h"

namespace qvx {
namespace {

using namespace small_screen;

constexpr int kEffectLayer = 1;
constexpr uint32_t kBackground = Rgb(40, 60, 80);

class ZoomTest : public SmallScreenTest {
 protected:
  void SetUp() override {
    SmallScreenTest::SetUp();
    Show(0, kW, kH, Uniform(kBackground));
  }
};

TEST_F(ZoomTest, ZoomSamplesItsSourceWindowOverTheWholeScreen) {
  // Defaults over 20 frames: the window runs from the whole picture to (W/4, H/4) .. (3W/4, 3H/4).
  // Window widths and heights here make exact 16.16 steps, so column x reads left + x * w / W.
  struct Case {
    int counter;
    int left, top, w, h;
  };
  const Case cases[] = {
      {0, 0, 0, 32, 24},   // zoom 0: the picture as it is
      {10, 4, 3, 24, 18},  // zoom 5000: left (8 x 5000 + 5000) / 10000 = 4, right -4 + 32 = 28
      {20, 8, 6, 16, 12},  // zoom 10000: (8, 6) .. (23, 17) inclusive
  };
  Show(kEffectLayer, kW, kH, Coded);
  Start(kEffectLayer, CEffectBGZoomIn::kId, {20});
  for (const Case& c : cases) {
    DrawAt(kEffectLayer, c.counter);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        ASSERT_EQ(At(x, y), Coded(c.left + x * c.w / kW, c.top + y * c.h / kH))
            << "counter " << c.counter << " at " << x << ", " << y;
      }
    }
  }
  DrawAt(kEffectLayer, 20);
  EXPECT_EQ(At(0, 0), Coded(8, 6));
  EXPECT_EQ(At(kW - 1, kH - 1), Coded(3 * kW / 4 - 1, 3 * kH / 4 - 1));
}

TEST_F(ZoomTest, ZoomRowStepIsTruncatedFixedPoint) {
  // A window 10 rows high over 24 screen rows: the step (10 << 16) / 24 = 27306 falls short of
  // 10/24, so screen row 12 still reads window row 4 (12 x 27306 >> 16), not 5.
  Show(kEffectLayer, kW, kH, Coded);
  Start(kEffectLayer, CEffectBGZoomIn::kId, {20, 0, 0, kW, 10});
  DrawAt(kEffectLayer, 20);
  EXPECT_EQ(At(3, 11), Coded(3, 4));
  EXPECT_EQ(At(3, 12), Coded(3, 4));
  EXPECT_EQ(At(3, 13), Coded(3, 5));
  EXPECT_EQ(At(3, 23), Coded(3, 9));
}

TEST_F(ZoomTest, PicturesOfAnotherSizeAreNotDrawn) {
  const struct { int w, h; } sizes[] = {{kW - 1, kH}, {kW, kH - 1}, {kW * 2, kH * 2}, {8, 8}};
  for (int id : {CEffectBGZoomIn::kId, CEffectStretch::kId}) {
    for (const auto& size : sizes) {
      Show(kEffectLayer, size.w, size.h, Coded);
      Start(kEffectLayer, id, {20});
      for (int counter : {0, 10, 20}) {
        DrawAt(kEffectLayer, counter);
        EXPECT_EQ(ScreenPixels(), std::vector<uint32_t>(kW * kH, kBackground))
            << "effect " << id << " picture " << size.w << " x " << size.h << " counter " << counter;
      }
    }
  }
}

TEST_F(ZoomTest, StretchHalvesByTheTruncatedMeanOfEach2x2Block) {
  // red 8x + (y & 1), green 10y, blue x + 3y. Block (2i, 2j): red sum 64i + 18 >> 2 = 16i + 4 (the
  // half is dropped), green 80j + 20 >> 2 = 20j + 5, blue 8i + 24j + 8 >> 2 = 2i + 6j + 2.
  Show(kEffectLayer, kW, kH, [](int x, int y) { return Rgb(8 * x + (y & 1), 10 * y, x + 3 * y); });
  // The defaults start from (W/4, H/4, W/2, H/2): a 16 x 12 destination at (8, 6).
  Start(kEffectLayer, CEffectStretch::kId, {20});
  DrawAt(kEffectLayer, 0);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const bool inside = x >= 8 && x < 24 && y >= 6 && y < 18;
      const int i = x - 8, j = y - 6;
      ASSERT_EQ(At(x, y), inside ? Rgb(16 * i + 4, 20 * j + 5, 2 * i + 6 * j + 2) : kBackground) << x << ", " << y;
    }
  }
}

TEST_F(ZoomTest, StretchOwnPathsOnAGradient) {
  // red 8x + (y & 1), green 8y: every path's means can be worked out by hand.
  Show(kEffectLayer, kW, kH, [](int x, int y) { return Rgb(8 * x + (y & 1), 8 * y, 0); });
  struct Case {
    int x, y, w, h;                      // the destination (counter 0)
    uint32_t (*expected)(int i, int j);  // destination pixel (i, j)
  };
  const Case cases[] = {
      // Reduction by 3: columns 3i .. 3i + 2 average 24i + 8 in red, the odd rows among three add
      // 3 or 6 ninths (truncated away); rows 3j .. 3j + 2 average 24j + 8 in green.
      {2, 3, 10, 8, [](int i, int j) { return Rgb(24 * i + 8, 24 * j + 8, 0); }},
      // The whole screen: the picture as it is.
      {0, 0, 32, 24, [](int i, int j) { return Rgb(8 * i + (j & 1), 8 * j, 0); }},
      // Half as wide, as high: columns 2i, 2i + 1 of one row each: red 16i + 4 + (j & 1).
      {5, 0, 16, 24, [](int i, int j) { return Rgb(16 * i + 4 + (j & 1), 8 * j, 0); }},
      // Half as wide, a third as high: areas of 2 x 3 pixels. Red 96i + 24 plus 2 or 4 for the odd
      // rows, over 6: 16i + 4; green 2 x (72j + 24) over 6: 24j + 8.
      {0, 0, 16, 8, [](int i, int j) { return Rgb(16 * i + 4, 24 * j + 8, 0); }},
      // Three quarters as wide, half as high: column i covers from 4i / 3, one column for i mod 3 of
      // 0 and 1, two for 2; rows 2j and 2j + 1 mean 8x in red (the odd row's 1 halved away) and
      // 16j + 4 in green; two columns mean 8f + 4.
      // A third as wide, as high: column i covers c = 3 or 4 columns from f = 32i / 10, whose red
      // values 8f .. 8(f + c - 1) mean 8f + 4(c - 1), plus the odd row's 1.
      {0, 0, 10, 24,
       [](int i, int j) {
         const int f = 32 * i / 10, c = 32 * (i + 1) / 10 - f;
         return Rgb(8 * f + 4 * (c - 1) + (j & 1), 8 * j, 0);
       }},
      {4, 6, 24, 12, [](int i, int j) { return Rgb(8 * (4 * i / 3) + (i % 3 == 2 ? 4 : 0), 16 * j + 4, 0); }},
  };
  for (const Case& c : cases) {
    Start(kEffectLayer, CEffectStretch::kId, {20, c.x, c.y, c.w, c.h});
    DrawAt(kEffectLayer, 0);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
        ASSERT_EQ(At(x, y), inside ? c.expected(x - c.x, y - c.y) : kBackground)
            << c.w << " x " << c.h << " at " << x << ", " << y;
      }
    }
  }
}

TEST_F(ZoomTest, StretchTurnsAUniformPictureIntoItsColourWithoutGaps) {
  // Every path (the reductions by 2 .. 5, the general path at odd sizes, the whole screen) covers
  // exactly its destination with the picture's colour.
  constexpr uint32_t kColour = Rgb(0x3A, 0x7F, 0xC1);
  Show(kEffectLayer, kW, kH, Uniform(kColour));
  struct Case {
    std::vector<int32_t> params;
    int counter;
    int x, y, w, h;  // the destination expected
  };
  const Case cases[] = {
      {{20, 3, 2, 16, 12}, 0, 3, 2, 16, 12},      // by 2
      {{20, 3, 2, 10, 8}, 0, 3, 2, 10, 8},        // by 3
      {{20, 3, 2, 8, 6}, 0, 3, 2, 8, 6},          // by 4
      {{20, 3, 2, 6, 4}, 0, 3, 2, 6, 4},          // by 5
      {{20, 5, 7, 7, 5}, 0, 5, 7, 7, 5},          // general, smaller than a fifth
      {{20, 1, 1, 31, 23}, 0, 1, 1, 31, 23},      // general, nearly the screen
      {{20, 9, 9, 20, 13}, 0, 9, 9, 20, 13},      // general
      {{20, 31, 23, 1, 1}, 0, 31, 23, 1, 1},      // one pixel
      {{20}, 10, 4, 3, 24, 18},                   // the defaults half way: d = 128
      {{20}, 20, 0, 0, 32, 24},                   // the end: the whole screen
      {{20, -10, -10, 20, 20}, 0, 0, 0, 10, 10},  // the target limited to the screen
      {{20, 30, 20, 50, 50}, 0, 30, 20, 2, 4},
  };
  for (const Case& c : cases) {
    Start(kEffectLayer, CEffectStretch::kId, c.params);
    DrawAt(kEffectLayer, c.counter);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
        ASSERT_EQ(At(x, y), inside ? kColour : kBackground)
            << c.w << " x " << c.h << " at " << c.x << ", " << c.y << ": pixel " << x << ", " << y;
      }
    }
  }
}

TEST(StretchLargeAreaTest, AreasOfManyPixelsAverageExactly) {
  // A 640 x 480 screen shrunk into 2 x 2 and 2 x 1: areas of 76800 and 153600 pixels. Red 200 on
  // the left half and 100 on the right, green 50 on the top half and 150 on the bottom.
  constexpr int kBigW = 640, kBigH = 480;
  ASSERT_TRUE(InitGraphics(kBigW, kBigH));
  {
    EffectSystem system;
    ShowPicture(system, kEffectLayer, kBigW, kBigH,
                [](int x, int y) { return Rgb(x < kBigW / 2 ? 200 : 100, y < kBigH / 2 ? 50 : 150, 9); });
    struct Case {
      int w, h;
      uint32_t topLeft, bottomRight;
    };
    const Case cases[] = {{2, 2, Rgb(200, 50, 9), Rgb(100, 150, 9)}, {2, 1, Rgb(200, 100, 9), Rgb(100, 100, 9)}};
    for (const Case& c : cases) {
      const std::vector<int32_t> params = {20, 0, 0, c.w, c.h};
      ASSERT_EQ(system.SetLayerEffect(kEffectLayer, CEffectStretch::kId, 5, params.data()), 1);
      system.DrawLayers(0, 1);
      EXPECT_EQ(GetScreenBuffer()[0] & 0xFFFFFFu, c.topLeft) << c.w << " x " << c.h;
      EXPECT_EQ(GetScreenBuffer()[(c.h - 1) * kBigW + c.w - 1] & 0xFFFFFFu, c.bottomRight) << c.w << " x " << c.h;
    }
  }
  ShutdownGraphics();
}

TEST_F(ZoomTest, RestoredZoomsCarryOnAsTheUninterruptedRun) {
  const auto scene = [](EffectSystem& system) {
    ShowPicture(system, 0, kW, kH, Uniform(kBackground));
    ShowPicture(system, kEffectLayer, kW, kH, Coded);
  };
  ExpectRestoredRunMatches(CEffectBGZoomIn::kId, kEffectLayer, {20, 6, 4, 12, 10, 2, 5}, scene);
  ExpectRestoredRunMatches(CEffectStretch::kId, kEffectLayer, {24, 4, 2, 9, 7}, scene);
}

}  // namespace
}  // namespace qvx
