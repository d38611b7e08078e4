// Line layout of CMyFont: cell advance in both modes, sizes, faces, pictograms from the picture
// fonts, user-font cells, and lines that would run past the bitmap's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "font_fake_rasterizer_support.h"
#include "graphics/dwq_format.h"
#include "graphics/graphics_startup.h"
#include "graphics/my_font.h"
#include "graphics/picture.h"
#include "graphics/screen.h"
#include "graphics/user_font.h"
#include "picture_support.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"

namespace qvx {
namespace {

using fonttest::FakeRasterizer;

const std::string kKanji = "\x88\x9f";

class FontLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(InitGraphics(kWidth, kHeight)); }
  void TearDown() override { ShutdownGraphics(); }

  std::unique_ptr<CMyFont> MakeFont(MyFontSettings settings = {}, const char* face = nullptr) {
    settings.screenWidth = kWidth;
    settings.screenHeight = kHeight;
    return std::make_unique<CMyFont>(settings, face, &rasterizer_);
  }

  // A pictogram sheet "sys\spfont24" (or another name) whose cell c holds what paint(c, x, y) says.
  template <typename Paint>
  void WriteSheet(const std::string& name, int cells, Paint paint) {
    dwq::Picture32 sheet;
    sheet.width = 50 * cells;
    sheet.height = 48;
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, 0);
    for (int c = 0; c < cells; ++c) {
      for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 50; ++x) sheet.pixels[y * sheet.width + 50 * c + x] = paint(c, x, y) ? 0xFFFFFF : 0;
      }
    }
    folder_.Write("dwq/" + name + ".dwq", dwq::WritePlain24(sheet, {}));
  }

  static int CoveredPixels(const CMyFont& font, int w, int h) {
    const CPicture& line = font.GetLinePicture();
    int covered = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) covered += line.GetMask()[y * line.GetWidth() + x] != 0;
    }
    return covered;
  }
  static uint8_t MaskAt(const CMyFont& font, int x, int y) {
    const CPicture& line = font.GetLinePicture();
    return line.GetMask()[y * line.GetWidth() + x];
  }

  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;
  picturetest::TempGameFolder folder_;
  FakeRasterizer rasterizer_;
};

TEST_F(FontLayoutTest, OneByteLineOfTenCharactersAtSize24Is120Wide) {
  MyFontSettings settings;
  settings.codeByte = 1;
  auto font = MakeFont(settings);
  font->BeginLine(24);
  MyFontLineSize size = font->RenderLine("abc", "ABCDEFGHIJ");
  EXPECT_EQ(size.width, 120);
  EXPECT_EQ(size.height, 24);
  ASSERT_EQ(rasterizer_.draws.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(rasterizer_.draws[i].x, 24 * i);  // bitmap x = 2 x advance x i
    EXPECT_EQ(rasterizer_.draws[i].bytes, std::string(1, static_cast<char>('A' + i)));
  }
}

TEST_F(FontLayoutTest, TwoByteAdvanceIsSizePlusSpacing) {
  auto font = MakeFont();
  struct Case {
    int size, spacing, cells, width;
  } cases[] = {{24, 0, 3, 72}, {24, 2, 3, 78}, {10, -2, 4, 32}, {24, 0, 20, kWidth}};
  for (const Case& c : cases) {
    std::string cells;
    for (int i = 0; i < c.cells; ++i) cells += kKanji;
    font->BeginLine(c.size);
    MyFontLineSize size =
        font->RenderLine("k" + std::to_string(c.size) + "/" + std::to_string(c.spacing) + "/" + std::to_string(c.cells),
                         cells, -1, -1, -1, c.spacing);
    EXPECT_EQ(size.width, c.width) << c.size << " " << c.spacing << " " << c.cells;
  }
}

TEST_F(FontLayoutTest, SizesAreClampedAndASecondBeginLineIsIgnored) {
  auto font = MakeFont();
  font->BeginLine(0);
  EXPECT_EQ(font->GetSize(), 1);
  font->BeginLine(30);  // ignored: the line is not finished
  EXPECT_EQ(font->GetSize(), 1);
  font->EndLine();
  font->BeginLine(100);
  EXPECT_EQ(font->GetSize(), 64);
  font->RenderLine("k", kKanji);
  font->BeginLine(30);
  EXPECT_EQ(font->GetSize(), 30);
  EXPECT_EQ(font->GetRubySize(), 12);
}

TEST_F(FontLayoutTest, InitialSizesAreMadeBoldAtDoubleHeight) {
  auto font = MakeFont();
  std::vector<int> heights;
  for (const fonttest::FontRequest& r : rasterizer_.requests) {
    EXPECT_TRUE(r.bold);
    EXPECT_EQ(r.height, 2 * r.width);
    heights.push_back(r.width);
  }
  EXPECT_EQ(heights, (std::vector<int>{10, 14, 16, 18, 20, 22, 24}));
  font->BeginLine(33);  // made on first use
  EXPECT_EQ(rasterizer_.requests.back().width, 33);
}

TEST_F(FontLayoutTest, FaceChoiceAndFallBack) {
  const std::string gothic = Cp932FromUtf8Literal("ＭＳ ゴシック");
  const std::string mincho = Cp932FromUtf8Literal("ＭＳ 明朝");
  struct Case {
    int codeByte;
    bool mincho;
    std::string defaultFont, configFace;
    const char* face;
    std::string chosen, fallback;
  } cases[] = {
      {2, false, "", "", nullptr, gothic, gothic},
      {2, true, "", "", nullptr, mincho, mincho},
      {1, false, "", "", nullptr, "Consolas", "Consolas"},
      {1, true, "", "", nullptr, "Courier New", "Courier New"},
      {2, false, "Noto?Sans?CJK", "", nullptr, "Noto Sans CJK", gothic},
      // '?' inside a double-byte character (0x83 0x3F) stays.
      {2, false, "\x83?x?", "", nullptr, "\x83?x ", gothic},
      {2, false, "Noto?Sans", "Player Face", nullptr, "Player Face", gothic},
      {2, false, "Noto?Sans", "Player Face", "Caller Face", "Caller Face", gothic},
  };
  for (const Case& c : cases) {
    MyFontSettings settings;
    settings.codeByte = c.codeByte;
    settings.minchoStyle = c.mincho;
    settings.defaultFont = c.defaultFont;
    settings.configFace = c.configFace;
    auto font = MakeFont(settings, c.face);
    EXPECT_EQ(font->GetFaceName(), c.chosen);
    EXPECT_EQ(font->GetFallbackFaceName(), c.fallback);
  }
}

TEST_F(FontLayoutTest, FaceThatCannotBeMadeFallsBackPerSize) {
  rasterizer_.RefuseFace("Missing Face");
  auto font = MakeFont({}, "Missing Face");
  ASSERT_GE(rasterizer_.requests.size(), 2u);
  EXPECT_EQ(rasterizer_.requests[0].face, "Missing Face");
  EXPECT_FALSE(rasterizer_.requests[0].allowSubstitute);
  EXPECT_EQ(rasterizer_.requests[1].face, Cp932FromUtf8Literal("ＭＳ ゴシック"));
  EXPECT_TRUE(rasterizer_.requests[1].allowSubstitute);
  font->BeginLine(24);
  font->RenderLine("k", kKanji);
  EXPECT_EQ(rasterizer_.draws.size(), 1u);  // drawn with the fall-back face
}

TEST_F(FontLayoutTest, Pictogram5AtSize24IsCopiedFromX200) {
  // Each cell marks one pixel at a place of its own: cell c at (c + 1, 2 c + 1).
  WriteSheet("sys/spfont24", 20, [](int c, int x, int y) { return x == c + 1 && y == 2 * c + 1; });
  auto font = MakeFont();
  font->BeginLine(24);
  font->RenderLine("p5", std::string("\x80\x05", 2), 255, 0, 0);
  // Cell 4 (pictogram 5, sheet x 200..249) marks bitmap (5, 9): screen (2, 4), one sub-pixel.
  EXPECT_EQ(MaskAt(*font, 2, 4), 64);
  EXPECT_EQ(font->GetLinePicture().GetPixels()[4 * kWidth + 2] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(CoveredPixels(*font, 24, 24), 1);
  EXPECT_TRUE(rasterizer_.draws.empty());  // pictograms do not go through the system font
}

TEST_F(FontLayoutTest, PictogramIsSampledNearestNeighbourAtOtherSizes) {
  // Pictogram 1 covers the left half of its cell.
  WriteSheet("sys/spfont24", 1, [](int, int x, int) { return x < 25; });
  auto font = MakeFont();
  font->BeginLine(12);
  font->RenderLine("p1", std::string("\x80\x01", 2));
  // The cell is 26 x 24 bitmap pixels: columns 0..12 are sampled from sheet columns 0..24.
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      const uint8_t expected = x < 6 ? 255 : (x == 6 ? 128 : 0);
      ASSERT_EQ(MaskAt(*font, x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(FontLayoutTest, PictogramsBeyondTheirSheetsAreEmpty) {
  // A sheet of 5 cells only, every cell full; no user picture font.
  WriteSheet("sys/spfont24", 5, [](int, int, int) { return true; });
  auto font = MakeFont();
  for (int number : {0, 6, 20, 21, 50, 51, 255}) {
    font->BeginLine(24);
    std::string cell = {'\x80', static_cast<char>(number)};
    font->RenderLine("p" + std::to_string(number), cell);
    EXPECT_EQ(CoveredPixels(*font, 24, 24), 0) << number;
  }
  font->BeginLine(24);
  font->RenderLine("p5", std::string("\x80\x05", 2));
  EXPECT_EQ(CoveredPixels(*font, 24, 24), 24 * 24);
}

TEST_F(FontLayoutTest, UserPictureFontHoldsPictograms21To50) {
  WriteSheet("sys/spfont24", 1, [](int, int, int) { return false; });
  // Pictogram n of the user sheet starts at x = 50 x (n - 20): cell 1 is pictogram 21.
  WriteSheet("sys/mypict", 31, [](int c, int x, int y) { return c == 1 && x == 0 && y == 0; });
  auto font = MakeFont();
  ASSERT_TRUE(font->LoadUserPictureFont("mypict"));
  font->BeginLine(24);
  font->RenderLine("p21", std::string("\x80\x15", 2));
  EXPECT_EQ(MaskAt(*font, 0, 0), 64);
  EXPECT_EQ(CoveredPixels(*font, 24, 24), 1);
  EXPECT_FALSE(font->LoadUserPictureFont("absent"));
}

TEST_F(FontLayoutTest, ACutDoubleByteCharacterAtTheEndIsNotDrawn) {
  auto font = MakeFont();
  font->BeginLine(24);
  MyFontLineSize size = font->RenderLine("cut", kKanji + "\x88");
  EXPECT_EQ(size.width, 24);
  ASSERT_EQ(rasterizer_.draws.size(), 1u);
  EXPECT_EQ(rasterizer_.draws[0].bytes, kKanji);
}

TEST_F(FontLayoutTest, LargestSizeWithShadowStaysInsideTheBitmap) {
  // Shadow of the largest size reaches two rows below the bitmap; pictograms and glyphs at the
  // right edge pass it: everything is clipped (the sanitizer would see a stray write).
  WriteSheet("sys/spfont24", 20, [](int, int, int) { return true; });
  auto font = MakeFont();
  std::string cells;
  for (int i = 0; i < 6; ++i) cells += (i % 2 == 0) ? kKanji : std::string("\x80\x14", 2);
  font->BeginLine(64);
  MyFontLineSize size = font->RenderLine("big", cells, 255, 255, 255, 0, FontColour(0, 0, 0));
  EXPECT_EQ(size.width, kWidth);
  EXPECT_EQ(size.height, 64);
  EXPECT_EQ(MaskAt(*font, 0, 63), 255);
  EXPECT_EQ(MaskAt(*font, kWidth - 1, 63), 255);
}

TEST_F(FontLayoutTest, UserFontCellsGoStraightIntoTheMask) {
  // A 24-pixel 8-bit user font whose glyph for 0x88 0x9F has coverage 200 at (0, 0) and 17 at (3, 2).
  const int index = mft::GlyphIndex(0x88, 0x9F);
  std::vector<std::vector<uint8_t>> glyphs(static_cast<size_t>(index) + 1);
  glyphs[index].assign(24 * 24, 0);
  glyphs[index][0] = 200;
  glyphs[index][2 * 24 + 3] = 17;
  std::vector<uint8_t> file;
  std::string error;
  ASSERT_TRUE(mft::BuildUserFont(24, 8, glyphs, &file, &error)) << error;
  folder_.Write("kiv/story.mft", file);
  auto font = MakeFont();
  ASSERT_TRUE(font->LoadUserFont("story"));
  font->BeginLine(24);
  font->RenderLine("u", kKanji + kKanji, 0, 255, 0, 0, FontColour(0, 0, 255));
  EXPECT_TRUE(rasterizer_.draws.empty());
  const CPicture& line = font->GetLinePicture();
  EXPECT_EQ(MaskAt(*font, 0, 0), 200);
  EXPECT_EQ(line.GetPixels()[0] & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(MaskAt(*font, 1, 1), 200);  // the shadow, one pixel right and down
  EXPECT_EQ(line.GetPixels()[kWidth + 1] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(MaskAt(*font, 3, 2), 17);
  EXPECT_EQ(MaskAt(*font, 24, 0), 200);  // the second cell
  // At another size the system font draws.
  font->BeginLine(20);
  font->RenderLine("u20", kKanji);
  EXPECT_EQ(rasterizer_.draws.size(), 1u);
}

class RecordingBoxes : public MessageBoxPresenter {
 public:
  MessageBoxAnswer Show(std::string_view text, std::string_view caption, MessageBoxButtons, MessageBoxIcon,
                        MessageBoxAnswer answer) override {
    texts.emplace_back(text);
    captions.emplace_back(caption);
    return answer;
  }
  std::vector<std::string> texts, captions;
};

TEST_F(FontLayoutTest, MissingUserFontShowsItsNameAndKeepsTheSystemFont) {
  RecordingBoxes boxes;
  MessageBoxPresenter* previous = SetMessageBoxPresenter(&boxes);
  auto font = MakeFont();
  EXPECT_FALSE(font->LoadUserFont("nothere"));
  SetMessageBoxPresenter(previous);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "kiv\\nothere.mft");
  EXPECT_EQ(boxes.captions[0], Cp932FromUtf8Literal("ユーザーフォントLOADエラー"));
  EXPECT_FALSE(font->HasUserFont());
  font->BeginLine(24);
  font->RenderLine("k", kKanji);
  EXPECT_EQ(rasterizer_.draws.size(), 1u);
}

}  // namespace
}  // namespace qvx
