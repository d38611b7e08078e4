// Ruby layout: rubies centred over their base cells, pushed right by the ruby before them and left
// by the end of the line, drawn at the ruby size into the ruby line, and put above the text line.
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

const std::string kBase = "\x88\x9f";  // base text cell
const std::string kKana = "\x82\xa0";  // a ruby character

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class FontRubyTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(InitGraphics(400, 240)); }
  void TearDown() override { ShutdownGraphics(); }

  std::unique_ptr<CMyFont> MakeFont(int rubiColorFix = 0) {
    MyFontSettings settings;
    settings.screenWidth = 400;
    settings.screenHeight = 240;
    settings.rubiFlag = 1;
    settings.rubiColorR = 1;
    settings.rubiColorG = 2;
    settings.rubiColorB = 3;
    settings.rubiColorFix = rubiColorFix;
    return std::make_unique<CMyFont>(settings, nullptr, &rasterizer_);
  }

  // The screen x of every ruby character drawn (text pass only: y 0 and the ruby font's height).
  std::vector<int> RubyPositions() const {
    std::vector<int> xs;
    for (const fonttest::DrawCall& d : rasterizer_.draws) {
      if (d.fontHeight == 18 && d.y == 0) xs.push_back(d.x / 2);
    }
    return xs;
  }

  picturetest::TempGameFolder folder_;
  FakeRasterizer rasterizer_;
  std::string rubyText_ = Repeat(kKana, 8);
};

TEST_F(FontRubyTest, FourCharactersOverTwoCellsAreCentred) {
  auto font = MakeFont();
  font->BeginLine(24);
  EXPECT_EQ(font->GetRubySize(), 9);  // 24 x 40 / 100
  const MyFontRuby rubies[] = {{2, 4, 0, rubyText_}};
  font->RenderLine("r", Repeat(kBase, 4), -1, -1, -1, 0, -1, {}, rubies);
  // Ruby advance 10; centre = 0 + 48 / 2 - 10 x 4 / 2 = 4.
  EXPECT_EQ(RubyPositions(), (std::vector<int>{4, 14, 24, 34}));
}

struct RubyCase {
  const char* name;
  int cells;
  std::vector<MyFontRuby> rubies;
  std::vector<int> positions;
};

TEST_F(FontRubyTest, RubiesArePushedByTheOneBeforeAndByTheLineEnd) {
  const std::string text = Repeat(kKana, 8);
  const std::string shortText = Repeat(kKana, 2);
  const RubyCase cases[] = {
      // Over cell 2 alone the second ruby would start at 48 + 12 - 30 = 30: moved to 34 + 10.
      {"pushed right", 6, {{2, 4, 0, text}, {1, 6, 2, text}}, {4, 14, 24, 34, 44, 54, 64, 74, 84, 94}},
      // Line limit 3 x 24 - 10 = 62: a ruby ending at 70 moves left to end there.
      {"pulled left", 3, {{1, 4, 2, text}}, {32, 42, 52, 62}},
      // Pushed right and limited: start 44, end at the limit 86, spread evenly (step 8).
      {"squeezed", 4, {{2, 4, 0, text}, {1, 6, 2, text}}, {4, 14, 24, 34, 44, 52, 60, 68, 76, 84}},
      // A ruby claiming more characters than its text holds draws what is there.
      {"short text", 4, {{2, 4, 0, shortText}}, {14, 24}},
      // One character over one cell: centre 24 + 12 - 5.
      {"single", 2, {{1, 1, 1, text}}, {31}},
  };
  for (const RubyCase& c : cases) {
    SCOPED_TRACE(c.name);
    rasterizer_.draws.clear();
    auto font = MakeFont();
    font->BeginLine(24);
    font->RenderLine(c.name, Repeat(kBase, c.cells), -1, -1, -1, 0, -1, {}, c.rubies);
    EXPECT_EQ(RubyPositions(), c.positions);
  }
}

TEST_F(FontRubyTest, RubyIsDrawnShadowFirstAndPutAboveTheText) {
  auto font = MakeFont();
  font->BeginLine(24);
  const MyFontRuby rubies[] = {{1, 1, 0, kKana}};
  font->RenderLine("r", kBase, 255, 255, 255, 0, FontColour(0, 0, 0), {}, rubies);
  // The ruby character: full block of 9 x 18 bitmap pixels at x = 2 x 7 (centre 12 - 5).
  const CPicture* ruby = font->GetRubyLinePicture();
  ASSERT_NE(ruby, nullptr);
  EXPECT_EQ(ruby->GetMask()[7], 255);
  EXPECT_EQ(ruby->GetPixels()[7] & 0xFFFFFF, 0x010203u);  // the ruby colour
  std::fill_n(GetScreenBuffer(), 400 * 240, 0u);
  font->PutRuby(100, 50, 0, 0, 24, 24);
  // Ruby size 9: rows 41..49 above the text line at y = 50.
  const uint32_t* screen = GetScreenBuffer();
  EXPECT_EQ(screen[41 * 400 + 107] & 0xFFFFFF, 0x010203u);
  EXPECT_EQ(screen[40 * 400 + 107] & 0xFFFFFF, 0u);
  EXPECT_EQ(screen[50 * 400 + 107] & 0xFFFFFF, 0u);
  // The same from the cache.
  std::fill_n(GetScreenBuffer(), 400 * 240, 0u);
  rasterizer_.draws.clear();
  font->BeginLine(24);
  font->RenderLine("r", kBase, 255, 255, 255, 0, FontColour(0, 0, 0), {}, rubies);
  EXPECT_TRUE(rasterizer_.draws.empty());
  font->SetRubiDeltaY(-3);
  font->PutRuby(100, 50, 0, 0, 24, 24);
  EXPECT_EQ(screen[38 * 400 + 107] & 0xFFFFFF, 0x010203u);
  EXPECT_EQ(screen[47 * 400 + 107] & 0xFFFFFF, 0u);
}

TEST_F(FontRubyTest, RubyTakesTheColourOfItsBaseCellsUnlessFixed) {
  const int32_t colours[] = {FontColour(255, 255, 255), FontColour(255, 255, 255), FontColour(200, 0, 0)};
  const MyFontRuby rubies[] = {{2, 1, 1, kKana}};
  for (int fix : {0, 1}) {
    rasterizer_.draws.clear();
    auto font = MakeFont(fix);
    font->BeginLine(24);
    font->RenderLine("c", Repeat(kBase, 3), -1, -1, -1, 0, -1, colours, rubies);
    uint32_t rubyColour = 0;
    for (const fonttest::DrawCall& d : rasterizer_.draws) {
      if (d.fontHeight == 18) rubyColour = d.colour;
    }
    EXPECT_EQ(rubyColour, fix == 0 ? 0xC80000u : 0x010203u) << "rubiColorFix " << fix;
  }
}

TEST_F(FontRubyTest, RubiesAreIgnoredWithRubyOff) {
  MyFontSettings settings;
  settings.screenWidth = 400;
  settings.screenHeight = 240;
  CMyFont font(settings, nullptr, &rasterizer_);
  font.BeginLine(24);
  const MyFontRuby rubies[] = {{1, 1, 0, kKana}};
  font.RenderLine("r", kBase, -1, -1, -1, 0, -1, {}, rubies);
  EXPECT_EQ(rasterizer_.draws.size(), 1u);
  EXPECT_EQ(font.GetRubyLinePicture(), nullptr);
}

}  // namespace
}  // namespace qvx
