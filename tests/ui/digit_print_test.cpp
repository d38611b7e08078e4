// Numbers drawn with digit glyphs: alignment, leading zeros, digit counts, glyphs beyond 9.
#include "ui/digit_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ui_test_support.h"

namespace qvx {
namespace {

using testing::PaintRect;

// Glyph d is a 4 x 5 patch of colour 0x010101 * (d + 1) * 20; row 1 is twice as bright.
std::unique_ptr<CPicture> DigitPicture() {
  auto p = std::make_unique<CPicture>(40, 10);
  for (int d = 0; d < 10; ++d) {
    PaintRect(*p, d * 4, 0, 4, 5, 0x010101u * static_cast<uint32_t>((d + 1) * 20));
    PaintRect(*p, d * 4, 5, 4, 5, 0x010101u * static_cast<uint32_t>((d + 1) * 20 + 1));
  }
  return p;
}

// "digit@x" for each glyph drawn, in drawing order.
std::vector<std::string> Drawn(const CDigitPrint& print) {
  std::vector<std::string> out;
  for (int i = 0; i < print.GetDrawnCount(); ++i) {
    out.push_back(std::to_string(print.GetDrawn(i).digit) + "@" + std::to_string(print.GetDrawn(i).x));
  }
  return out;
}

TEST(DigitPrint, GlyphsForEachAlignment) {
  struct Case {
    int value, digits;
    bool zeros, left;
    std::vector<std::string> drawn;
  } cases[] = {
      // Right-aligned (the default), step 10 from x = 100.
      {5, 2, false, false, {"5@110"}},  // a blank and a 5
      {5, 2, true, false, {"5@110", "0@100"}},
      {123, 2, false, false, {"3@110", "2@100"}},  // digits beyond the count are not drawn
      {0, 3, false, false, {"0@120"}},
      {7, 3, false, false, {"7@120"}},
      {40, 3, false, false, {"0@120", "4@110"}},
      // Left-aligned: from the first place on, leading zeros skipped.
      {42, 3, false, true, {"4@100", "2@110"}},
      {42, 3, true, true, {"0@100", "4@110", "2@120"}},
      {0, 3, false, true, {"0@100"}},
      {105, 3, false, true, {"1@100", "0@110", "5@120"}},
      // Longer than the count: the first glyph would be 12, which the picture does not hold.
      {1234, 3, false, true, {"3@110", "4@120"}},
      {2147483647,
       10,
       false,
       false,
       {"7@190", "4@180", "6@170", "3@160", "8@150", "4@140", "7@130", "4@120", "1@110", "2@100"}},
      {-3, 3, true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + (c.left ? " left" : " right") + (c.zeros ? " zeros" : ""));
    CDigitPrint print(nullptr, 8, 8, 4, 10);
    print.SetLeadingZeros(c.zeros);
    print.SetLeftAligned(c.left);
    print.Print(100, 0, c.value, c.digits);
    EXPECT_EQ(Drawn(print), c.drawn);
  }
}

TEST(DigitPrint, OwnCountStepsAndRows) {
  ASSERT_TRUE(InitGraphics(64, 32));
  std::fill(GetScreenBuffer(), GetScreenBuffer() + 64 * 32, 0u);
  auto picture = DigitPicture();
  CDigitPrint print(picture.get(), 4, 5, 3, 0, 2);  // step x = glyph width, step y 2
  print.SetTransparent(false);
  print.Print(10, 10, 57, -1, 1);
  ASSERT_EQ(print.GetDrawnCount(), 2);
  EXPECT_EQ(print.GetDrawn(0).x, 18);
  EXPECT_EQ(print.GetDrawn(0).y, 14);
  EXPECT_EQ(print.GetDrawn(1).x, 14);
  EXPECT_EQ(print.GetDrawn(1).y, 12);
  const uint32_t* s = GetScreenBuffer();
  EXPECT_EQ(s[14 * 64 + 18], 0x010101u * (8 * 20 + 1)) << "glyph 7 of row 1";
  EXPECT_EQ(s[12 * 64 + 14], 0x010101u * (6 * 20 + 1)) << "glyph 5 of row 1";
  EXPECT_EQ(s[10 * 64 + 10], 0u) << "no glyph in the first place";
  ShutdownGraphics();
}

TEST(DigitPrint, DigitCountsAreHeldToWhatAnIntHas) {
  CDigitPrint print(nullptr, 4, 4, 0);
  print.Print(0, 0, 9);
  EXPECT_EQ(print.GetDrawnCount(), 1);
  print.SetLeftAligned(true);
  print.SetLeadingZeros(true);
  print.Print(0, 0, 1, 50);
  EXPECT_EQ(print.GetDrawnCount(), CDigitPrint::kMaxDigits);
}

}  // namespace
}  // namespace qvx
