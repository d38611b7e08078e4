/*
 * Checks each screen filter on a 13 by 7 screen: every visible pixel is filled with one colour,
 * the filter runs, and the first and last pixels must hold the expected colour while a marker in
 * the first spare pixel past the screen must survive. A second test checks that a filter requests
 * a full redraw of the current frame only.
 */
#include "graphics/screen_filters.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/graphics_startup.h"
#include "graphics/screen.h"

namespace qvx {
namespace {

class ScreenFilterTest : public ::testing::Test {
 protected:
  // 13 x 7: width x height is not a multiple of 8; every pixel must still be processed.
  void SetUp() override { ASSERT_TRUE(InitGraphics(13, 7)); }
  void TearDown() override { ShutdownGraphics(); }
  // Fills only the visible pixels; the spare rows keep whatever they held.
  void Fill(uint32_t colour) { std::fill(GetScreenBuffer(), GetScreenBuffer() + 13 * 7, colour); }
  uint32_t First() const { return GetScreenBuffer()[0]; }
  uint32_t Last() const { return GetScreenBuffer()[13 * 7 - 1]; }
  // Index 13 * 7 is one past the last visible pixel.
  uint32_t Spare() const { return GetScreenBuffer()[13 * 7]; }  // first pixel of the spare rows
};

TEST_F(ScreenFilterTest, FilterTable) {
  struct Case {
    const char* name;
    uint32_t before;
    void (*apply)();
    uint32_t after;
  };
  // In "fade 100 loses one", 0x80 becomes 0x7F and the low channel 0x01 drops to 0.
  const Case cases[] = {
      {"fill white", 0x123456, [] { FillScreen(255); }, 0xFFFFFF},
      {"fill rgb", 0x123456, [] { FillScreen(1, 2, 3); }, 0x010203},
      {"fade to black", 0x808080, [] { FadeScreen(0, 0); }, 0x000000},
      {"fade 100 loses one", 0x808001, [] { FadeScreen(100, 0); }, 0x7F7F00},
      {"fade half to white", 0x000000, [] { FadeScreen(50, 255); }, 0x7F7F7F},
      {"multi", 0xFF8040, [] { MultiScreen(50); }, 0x7F4020},
      {"multi over 100", 0xFF8040, [] { MultiScreen(150, 0, -1); }, 0xFF0000},
      {"add", 0x10F0F0, [] { AddSubScreen(32, -9999, 0); }, 0x30FFF0},
      {"subtract capped", 0xFFFFFF, [] { AddSubScreen(-300); }, 0x000000},
      {"grey", 0xFF0000, [] { GreyScreen(); }, 0x4B4B4B},  // 76 x 255 >> 8
      {"negative", 0x00FF10, [] { NegaScreen(); }, 0xFF00EF},
  };
  for (const Case& c : cases) {
    Fill(c.before);
    // The marker is rewritten for each case so one case cannot hide another's overwrite.
    GetScreenBuffer()[13 * 7] = 0xABCDEF;
    c.apply();
    EXPECT_EQ(First(), c.after) << c.name;
    EXPECT_EQ(Last(), c.after) << c.name;
    EXPECT_EQ(Spare(), 0xABCDEFu) << c.name << ": the spare rows stay untouched";
  }
}

TEST_F(ScreenFilterTest, FiltersAskForAFullPresent) {
  // The screen starts with a full redraw that covers two frames, so two frame starts are needed
  // before the filter's own request can be seen.
  BeginDirtyFrame();
  BeginDirtyFrame();
  ASSERT_FALSE(IsFullRedraw());
  NegaScreen();
  EXPECT_TRUE(IsFullRedraw());
  EXPECT_FALSE(IsFullRedrawPending());  // the next frame is presented by its own changes
}

}  // namespace
}  // namespace qvx
