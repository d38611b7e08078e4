#include "graphics/shape_fills.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "graphics/graphics_startup.h"
#include "graphics/screen.h"

namespace qvx {
namespace {

class ShapeFillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitGraphics(64, 48));
    Clear(0);
  }
  void TearDown() override { ShutdownGraphics(); }
  void Clear(uint32_t colour) { std::fill(GetScreenBuffer(), GetScreenBuffer() + 64 * 48, colour); }
  uint32_t At(int x, int y) const { return GetScreenBuffer()[y * 64 + x]; }
  int CountOf(uint32_t colour) const {
    int n = 0;
    for (int i = 0; i < 64 * 48; ++i) n += GetScreenBuffer()[i] == colour;
    return n;
  }
  // Columns painted on a row (a colour other than the background 0).
  std::vector<int> Painted(int y) const {
    std::vector<int> xs;
    for (int x = 0; x < 64; ++x) {
      if (At(x, y) != 0) xs.push_back(x);
    }
    return xs;
  }
};

TEST_F(ShapeFillTest, BoxClipping) {
  BoxFill(-10, -10, 20, 20, 255, 0, 0);
  EXPECT_EQ(CountOf(0xFF0000), 100);
  EXPECT_EQ(At(9, 9), 0xFF0000u);
  EXPECT_EQ(At(10, 9), 0u);
  Clear(0);
  BoxFill(60, 40, INT_MAX, INT_MAX, 0, 255, 0);  // huge sizes are cut at the screen's edge
  EXPECT_EQ(CountOf(0x00FF00), 4 * 8);
  Clear(0);
  BoxFill(INT_MIN, 0, INT_MAX, 10, 1, 1, 1);  // ends left of the screen
  BoxFill(0, 0, 0, 10, 1, 1, 1);
  BoxFill(64, 0, 10, 10, 1, 1, 1);
  EXPECT_EQ(CountOf(0x010101), 0);
}

TEST_F(ShapeFillTest, TranslucentAndAdditiveRules) {
  struct Case {
    int percent;
    uint32_t expected;  // screen 0x404040 under colour 0xC08000
  };
  // D = (C x e + D x (256 - e)) >> 8 with e = percent x 256 / 100; percent clamped to 0..100.
  const Case cases[] = {{0, 0x404040}, {50, 0x806020}, {100, 0xC08000}, {150, 0xC08000}, {-20, 0x404040}};
  for (const Case& c : cases) {
    Clear(0x404040);
    TransBoxFill(0, 0, 1, 1, 0xC0, 0x80, 0x00, c.percent);
    EXPECT_EQ(At(0, 0), c.expected) << c.percent;
  }
  Clear(0x404040);
  AddBoxFill(0, 0, 1, 1, 300, -100, 50, 50);  // +127 (255 capped), -50, +25
  EXPECT_EQ(At(0, 0), 0xBF0E59u);
  Clear(0xF0F0F0);
  AddBoxFill(0, 0, 1, 1, 255, -255, 0, 100);
  EXPECT_EQ(At(0, 0), 0xFF00F0u);  // saturates at 255 and at 0
}

TEST_F(ShapeFillTest, QuarterDiscAtTheOrigin) {
  TransCircleFill(0, 0, 10, 10, 255, 255, 255, 100);
  std::vector<int> row0 = Painted(0);
  ASSERT_FALSE(row0.empty());
  EXPECT_EQ(row0.front(), 0);
  EXPECT_EQ(row0.back(), 10);
  EXPECT_EQ(Painted(11).size(), 0u);
  EXPECT_EQ(Painted(10).size(), 1u);  // the bottom of the disc is one pixel wide
}

TEST_F(ShapeFillTest, RingLeavesItsHole) {
  TransTorusFill(30, 20, 10, 10, 30, 20, 5, 5, 255, 255, 255, 100);
  std::vector<int> centre = Painted(20);
  // Outer span 20..40; inner half-width 5 leaves 25..35 (11 pixels) unpainted.
  ASSERT_EQ(centre.size(), 21u - 11u);
  EXPECT_EQ(centre.front(), 20);
  EXPECT_EQ(centre.back(), 40);
  for (int x = 25; x <= 35; ++x) EXPECT_EQ(At(x, 20), 0u) << x;
  Clear(0);
  TransTorusFill(30, 20, 10, 10, 30, 20, 0, 5, 255, 255, 255, 100);  // a radius below 1 draws nothing
  EXPECT_EQ(CountOf(0xFFFFFF), 0);
}

TEST_F(ShapeFillTest, LinePoints) {
  DrawLine(0, 0, 0, 0, 255, 255, 255);
  EXPECT_EQ(CountOf(0xFFFFFF), 1);
  Clear(0);
  DrawLine(0, 0, 3, 1, 255, 255, 255);
  EXPECT_EQ(CountOf(0xFFFFFF), 4);
  EXPECT_EQ(At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(At(1, 0), 0xFFFFFFu);
  EXPECT_EQ(At(2, 0), 0xFFFFFFu);
  EXPECT_EQ(At(3, 1), 0xFFFFFFu);
}

TEST_F(ShapeFillTest, HugeLinesAreClippedNotWalked) {
  // Billions of points, of which only those on the screen are drawn: the diagonal through the screen.
  DrawLine(-2000000000, -2000000000, 2000000000, 2000000000, 255, 255, 255);
  EXPECT_EQ(CountOf(0xFFFFFF), 48);
  for (int i = 0; i < 48; ++i) EXPECT_EQ(At(i, i), 0xFFFFFFu) << i;
  Clear(0);
  DrawLine(INT_MAX, INT_MIN, INT_MIN, INT_MAX, 1, 2, 3);  // crosses far from the screen's corner
  DrawLine(100, 100, 200, 300, 1, 2, 3);                  // wholly outside
  EXPECT_EQ(CountOf(0x010203), 0);
}

TEST_F(ShapeFillTest, HugeEllipseIsBoundedByTheScreen) {
  AddCircleFill(32, 24, INT_MAX, INT_MAX, 10, 10, 10, 100);
  EXPECT_EQ(CountOf(0x0A0A0A), 64 * 48);
}

TEST_F(ShapeFillTest, HugeRingsAndFarCentresAreClipped) {
  // An inner ellipse far above the screen leaves every row whole.
  AddTorusFill(32, 24, INT_MAX, INT_MAX, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 10, 10, 10, 100);
  EXPECT_EQ(CountOf(0x0A0A0A), 64 * 48);
  Clear(0);
  // An inner ellipse larger than the screen leaves nothing of the ring on it.
  TransTorusFill(32, 24, INT_MAX, INT_MAX, 32, 24, INT_MAX / 2, INT_MAX / 2, 255, 255, 255, 100);
  EXPECT_EQ(CountOf(0xFFFFFF), 0);
  // Centres at the ends of the int range.
  TransCircleFill(INT_MIN, INT_MIN, 5, 5, 255, 255, 255, 100);
  AddCircleFill(INT_MAX, INT_MAX, INT_MAX, 3, 255, 255, 255, 100);
  EXPECT_EQ(CountOf(0xFFFFFF), 0);
  TransCircleFill(INT_MAX, 24, INT_MAX, 2, 255, 255, 255, 100);  // reaches back over the whole width
  EXPECT_EQ(Painted(24).size(), 64u);
}

}  // namespace
}  // namespace qvx
