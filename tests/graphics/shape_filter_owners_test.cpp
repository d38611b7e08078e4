// The shape and filter functions reach the pixels only through their process-wide owners.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/all_geo.h"
#include "graphics/all_graphics.h"
#include "graphics/graphics_startup.h"
#include "graphics/screen.h"
#include "graphics/screen_filters.h"
#include "graphics/shape_fills.h"

namespace qvx {
namespace {

void DrawEveryShapeAndFilter() {
  BoxFill(0, 0, 4, 4, 255, 0, 0);
  TransBoxFill(0, 0, 4, 4, 255, 0, 0, 50);
  AddBoxFill(0, 0, 4, 4, 255, 0, 0, 50);
  TransCircleFill(4, 4, 3, 3, 0, 255, 0, 50);
  AddCircleFill(4, 4, 3, 3, 0, 255, 0, 50);
  TransTorusFill(4, 4, 3, 3, 4, 4, 1, 1, 0, 0, 255, 50);
  AddTorusFill(4, 4, 3, 3, 4, 4, 1, 1, 0, 0, 255, 50);
  DrawLine(0, 0, 7, 7, 255, 255, 255);
  FillScreen(9);
  FadeScreen(50, 200);
  MultiScreen(50);
  AddSubScreen(10);
  GreyScreen();
  NegaScreen();
}

TEST(ShapeFilterOwnersTest, OwnersLiveFromInitToShutdown) {
  EXPECT_EQ(GetAllGeo(), nullptr);
  EXPECT_EQ(GetAllGraphics(), nullptr);
  DrawEveryShapeAndFilter();  // nothing exists yet: nothing happens, nothing crashes

  ASSERT_TRUE(InitGraphics(8, 8));
  ASSERT_NE(GetAllGeo(), nullptr);
  ASSERT_NE(GetAllGraphics(), nullptr);
  EXPECT_NE(GetAllGeo()->boxFill, nullptr);
  EXPECT_NE(GetAllGeo()->addBoxFill, nullptr);
  EXPECT_NE(GetAllGraphics()->nega, nullptr);

  // With the owners gone but the screen still there, every function leaves the screen alone.
  uint32_t* screen = GetScreenBuffer();
  std::fill(screen, screen + 64, 0x123456u);
  DestroyAllGeo();
  DestroyAllGraphics();
  DrawEveryShapeAndFilter();
  EXPECT_TRUE(std::all_of(screen, screen + 64, [](uint32_t p) { return p == 0x123456u; }));

  // Back again, the same calls draw.
  CreateAllGeo();
  CreateAllGraphics();
  BoxFill(0, 0, 1, 1, 255, 0, 0);
  EXPECT_EQ(screen[0], 0xFF0000u);
  FillScreen(0, 0, 255);
  EXPECT_EQ(screen[63], 0x0000FFu);

  ShutdownGraphics();
  EXPECT_EQ(GetAllGeo(), nullptr);
  EXPECT_EQ(GetAllGraphics(), nullptr);
  DrawEveryShapeAndFilter();
}

}  // namespace
}  // namespace qvx
