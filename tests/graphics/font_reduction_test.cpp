// The 2 x 2 reduction of the font bitmap into the line picture: coverage levels, colour averages,
// and the text pass laid over the shadow pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font_fake_rasterizer_support.h"
#include "graphics/graphics_startup.h"
#include "graphics/my_font.h"
#include "graphics/picture.h"
#include "graphics/screen.h"
#include "picture_support.h"

namespace qvx {
namespace {

using fonttest::FakeRasterizer;

const std::string kA = "\x88\x9f";  // a double-byte character
const std::string kB = "\x88\xa0";

class FontReductionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(InitGraphics(200, 160)); }
  void TearDown() override { ShutdownGraphics(); }

  std::unique_ptr<CMyFont> MakeFont() {
    MyFontSettings settings;
    settings.screenWidth = 200;
    settings.screenHeight = 160;
    return std::make_unique<CMyFont>(settings, nullptr, &rasterizer_);
  }

  static uint8_t MaskAt(const CMyFont& font, int x, int y) {
    const CPicture& line = font.GetLinePicture();
    return line.GetMask()[y * line.GetWidth() + x];
  }
  static uint32_t PixelAt(const CMyFont& font, int x, int y) {
    const CPicture& line = font.GetLinePicture();
    return line.GetPixels()[y * line.GetWidth() + x] & 0xFFFFFF;
  }

  picturetest::TempGameFolder folder_;
  FakeRasterizer rasterizer_;
};

struct CoverageCase {
  std::vector<std::string> block;
  uint8_t mask;
};

TEST_F(FontReductionTest, CoveredSubpixelsGiveFourMaskLevels) {
  const CoverageCase cases[] = {
      {{"XX", "XX"}, 255}, {{"XX", "X."}, 192}, {{"X.", "X."}, 128}, {{".X", ".."}, 64}, {{"..", ".."}, 0},
  };
  for (const CoverageCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << int(c.mask));
    rasterizer_.SetGlyph(kA, {c.block, 0, 0});
    auto font = MakeFont();
    font->BeginLine(4);
    MyFontLineSize size = font->RenderLine("k", kA, 255, 255, 255);
    EXPECT_EQ(size.width, 4);
    EXPECT_EQ(size.height, 4);
    EXPECT_EQ(MaskAt(*font, 0, 0), c.mask);
    if (c.mask != 0) {
      EXPECT_EQ(PixelAt(*font, 0, 0), 0xFFFFFFu);
    }
    // Nothing else of the cell is covered.
    EXPECT_EQ(MaskAt(*font, 1, 0), 0);
    EXPECT_EQ(MaskAt(*font, 0, 1), 0);
  }
}

TEST_F(FontReductionTest, BlockColourIsTheAverageOfItsCoveredSubpixels) {
  // Cell 0 (red) covers the left column of the block at screen (3, 0); cell 1 (blue) reaches one
  // bitmap pixel back into it. Block pixels: (6,0) red, (7,0) blue, (6,1) red, (7,1) per case.
  struct Case {
    std::vector<std::string> blueRows;  // drawn at bitmap x 7
    uint8_t mask;
    uint32_t colour;
  } cases[] = {
      {{"X", "."}, 192, 0xAA0055},  // red, red, blue: (510 / 3, 0, 255 / 3)
      {{"X", "X"}, 255, 0x7F007F},  // two of each: sums / 4
      {{".", "."}, 128, 0xFF0000},  // two reds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << int(c.mask));
    rasterizer_.SetGlyph(kA, {{"X", "X"}, 6, 0});
    rasterizer_.SetGlyph(kB, {c.blueRows, -1, 0});
    auto font = MakeFont();
    font->BeginLine(4);
    const int32_t colours[] = {FontColour(255, 0, 0), FontColour(0, 0, 255)};
    font->RenderLine("k", kA + kB, -1, -1, -1, 0, -1, colours);
    EXPECT_EQ(MaskAt(*font, 3, 0), c.mask);
    EXPECT_EQ(PixelAt(*font, 3, 0), c.colour);
  }
}

TEST_F(FontReductionTest, SingleCoveredSubpixelKeepsItsOwnColour) {
  rasterizer_.SetGlyph(kA, {{"X"}, 3, 1});
  auto font = MakeFont();
  font->BeginLine(4);
  font->RenderLine("k", kA, 10, 20, 30);
  EXPECT_EQ(MaskAt(*font, 1, 0), 64);
  EXPECT_EQ(PixelAt(*font, 1, 0), 0x0A141Eu);
}

TEST_F(FontReductionTest, TextLiesOverAOnePixelShadow) {
  rasterizer_.SetGlyph(kA, {{"XXXX", "XXXX", "XXXX", "XXXX"}, 0, 0});
  auto font = MakeFont();
  font->BeginLine(8);
  font->RenderLine("k", kA, 255, 255, 255, 0, FontColour(0, 0, 0));
  // Text: screen (0..1, 0..1) white. Shadow: one screen pixel right and down, (1..2, 1..2) black,
  // under the text where they meet.
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      EXPECT_EQ(MaskAt(*font, x, y), 255);
      EXPECT_EQ(PixelAt(*font, x, y), 0xFFFFFFu) << x << "," << y;
    }
  }
  for (auto [x, y] : {std::pair{2, 1}, std::pair{1, 2}, std::pair{2, 2}}) {
    EXPECT_EQ(MaskAt(*font, x, y), 255) << x << "," << y;
    EXPECT_EQ(PixelAt(*font, x, y), 0x000000u) << x << "," << y;
  }
  EXPECT_EQ(MaskAt(*font, 3, 3), 0);
  // Shadow first, then text: the recorded draws are at (2, 2) and then (0, 0).
  ASSERT_EQ(rasterizer_.draws.size(), 2u);
  EXPECT_EQ(rasterizer_.draws[0].x, 2);
  EXPECT_EQ(rasterizer_.draws[0].y, 2);
  EXPECT_EQ(rasterizer_.draws[0].colour, 0u);
  EXPECT_EQ(rasterizer_.draws[1].x, 0);
  EXPECT_EQ(rasterizer_.draws[1].colour, 0xFFFFFFu);
}

TEST_F(FontReductionTest, ColourDefaultsFollowRedThenGreen) {
  auto font = MakeFont();
  struct Case {
    int r, g, b;
    uint32_t drawn;
  } cases[] = {{-1, -1, -1, 0xFFFFFF}, {10, -1, -1, 0x0A0A0A}, {10, 20, -1, 0x0A1414}, {10, 20, 30, 0x0A141E}};
  for (const Case& c : cases) {
    rasterizer_.draws.clear();
    font->BeginLine(4);
    font->RenderLine("colour" + std::to_string(c.drawn), kA, c.r, c.g, c.b);
    ASSERT_EQ(rasterizer_.draws.size(), 1u);
    EXPECT_EQ(rasterizer_.draws[0].colour, c.drawn);
  }
}

TEST_F(FontReductionTest, TextInTheBackgroundKeyColourStillShows) {
  // 0x505050 is the bitmap's background; text asked for in it is drawn a step off so it is kept.
  auto font = MakeFont();
  font->BeginLine(4);
  font->RenderLine("k", kA, 0x50, 0x50, 0x50);
  EXPECT_EQ(MaskAt(*font, 0, 0), 255);
  EXPECT_EQ(PixelAt(*font, 0, 0), 0x505051u);
}

TEST_F(FontReductionTest, PutLineDrawsTheLineWithItsMask) {
  auto font = MakeFont();
  rasterizer_.SetGlyph(kA, {{"XX", "XX"}, 0, 0});
  std::fill_n(GetScreenBuffer(), 200 * 160, 0x123456u);
  font->BeginLine(4);
  font->RenderLine("k", kA, 255, 0, 0);
  font->PutLine(10, 20, 0, 0, 4, 4);
  const uint32_t* screen = GetScreenBuffer();
  EXPECT_EQ(screen[20 * 200 + 10] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(screen[20 * 200 + 11] & 0xFFFFFF, 0x123456u);  // mask 0 leaves the screen
  EXPECT_GE(GetDirtyRectCount(), 1);
}

}  // namespace
}  // namespace qvx
