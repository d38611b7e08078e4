// Putting rendered lines on the screen: whole, cut to a column range, faded at both ends, and
// with arguments far outside the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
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

const std::string kKanji = "\x88\x9f";

class FontPutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitGraphics(kWidth, kHeight));
    MyFontSettings settings;
    settings.screenWidth = kWidth;
    settings.screenHeight = kHeight;
    font_ = std::make_unique<CMyFont>(settings, nullptr, &rasterizer_);
    std::fill_n(GetScreenBuffer(), kWidth * kHeight, 0u);
  }
  void TearDown() override {
    font_.reset();
    ShutdownGraphics();
  }
  // Red channel of the screen along row y.
  std::vector<int> RedRow(int y) const {
    std::vector<int> red;
    for (int x = 0; x < kWidth; ++x) red.push_back(static_cast<int>(GetScreenBuffer()[y * kWidth + x] >> 16 & 0xFF));
    return red;
  }

  static constexpr int kWidth = 200;
  static constexpr int kHeight = 100;
  picturetest::TempGameFolder folder_;
  FakeRasterizer rasterizer_;
  std::unique_ptr<CMyFont> font_;
};

TEST_F(FontPutTest, FadedLineRisesFallsAndIsWholeBetween) {
  // Five full red cells of 16: an 80-column line. Fade from 0 to 80 over 16 columns: 8 strips of 2.
  font_->BeginLine(16);
  font_->RenderLine("fade", kKanji + kKanji + kKanji + kKanji + kKanji, 255, 0, 0);
  font_->PutLine(10, 20, 0, 0, 80, 16, 0, 80, 16);
  const std::vector<int> red = RedRow(20);
  for (int k = 1; k < 8; ++k) {
    EXPECT_LT(red[10 + 2 * (k - 1)], red[10 + 2 * k]) << "rising strip " << k;
    EXPECT_EQ(red[10 + 2 * (k - 1)], red[10 + 2 * (k - 1) + 1]) << "one opacity a strip";
    EXPECT_GT(red[10 + 64 + 2 * (k - 1)], red[10 + 64 + 2 * k]) << "falling strip " << k;
  }
  EXPECT_GT(red[10], 0);
  EXPECT_LT(red[10 + 14], 255);
  for (int x = 10 + 16; x < 10 + 64; ++x) ASSERT_EQ(red[x], 255) << x;
  EXPECT_EQ(red[9], 0);
  EXPECT_EQ(red[90], 0);
  // The rising and falling strips mirror each other.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(red[10 + i], red[10 + 79 - i]) << i;
}

TEST_F(FontPutTest, OnlyTheColumnsBetweenFadeStartAndEndAreDrawn) {
  font_->BeginLine(16);
  font_->RenderLine("part", kKanji + kKanji + kKanji + kKanji, 255, 0, 0);
  font_->PutLine(0, 0, 0, 0, 64, 16, 16, 48, 0);
  const std::vector<int> red = RedRow(0);
  for (int x = 0; x < 64; ++x) EXPECT_EQ(red[x], (x >= 16 && x < 48) ? 255 : 0) << x;
}

TEST_F(FontPutTest, ColumnRangeAndClipping) {
  font_->BeginLine(16);
  font_->RenderLine("clip", kKanji + kKanji, 255, 0, 0);
  // From column 8, 100 wide: only the 24 columns the line has are drawn, at x = 50.
  font_->PutLine(50, 0, 8, 0, 100, 16);
  const std::vector<int> red = RedRow(0);
  for (int x = 40; x < 100; ++x) EXPECT_EQ(red[x], (x >= 50 && x < 74) ? 255 : 0) << x;
  // Off the screen and absurd values: nothing drawn, nothing broken.
  std::fill_n(GetScreenBuffer(), kWidth * kHeight, 0u);
  font_->PutLine(-1000, 0, 0, 0, 32, 16);
  font_->PutLine(0, 0, INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  font_->PutLine(INT_MAX, INT_MAX, 0, 0, INT_MAX, INT_MAX);
  font_->PutRuby(0, 0, INT_MIN, 0, INT_MAX, 5);
  EXPECT_EQ(*std::max_element(GetScreenBuffer(), GetScreenBuffer() + kWidth * kHeight), 0u);
  // Absurd fade values on a line that is on the screen: drawn somehow, but only inside the line.
  font_->PutLine(0, 0, 0, 0, 32, 16, INT_MIN, INT_MAX, INT_MAX);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (x >= 32 || y >= 16) {
        ASSERT_EQ(GetScreenBuffer()[y * kWidth + x], 0u) << x << "," << y;
      }
    }
  }
}

TEST_F(FontPutTest, ExtremeSpacingStaysInRange) {
  for (int spacing : {INT_MAX, INT_MIN, -16, -17, 1000}) {
    font_->BeginLine(16);
    MyFontLineSize size =
        font_->RenderLine("s" + std::to_string(spacing), kKanji + kKanji + kKanji, 255, 0, 0, spacing);
    EXPECT_GE(size.width, 0) << spacing;
    EXPECT_LE(size.width, kWidth) << spacing;
  }
}

}  // namespace
}  // namespace qvx
