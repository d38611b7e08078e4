// Fitting the game screen into the window and mapping between window and game coordinates.
#include "platform/sdl/game_viewport.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

// One fit scenario: game size, drawable size, whether only whole scale factors are allowed, and
// the expected rectangle in drawable pixels.
struct FitCase {
  const char* name;
  int gameWidth, gameHeight;
  int drawableWidth, drawableHeight;
  bool integerScaling;
  int left, top, width, height;
};

class ViewportFit : public testing::TestWithParam<FitCase> {};

TEST_P(ViewportFit, KeepsTheAspectAndCentres) {
  const FitCase& c = GetParam();
  // The same size is passed for both size pairs, so these cases have no difference in pixel
  // density.
  GameViewport v = FitGameViewport(c.gameWidth, c.gameHeight, c.drawableWidth, c.drawableHeight, c.drawableWidth,
                                   c.drawableHeight, c.integerScaling);
  EXPECT_EQ(v.left, c.left) << c.name;
  EXPECT_EQ(v.top, c.top) << c.name;
  EXPECT_EQ(v.width, c.width) << c.name;
  EXPECT_EQ(v.height, c.height) << c.name;
}

// Example, wide desktop: scale = min(1920/800, 1080/600) = 1.8, giving 1440x1080 and left =
// (1920-1440)/2 = 240. Uneven: 700/480 ≈ 1.458, width 640*1.458 ≈ 933, left (1000-933)/2 = 33.
// Integer with 2000x1300: whole factor 2 gives 1600x1200 at (200, 50). A 0x0 drawable keeps the
// game size at the origin.
INSTANTIATE_TEST_SUITE_P(
    Fits, ViewportFit,
    testing::Values(
        FitCase{"same size", 800, 600, 800, 600, false, 0, 0, 800, 600},
        FitCase{"wide desktop: bars left and right", 800, 600, 1920, 1080, false, 240, 0, 1440, 1080},
        FitCase{"tall window: bars above and below", 800, 600, 800, 1000, false, 0, 200, 800, 600},
        FitCase{"smaller window scales down", 800, 600, 400, 300, false, 0, 0, 400, 300},
        FitCase{"uneven ratio rounds the short side", 640, 480, 1000, 700, false, 33, 0, 933, 700},
        FitCase{"integer scaling on a wide desktop stays at 1x", 800, 600, 1920, 1080, true, 560, 240, 800, 600},
        FitCase{"integer scaling picks the largest whole factor", 800, 600, 2000, 1300, true, 200, 50, 1600, 1200},
        FitCase{"integer scaling below 1x falls back to the fit", 800, 600, 400, 300, true, 0, 0, 400, 300},
        FitCase{"minimised window", 800, 600, 0, 0, false, 0, 0, 800, 600}),
    [](const testing::TestParamInfo<FitCase>& info) { return "case" + std::to_string(info.index); });

TEST(ViewportMapping, EdgesOfTheGameScreenUseFloorNotTruncation) {
  GameViewport v = FitGameViewport(800, 600, 1920, 1080, 1920, 1080, false);  // 1.8x with 240 px bars
  int x = 0;
  int y = 0;
  // (239-240)/1.8 ≈ -0.56 floors to -1. Truncating would give 0 and put the bar on column 0.
  WindowToGame(v, 239, 0, &x, &y);
  EXPECT_EQ(x, -1);  // the bar just left of the screen is outside it, not column 0
  WindowToGame(v, 240, 0, &x, &y);
  EXPECT_EQ(x, 0);
  WindowToGame(v, 240 + 1440 - 1, 1079, &x, &y);
  EXPECT_EQ(x, 799);
  EXPECT_EQ(y, 599);
  // One past the last window pixel maps to 800 and 600, one beyond the last game column and row.
  WindowToGame(v, 240 + 1440, 1080, &x, &y);
  EXPECT_EQ(x, 800);
  EXPECT_EQ(y, 600);
}

TEST(ViewportMapping, HugeWindowCoordinatesSaturateAtTheSixteenBitRange) {
  GameViewport v = FitGameViewport(800, 600, 400, 300, 400, 300, false);  // 0.5x: window units double
  int x = 0;
  int y = 0;
  // At 0.5x a window coordinate of 1e9 maps to about 2e9 game units, far outside 16 bits, so it
  // clamps to 32767 and -32768.
  WindowToGame(v, 1e9, -1e9, &x, &y);
  EXPECT_EQ(x, 32767);
  EXPECT_EQ(y, -32768);
}

TEST(ViewportMapping, GameToWindowAndBackIsTheSamePixelWhenScaledUp) {
  for (GameViewport v : {FitGameViewport(800, 600, 1920, 1080, 1920, 1080, false),
                         FitGameViewport(800, 600, 1366, 768, 2732, 1536, false),
                         FitGameViewport(800, 600, 1600, 1300, 1600, 1300, true)}) {
    for (int gx = -3; gx < 803; ++gx) {
      // gx runs 3 past each edge. For negative gx the % operator gives negative rows (gx = -3
      // gives -21), so y is tested outside the screen too.
      int gy = (gx * 7) % 600;
      int wx = 0;
      int wy = 0;
      GameToWindow(v, gx, gy, &wx, &wy);
      int back_x = 0;
      int back_y = 0;
      WindowToGame(v, wx, wy, &back_x, &back_y);
      ASSERT_EQ(back_x, gx) << "window " << v.windowWidth << "x" << v.windowHeight;
      ASSERT_EQ(back_y, gy) << "window " << v.windowWidth << "x" << v.windowHeight;
    }
  }
}

TEST(ViewportMapping, AnExplicitViewportFromThePresenterIsUsed) {
  GameViewport v = FitGameViewport(800, 600, 1600, 1200, 1600, 1200, false);
  v.left = 100;
  v.top = 50;
  v.width = 1200;
  v.height = 900;
  int x = 0;
  int y = 0;
  // The overwritten fields are used as they stand: scale 1200/800 = 1.5, so (400-100)/1.5 = 200
  // and (350-50)/1.5 = 200.
  WindowToGame(v, 400, 350, &x, &y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 200);
}

}  // namespace
}  // namespace qvx
