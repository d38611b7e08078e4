// The frame-rate and load overlays: the rate over a second (also across midnight), its ceiling, the
// glyphs of the load meter, and the keys that place them.
#include "ui/debug_overlays.h"

#include <gtest/gtest.h>

#include "ui_test_support.h"

namespace qvx {
namespace {

using testing::ListFromText;

class OverlayTest : public testing::ScreenTest {
 protected:
  void SetUp() override { InitScreen(64, 64); }
};

// Counts are times of day in milliseconds that wrap at kMsPerDay. Starting 400 ms before midnight,
// twenty 50 ms steps end 600 ms after it, 1000 ms in all, so the rate is 20.
TEST_F(OverlayTest, RateOverASecondAcrossMidnight) {
  CFrameRateDisplay fps(nullptr, 600);
  int now = kMsPerDay - 400;
  fps.Count(now);  // starts the count
  for (int frame = 1; frame <= 20; ++frame) {
    now = (now + 50) % kMsPerDay;
    fps.Count(now);
  }
  EXPECT_EQ(fps.GetRate(), 20) << "20 frames in 1000 ms, midnight in between";
  // Ten more frames 100 ms apart fill the next second, and the rate is taken anew from them.
  for (int frame = 1; frame <= 10; ++frame) fps.Count(now + frame * 100);
  EXPECT_EQ(fps.GetRate(), 10);
}

// Five thousand counts inside one second would give a rate of 5000; the count at 2000 closes the
// second, and the rate is held at 999.
TEST_F(OverlayTest, RateStopsAt999) {
  CFrameRateDisplay fps(nullptr, 600);
  fps.Count(1000);
  for (int i = 0; i < 5000; ++i) fps.Count(1000 + i / 5);
  fps.Count(2000);
  EXPECT_EQ(fps.GetRate(), 999);
}

// With no list the font is nekofont at x 0 and 600 - 32. The misspelt keys fpsFuntSizeY and
// FpsPrintX are the ones read.
TEST_F(OverlayTest, PlacedByTheGamesKeys) {
  CFrameRateDisplay defaults(nullptr, 600);
  EXPECT_EQ(defaults.GetFont().printX, 0);
  EXPECT_EQ(defaults.GetFont().printY, 600 - 32);
  EXPECT_EQ(defaults.GetFont().fileName, "nekofont");
  auto list = ListFromText("fpsFontSizeX 8\nfpsFuntSizeY 10\nFpsPrintX 5\nfpsFileName digits\n");
  CFrameRateDisplay fps(list.get(), 600);
  EXPECT_EQ(fps.GetFont().sizeX, 8);
  EXPECT_EQ(fps.GetFont().sizeY, 10);
  EXPECT_EQ(fps.GetFont().printX, 5);
  EXPECT_EQ(fps.GetFont().printY, 580);
  EXPECT_EQ(fps.GetFont().fileName, "digits");
}

// Glyphs 1 and 2 are 16 plus the tens and the units of the load, held to 1 to 99. So 150 gives 9
// and 9, -4 gives 0 and 1, and 42 gives 4 and 2.
TEST_F(OverlayTest, BlinkGlyphAndTwoDigits) {
  CLoadDisplay load(nullptr, 64);
  RequestFullRedraw();
  BeginDirtyFrame();
  load.Draw(150);
  EXPECT_EQ(load.GetGlyph(0), 11) << "full-redraw frame";
  EXPECT_EQ(load.GetGlyph(1), 16 + 9);
  EXPECT_EQ(load.GetGlyph(2), 16 + 9);
  for (int frame = 1; frame < 20; ++frame) {
    BeginDirtyFrame();
    load.Draw(-4);
    EXPECT_EQ(load.GetGlyph(0), frame < 10 ? 13 : 0) << frame;
    EXPECT_EQ(load.GetGlyph(1), 16);
    EXPECT_EQ(load.GetGlyph(2), 17) << "clamped to 1";
  }
  // After nine frames of 13 and ten of 0, glyph 0 shows 13 again.
  BeginDirtyFrame();
  load.Draw(42);
  EXPECT_EQ(load.GetGlyph(0), 13) << "the blink starts over";
  EXPECT_EQ(load.GetGlyph(1), 20);
  EXPECT_EQ(load.GetGlyph(2), 18);
}

}  // namespace
}  // namespace qvx
