// The real glyph rasteriser (FreeType with faces through fontconfig): Windows face names find a
// Japanese face, a kanji comes out solid and of a sensible size, and drawing stays in the bitmap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/graphics_startup.h"
#include "graphics/my_font.h"
#include "graphics/picture.h"
#include "graphics/screen.h"
#include "picture_support.h"
#include "platform/glyph_rasterizer.h"
#include "platform/text_codec.h"

namespace qvx {
namespace {

class FreeTypeRasterizerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rasterizer_ = CreateGlyphRasterizer();
    gothic_ = rasterizer_->CreateFont(Cp932FromUtf8Literal("ＭＳ ゴシック"), 48, 24, true, false);
    if (!gothic_) GTEST_SKIP() << "no Japanese font installed";
  }

  std::unique_ptr<GlyphRasterizer> rasterizer_;
  std::unique_ptr<GlyphFont> gothic_;
};

int CountColour(const std::vector<uint32_t>& pixels, uint32_t colour) {
  int n = 0;
  for (uint32_t p : pixels) n += p == colour;
  return n;
}

TEST_F(FreeTypeRasterizerTest, KanjiCoversASensibleShareOfItsCell) {
  std::vector<uint32_t> bitmap(96 * 64, 0x505050);
  GlyphTarget target{bitmap.data(), 96, 64, 96};
  gothic_->Draw(Cp932FromUtf8Literal("漢"), target, 0, 0, 0xFFFFFF);
  const int covered = CountColour(bitmap, 0xFFFFFF);
  // A bold kanji in a 48 x 48 cell: far more than a stroke, far less than the whole cell.
  EXPECT_GT(covered, 48 * 48 / 8);
  EXPECT_LT(covered, 48 * 48 * 3 / 4);
  // Only the drawing colour and the untouched background: no anti-aliased shades.
  EXPECT_EQ(covered + CountColour(bitmap, 0x505050), 96 * 64);
  // Nothing beyond the first 48 columns of the cell.
  for (int y = 0; y < 64; ++y) {
    for (int x = 50; x < 96; ++x) ASSERT_EQ(bitmap[y * 96 + x], 0x505050u) << x << "," << y;
  }
}

TEST_F(FreeTypeRasterizerTest, AGlyphDrawnAgainElsewhereIsTheSameShape) {
  // The second drawing comes from the glyph kept after the first: shifted, pixel for pixel the same.
  const std::string kanji = Cp932FromUtf8Literal("漢");
  std::vector<uint32_t> first(96 * 64, 0), second(96 * 64, 0);
  gothic_->Draw(kanji, GlyphTarget{first.data(), 96, 64, 96}, 0, 0, 7);
  gothic_->Draw(kanji, GlyphTarget{second.data(), 96, 64, 96}, 40, 9, 7);
  int covered = 0;
  for (int y = 0; y < 55; ++y) {
    for (int x = 0; x < 56; ++x) {
      ASSERT_EQ(first[y * 96 + x], second[(y + 9) * 96 + x + 40]) << x << "," << y;
      covered += first[y * 96 + x] == 7;
    }
  }
  EXPECT_GT(covered, 0);
}

TEST_F(FreeTypeRasterizerTest, SingleByteCharactersAreHalfWidth) {
  std::vector<uint32_t> bitmap(96 * 64, 0);
  GlyphTarget target{bitmap.data(), 96, 64, 96};
  gothic_->Draw("AB", target, 0, 0, 0xFF);
  int rightmost = -1;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 96; ++x) {
      if (bitmap[y * 96 + x] != 0) rightmost = std::max(rightmost, x);
    }
  }
  EXPECT_GT(rightmost, 24);  // the B is drawn after the A's 24 columns
  EXPECT_LT(rightmost, 48);
}

TEST_F(FreeTypeRasterizerTest, DrawingIsClippedAndLoneLeadBytesDrawNothing) {
  std::vector<uint32_t> bitmap(20 * 20 + 16, 0);  // 16 guard pixels after the bitmap
  GlyphTarget target{bitmap.data(), 20, 20, 20};
  const std::string kanji = Cp932FromUtf8Literal("漢");
  for (auto [x, y] : {std::pair{-30, -30}, std::pair{10, 10}, std::pair{-10, 5}, std::pair{15, -20}}) {
    gothic_->Draw(kanji, target, x, y, 0xFFFFFF);
  }
  for (int i = 400; i < 416; ++i) EXPECT_EQ(bitmap[i], 0u);
  std::vector<uint32_t> clean(96 * 64, 0);
  GlyphTarget cleanTarget{clean.data(), 96, 64, 96};
  gothic_->Draw("\x88", cleanTarget, 0, 0, 0xFFFFFF);
  EXPECT_EQ(CountColour(clean, 0xFFFFFF), 0);
}

TEST_F(FreeTypeRasterizerTest, UnknownFaceIsRefusedUnlessSubstitutionIsAllowed) {
  EXPECT_EQ(rasterizer_->CreateFont("No Such Face 12345", 48, 24, true, false), nullptr);
  EXPECT_NE(rasterizer_->CreateFont("No Such Face 12345", 48, 24, true, true), nullptr);
  EXPECT_NE(rasterizer_->CreateFont(Cp932FromUtf8Literal("ＭＳ 明朝"), 20, 10, true, false), nullptr);
}

TEST_F(FreeTypeRasterizerTest, MyFontRendersCrispJapaneseText) {
  ASSERT_TRUE(InitGraphics(320, 240));
  {
    picturetest::TempGameFolder folder;
    MyFontSettings settings;
    settings.screenWidth = 320;
    settings.screenHeight = 240;
    CMyFont font(settings);
    font.BeginLine(24);
    MyFontLineSize size = font.RenderLine("t", Cp932FromUtf8Literal("日本語"), 255, 255, 255, 0, FontColour(0, 0, 0));
    EXPECT_EQ(size.width, 72);
    int solid = 0, edge = 0;
    const CPicture& line = font.GetLinePicture();
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 72; ++x) {
        const uint8_t m = line.GetMask()[y * line.GetWidth() + x];
        solid += m == 255;
        edge += m == 64 || m == 128 || m == 192;
      }
    }
    EXPECT_GT(solid, 3 * 24 * 24 / 6);
    EXPECT_GT(edge, 0);
  }
  ShutdownGraphics();
}

}  // namespace
}  // namespace qvx
