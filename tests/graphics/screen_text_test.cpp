// The plain text output: its width rule, the face it asks for, and drawing on the screen buffer
// clipped to the screen with the text's box marked changed.
#include "graphics/screen_text.h"

#include <gtest/gtest.h>

#include <string>

#include "font_fake_rasterizer_support.h"
#include "graphics/graphics_startup.h"
#include "graphics/screen.h"
#include "platform/text_codec.h"

namespace qvx {
namespace {

TEST(ScreenTextWriter, WidthCountsWholeCharacters) {
  struct Case {
    std::string text;
    int width;
  };
  const Case cases[] = {
      {"", 0},           {"abc", 24}, {Cp932FromUtf8Literal("あ"), 16}, {"a" + Cp932FromUtf8Literal("あい") + "b", 48},
      {"\x82", 0},        // a lead byte without its second byte draws nothing
      {"ab\x82", 16},     // nor at the end of a text
      {"\x82\x20z", 24},  // a lead byte takes the next byte, whatever it is
  };
  for (const Case& c : cases) EXPECT_EQ(ScreenTextWriter::TextWidth(c.text), c.width) << c.text;
}

TEST(ScreenTextWriter, AsksForTheGothicFaceAndTakesAStandIn) {
  fonttest::FakeRasterizer rasterizer;
  ScreenTextWriter writer(&rasterizer);
  ASSERT_EQ(rasterizer.requests.size(), 1u);
  EXPECT_EQ(rasterizer.requests[0].face, Cp932FromUtf8Literal("ＭＳ ゴシック"));
  EXPECT_EQ(rasterizer.requests[0].height, ScreenTextWriter::kHeight);
  EXPECT_EQ(rasterizer.requests[0].width, ScreenTextWriter::kHalfWidth);
  EXPECT_TRUE(rasterizer.requests[0].allowSubstitute);
  EXPECT_TRUE(writer.HasFont());
}

TEST(ScreenTextWriter, DrawsClippedToTheScreenAndMarksItsBox) {
  ASSERT_TRUE(InitGraphics(64, 48));
  fonttest::FakeRasterizer rasterizer;  // draws each character as a full cell
  ScreenTextWriter writer(&rasterizer);
  std::fill(GetScreenBuffer(), GetScreenBuffer() + 64 * 48, 0u);
  BeginDirtyFrame();
  writer.DrawOnScreen(60, 40, "a", 0xFF0000);  // reaches past the right and bottom edges
  const uint32_t* screen = GetScreenBuffer();
  EXPECT_EQ(screen[40 * 64 + 60], 0xFF0000u);
  EXPECT_EQ(screen[47 * 64 + 63], 0xFF0000u);
  EXPECT_EQ(screen[39 * 64 + 60], 0u);
  EXPECT_EQ(screen[40 * 64 + 59], 0u);
  ASSERT_GE(GetDirtyRectCount(), 1);
  DirtyRect rect;
  ASSERT_TRUE(GetDirtyRect(0, &rect));
  EXPECT_LE(rect.x, 60);
  EXPECT_LE(rect.y, 40);
  EXPECT_EQ(rect.x + rect.w, 64);
  EXPECT_EQ(rect.y + rect.h, 48);
  ShutdownGraphics();
}

}  // namespace
}  // namespace qvx
