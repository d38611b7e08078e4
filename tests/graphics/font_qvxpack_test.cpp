// qvxpack's font commands: user fonts from glyph pictures (and back), from the system font, and
// pictogram sheets from a strip or a folder; the sample game's pictogram sheet.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/dwq_format.h"
#include "graphics/graphics_startup.h"
#include "graphics/my_font.h"
#include "graphics/picture.h"
#include "graphics/screen.h"
#include "graphics/user_font.h"
#include "picture_support.h"
#include "platform/path_resolver.h"
#include "platform/text_codec.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;
using picturetest::EncodeRawPng;
using picturetest::ReadFileBytes;
using picturetest::RunQvxpack;
using picturetest::TempGameFolder;
using picturetest::WriteFileBytes;

// An RGBA glyph picture of S x S whose alpha is alpha(x, y).
template <typename Alpha>
std::vector<uint8_t> GlyphPng(int size, Alpha alpha) {
  // Each row holds size pixels of four bytes, white in colour, so only the alpha carries the
  // glyph's shape.
  std::vector<std::vector<uint8_t>> rows(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      rows[y].insert(rows[y].end(), {255, 255, 255, static_cast<uint8_t>(alpha(x, y))});
    }
  }
  // Colour type 6 is PNG's RGBA at 8 bits a channel.
  return EncodeRawPng(6, 8, size, size, rows);
}

// A load failure is recorded as a test failure, but the font is still returned, so later checks
// run against whatever it holds.
CUserFont LoadFont(const fs::path& path) {
  CUserFont font;
  std::string error;
  EXPECT_TRUE(font.LoadFromMemory(ReadFileBytes(path), &error)) << error;
  return font;
}

// Each file's name is the hex of the character's two bytes, and the glyph is read back under those
// bytes.
TEST(QvxpackMft, GlyphPicturesBecomeAUserFontAtEachDepth) {
  TempGameFolder folder;
  const fs::path glyphs = folder.path() / "glyphs";
  fs::create_directories(glyphs);
  // Pixel i = x + 4y gets alpha i x 17, so the 16 pixels step evenly from 0 to 255.
  WriteFileBytes(glyphs / "889f.png", GlyphPng(4, [](int x, int y) { return (x + 4 * y) * 17; }));
  WriteFileBytes(glyphs / "8140.png", GlyphPng(4, [](int, int) { return 255; }));
  // The same pictures are packed at each depth, and the expected coverage is quantised for that
  // depth.
  for (int bits : {2, 4, 8}) {
    SCOPED_TRACE(bits);
    const fs::path out = folder.path() / ("font" + std::to_string(bits) + ".mft");
    ASSERT_EQ(RunQvxpack({"mft", "--bits=" + std::to_string(bits), glyphs.string(), out.string()}), 0);
    CUserFont font = LoadFont(out);
    EXPECT_EQ(font.GetSize(), 4);
    EXPECT_EQ(font.GetBits(), bits);
    uint8_t coverage[16];
    ASSERT_TRUE(font.GetCharacterGlyph(0x88, 0x9F, coverage));
    const int levels = (1 << bits) - 1;
    for (int i = 0; i < 16; ++i) {
      // Rounds alpha to the nearest of levels + 1 steps, then scales back to 0..255. For 2 bits, i
      // = 8 has alpha 136, which gives (408 + 127) / 255 = 2, so 170. For 4 and 8 bits it comes
      // out exactly i x 17.
      const int expected = (i * 17 * levels + 127) / 255 * (255 / levels);
      EXPECT_EQ(coverage[i], expected) << i;
    }
    ASSERT_TRUE(font.GetCharacterGlyph(0x81, 0x40, coverage));
    // The fully opaque glyph keeps full coverage at every depth.
    EXPECT_EQ(coverage[15], 255);
    // Back to pictures and again to a font: the same file.
    const fs::path back = folder.path() / ("back" + std::to_string(bits));
    // Unpacking writes one picture per character, named like the input files.
    ASSERT_EQ(RunQvxpack({"unmft", out.string(), back.string()}), 0);
    EXPECT_TRUE(fs::exists(back / "889f.png"));
    const fs::path again = folder.path() / ("again" + std::to_string(bits) + ".mft");
    ASSERT_EQ(RunQvxpack({"mft", "--bits=" + std::to_string(bits), back.string(), again.string()}), 0);
    // Packing the unpacked pictures must give a byte-identical font.
    EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(out));
  }
}

// Colour type 2 is RGB with no alpha, so coverage comes from darkness: black gives 255 and white
// gives 0.
TEST(QvxpackMft, PicturesWithoutAlphaGiveTheirDarkness) {
  TempGameFolder folder;
  const fs::path glyphs = folder.path() / "ink";
  fs::create_directories(glyphs);
  // Black ink on white paper, 8 x 8, the left half inked.
  std::vector<std::vector<uint8_t>> rows(8);
  for (auto& row : rows) {
    for (int x = 0; x < 8; ++x) row.insert(row.end(), 3, x < 4 ? 0 : 255);
  }
  // The uppercase hex name is accepted like the lowercase ones above.
  WriteFileBytes(glyphs / "82A0.png", EncodeRawPng(2, 8, 8, 8, rows));
  const fs::path out = folder.path() / "ink.mft";
  ASSERT_EQ(RunQvxpack({"mft", glyphs.string(), out.string()}), 0);
  CUserFont font = LoadFont(out);
  uint8_t coverage[64];
  ASSERT_TRUE(font.GetCharacterGlyph(0x82, 0xA0, coverage));
  EXPECT_EQ(coverage[0], 255);
  EXPECT_EQ(coverage[7], 0);
}

// A bad name or an out-of-place code exits with 1, an unsupported depth exits with 2, and no font
// file is left behind.
TEST(QvxpackMft, RefusesWhatHasNoPlaceInAUserFont) {
  TempGameFolder folder;
  const fs::path glyphs = folder.path() / "bad";
  fs::create_directories(glyphs);
  WriteFileBytes(glyphs / "c040.png", GlyphPng(4, [](int, int) { return 255; }));  // index goes negative
  EXPECT_EQ(RunQvxpack({"mft", glyphs.string(), (folder.path() / "x.mft").string()}), 1);
  fs::remove(glyphs / "c040.png");
  WriteFileBytes(glyphs / "hello.png", GlyphPng(4, [](int, int) { return 255; }));
  EXPECT_EQ(RunQvxpack({"mft", glyphs.string(), (folder.path() / "x.mft").string()}), 1);
  EXPECT_EQ(RunQvxpack({"mft", "--bits=3", glyphs.string(), (folder.path() / "x.mft").string()}), 2);
  EXPECT_FALSE(fs::exists(folder.path() / "x.mft"));
}

TEST(QvxpackMft, RendersATextWithTheSystemFont) {
  TempGameFolder folder;
  const fs::path text = folder.path() / "text.txt";
  const std::string utf8 = "漢字\n";
  WriteFileBytes(text, std::vector<uint8_t>(utf8.begin(), utf8.end()));
  const fs::path out = folder.path() / "rendered.mft";
  // No glyph folder is given; the characters of the text file are drawn with the system font at 16
  // x 16.
  ASSERT_EQ(RunQvxpack({"mft", "--render=" + text.string(), "--size=16", "--bits=2", out.string()}), 0);
  CUserFont font = LoadFont(out);
  EXPECT_EQ(font.GetSize(), 16);
  // Glyphs are keyed by their CP932 bytes, so the UTF-8 text is converted before lookup.
  const std::string kanji = Cp932FromUtf8Literal("漢字");
  for (int i = 0; i < 2; ++i) {
    uint8_t coverage[256];
    ASSERT_TRUE(
        font.GetCharacterGlyph(static_cast<uint8_t>(kanji[2 * i]), static_cast<uint8_t>(kanji[2 * i + 1]), coverage));
    int covered = 0;
    for (uint8_t c : coverage) covered += c != 0;
    // An empty glyph means the system has no font for these characters, not a packing fault.
    if (covered == 0) GTEST_SKIP() << "no Japanese font installed";
    // A drawn kanji should cover more than 32 and fewer than 192 of its 256 pixels.
    EXPECT_GT(covered, 256 / 8);
    EXPECT_LT(covered, 256 * 3 / 4);
  }
}

TEST(QvxpackPictograms, StripAndFolderBecomeSheets) {
  TempGameFolder folder;
  // A strip of 5 cells; cell 4 (pictogram 5) has ink at (7, 9), the rest is transparent.
  std::vector<std::vector<uint8_t>> rows(48, std::vector<uint8_t>(250 * 4, 0));
  // The strip is 250 wide with 5 cells, so each cell is 50 wide; cell 4 starts at x 200, and its
  // ink lands at x 207.
  for (int i = 0; i < 4; ++i) rows[9][(200 + 7) * 4 + i] = 255;
  const fs::path strip = folder.path() / "strip.png";
  WriteFileBytes(strip, EncodeRawPng(6, 8, 250, 48, rows));
  ASSERT_EQ(RunQvxpack({"pictograms", strip.string(), (folder.path() / "dwq/sys/spfont24.dwq").string()}), 0);
  CPicture sheet;
  // The sheet written under dwq/sys is read back by that name.
  ASSERT_TRUE(sheet.LoadDWQ("sys\\spfont24"));
  EXPECT_EQ(sheet.GetWidth(), 250);
  EXPECT_EQ(sheet.GetHeight(), 48);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 250; ++x) {
      // Only the one inked pixel may have any colour; every transparent pixel must come out black.
      ASSERT_EQ((sheet.GetPixels()[y * 250 + x] & 0xFFFFFF) != 0, x == 207 && y == 9) << x << "," << y;
    }
  }
  // A user sheet from a folder: pictogram 21 is the cell at x = 50.
  const fs::path cells = folder.path() / "cells";
  fs::create_directories(cells);
  std::vector<std::vector<uint8_t>> cell(48, std::vector<uint8_t>(50 * 3, 0));
  // Colour type 2 rows hold three bytes a pixel, so this sets the red of the cell's top-left
  // pixel.
  cell[0][0] = 9;  // not black: ink
  WriteFileBytes(cells / "21.png", EncodeRawPng(2, 8, 50, 48, cell));
  ASSERT_EQ(RunQvxpack({"pictograms", "--user", cells.string(), (folder.path() / "user.dwq").string()}), 0);
  CPicture user;
  ASSERT_TRUE(user.LoadFromMemory(ReadFileBytes(folder.path() / "user.dwq")));
  EXPECT_EQ(user.GetWidth(), 100);
  EXPECT_NE(user.GetPixels()[50] & 0xFFFFFF, 0u);
  EXPECT_EQ(user.GetPixels()[0] & 0xFFFFFF, 0u);
  // Numbers outside the sheet's range are refused.
  WriteFileBytes(cells / "51.png", EncodeRawPng(2, 8, 50, 48, cell));
  // 51.png lies outside the range the user sheet accepts, so packing fails with 1.
  EXPECT_EQ(RunQvxpack({"pictograms", "--user", cells.string(), (folder.path() / "bad.dwq").string()}), 1);
}

TEST(QvxpackPictograms, SampleGameShowsItsPictograms) {
  // The sample's sheet, made from pictures/pictograms.png: every one of its 20 pictograms has ink.
  const std::string previous = GetGameFolder();
  // Pictogram sheets are looked up in the game folder, so the sample game's folder is set here and
  // restored at the end.
  SetGameFolder(QVX_SAMPLE_GAME_DIR);
  ASSERT_TRUE(InitGraphics(320, 240));
  {
    MyFontSettings settings;
    settings.screenWidth = 320;
    settings.screenHeight = 240;
    CMyFont font(settings);
    for (int n = 1; n <= 20; ++n) {
      font.BeginLine(24);
      // Lead byte 0x80 followed by the pictogram number selects a pictogram cell instead of a
      // character.
      const std::string cell = {'\x80', static_cast<char>(n)};
      font.RenderLine("p" + std::to_string(n), cell);
      const CPicture& line = font.GetLinePicture();
      int covered = 0;
      for (int y = 0; y < 24; ++y) {
        // Counts covered pixels of the mask in the first 24 x 24 cell of the line picture.
        for (int x = 0; x < 24; ++x) covered += line.GetMask()[y * line.GetWidth() + x] != 0;
      }
      EXPECT_GT(covered, 20) << "pictogram " << n;
    }
  }
  ShutdownGraphics();
  SetGameFolder(previous);
}

}  // namespace
}  // namespace qvx
