/*
 * Tests the screen's dirty-rectangle list on an 800 by 600 screen. The fixture leaves each test in
 * a frame with no full redraw pending; each case then adds rectangles and reads back what was
 * kept. The cases cover clipping, sizes near the int limits, dropping rectangles inside earlier
 * ones, the 255-entry cap, full coverage of the screen, and InitGraphics' spare rows and size
 * checks.
 */
#include "graphics/screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/graphics_startup.h"

namespace qvx {
namespace {

class DirtyRectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitGraphics(800, 600));
    BeginDirtyFrame();  // consumes the initial full redraw
    BeginDirtyFrame();
    ASSERT_FALSE(IsFullRedraw());
  }
  void TearDown() override { ShutdownGraphics(); }

  // Copies every stored rectangle; a failed read is reported but the loop goes on.
  std::vector<DirtyRect> Rects() {
    std::vector<DirtyRect> rects;
    for (int i = 0; i < GetDirtyRectCount(); ++i) {
      DirtyRect r;
      EXPECT_TRUE(GetDirtyRect(i, &r));
      rects.push_back(r);
    }
    return rects;
  }
};

// Field-by-field equality.
bool Same(const DirtyRect& a, const DirtyRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

TEST_F(DirtyRectTest, ClippingTable) {
  struct Case {
    int x, y, w, h;
    bool stored;
    DirtyRect expected;
  };
  // Edges are worked out without 32-bit overflow: for -2147483600 with width 2147483647 the right
  // edge is 47, so the clipped width is 47; for x 100 with width 2147483647 the right edge clips
  // to 800, giving width 700.
  const Case cases[] = {
      {-10, -10, 20, 20, true, {0, 0, 10, 10}},
      {790, 590, 20, 20, true, {790, 590, 10, 10}},
      {-5, 100, 5, 10, false, {}},  // right edge at 0
      {100, -5, 10, 5, false, {}},  // bottom edge at 0
      {800, 0, 10, 10, false, {}},
      {0, 600, 10, 10, false, {}},
      {10, 10, 0, 5, false, {}},
      {10, 10, -5, 5, false, {}},
      {2147483600, 10, 100, 10, false, {}},  // edges that would overflow 32 bits
      {-2147483600, 0, 2147483647, 10, true, {0, 0, 47, 10}},
      {100, 5, 2147483647, 10, true, {100, 5, 700, 10}},  // 32-bit right edge would wrap negative
      {-100, -100, 2147483647, 2147483647, true, {0, 0, 800, 600}},
  };
  for (const Case& c : cases) {
    // Starting a frame empties the list, so each case is checked alone.
    BeginDirtyFrame();
    AddDirtyRect(c.x, c.y, c.w, c.h);
    ASSERT_EQ(GetDirtyRectCount(), c.stored ? 1 : 0) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    if (c.stored) {
      EXPECT_TRUE(Same(Rects()[0], c.expected)) << c.x << "," << c.y;
    }
  }
}

// A rectangle inside an earlier one is dropped, but a larger one added later does not remove the
// smaller earlier one; an exact duplicate is dropped.
TEST_F(DirtyRectTest, ContainedRectanglesAreDroppedOnlyOneWay) {
  AddDirtyRect(10, 10, 100, 100);
  AddDirtyRect(20, 20, 10, 10);
  EXPECT_EQ(GetDirtyRectCount(), 1);
  BeginDirtyFrame();
  AddDirtyRect(20, 20, 10, 10);
  AddDirtyRect(10, 10, 100, 100);
  EXPECT_EQ(GetDirtyRectCount(), 2);
  AddDirtyRect(10, 10, 100, 100);  // identical
  EXPECT_EQ(GetDirtyRectCount(), 2);
}

TEST_F(DirtyRectTest, TheTwoHundredFiftySixthRectangleForcesAFullPresent) {
  // Positions run x 0 to 762 on rows 0 and 1, so all 255 single pixels are distinct and none lies
  // inside another.
  for (int i = 0; i < 255; ++i) AddDirtyRect(i * 3 % 800, i / 200, 1, 1);
  EXPECT_EQ(GetDirtyRectCount(), 255);
  EXPECT_FALSE(IsFullRedraw());
  // The list holds at most 255 rectangles; the next one is not stored and the frame becomes a full
  // redraw instead.
  AddDirtyRect(700, 500, 2, 2);
  EXPECT_EQ(GetDirtyRectCount(), 255);
  EXPECT_TRUE(IsFullRedraw());
}

// Rectangles that together cover the whole screen switch the frame to a full redraw.
TEST_F(DirtyRectTest, FourQuartersCoverTheScreen) {
  AddDirtyRect(0, 0, 400, 300);
  AddDirtyRect(400, 0, 400, 300);
  AddDirtyRect(0, 300, 400, 300);
  EXPECT_FALSE(IsFullRedraw());
  AddDirtyRect(400, 300, 400, 300);
  EXPECT_TRUE(IsFullRedraw());
}

TEST_F(DirtyRectTest, FullRedrawRequestCoversThisFrameAndTheNext) {
  RequestFullRedraw();
  EXPECT_TRUE(IsFullRedraw());
  BeginDirtyFrame();
  EXPECT_TRUE(IsFullRedraw());
  BeginDirtyFrame();
  EXPECT_FALSE(IsFullRedraw());
}

TEST_F(DirtyRectTest, OutOfRangeIndex) {
  DirtyRect r;
  EXPECT_FALSE(GetDirtyRect(-1, &r));
  EXPECT_TRUE(Same(r, DirtyRect{0, 0, 8, 8}));
  AddDirtyRect(1, 1, 2, 2);
  // With one stored rectangle, index 1 is past the end.
  EXPECT_FALSE(GetDirtyRect(1, &r));
}

TEST(Screen, BufferHasTwoSpareRows) {
  ASSERT_TRUE(InitGraphics(13, 7));
  ASSERT_NE(GetScreenBuffer(), nullptr);
  // The buffer holds width * (height + 2) pixels, so index 13 * 9 - 1 is inside it.
  GetScreenBuffer()[13 * 9 - 1] = 0xFFFFFF;  // last pixel of the spare rows is ours to touch
  // Elements 2 and 3 equal the screen's width and height.
  EXPECT_EQ(GetClipRect()[2], 13);
  EXPECT_EQ(GetClipRect()[3], 7);
  ShutdownGraphics();
  // A zero width and an overly large height are both rejected.
  EXPECT_FALSE(InitGraphics(0, 600));
  EXPECT_FALSE(InitGraphics(800, 100000));
}

}  // namespace
}  // namespace qvx
