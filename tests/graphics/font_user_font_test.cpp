// User font files (.mft): the header, glyph unpacking at 2, 4 and 8 bits, the index formula, and
// the writer the tools use.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/user_font.h"

namespace qvx {
namespace {

// A header for glyph size `size` and `bits` per pixel.
std::vector<uint8_t> Header(const char* size, char bits) {
  // The header is 64 bytes; only the three ASCII digits of the glyph size at offsets 41..43 and
  // the depth character at offset 57 are set, and the loads below succeed with every other byte
  // left as 'x'.
  std::vector<uint8_t> file(64, 'x');
  std::memcpy(file.data() + 41, size, 3);
  file[57] = static_cast<uint8_t>(bits);
  return file;
}

// Glyph size 3 is stored as P = 8: 8 x 8 pixels a glyph.
TEST(UserFontFile, EightBitGlyphsAreStoredRowByRow) {
  // Glyph data follows the 64-byte header directly. At 8 bits one byte is one pixel, so a padded 8
  // × 8 glyph takes 64 bytes and pixel (x, y) sits at y × 8 + x.
  std::vector<uint8_t> file = Header("003", '8');
  std::vector<uint8_t> glyph(64, 0);
  glyph[0] = 10;          // (0, 0)
  glyph[2] = 20;          // (2, 0)
  glyph[1 * 8 + 1] = 30;  // (1, 1)
  glyph[2 * 8 + 2] = 40;  // (2, 2)
  glyph[7] = 99;          // padding column: cut away
  file.insert(file.end(), glyph.begin(), glyph.end());
  CUserFont font;
  std::string error;
  ASSERT_TRUE(font.LoadFromMemory(file, &error)) << error;
  EXPECT_EQ(font.GetSize(), 3);
  EXPECT_EQ(font.GetPaddedSize(), 8);
  EXPECT_EQ(font.GetGlyphCount(), 1);
  uint8_t coverage[9];
  ASSERT_TRUE(font.GetGlyph(0, coverage));
  EXPECT_EQ(std::vector<uint8_t>(coverage, coverage + 9), (std::vector<uint8_t>{10, 0, 20, 0, 30, 0, 0, 0, 40}));
}

TEST(UserFontFile, FourBitGlyphsHoldTwoRowsAByteLowNibbleOnTop) {
  std::vector<uint8_t> file = Header("003", '4');
  std::vector<uint8_t> glyph(32, 0);  // 8 x 8 x 4 / 8
  // At 4 bits, byte (y / 2) × 8 + x holds rows y and y + 1 of column x. Levels scale by 255 / 15 =
  // 17, so 1 → 17, 2 → 34 and 15 → 255.
  glyph[0] = 0x21;                    // column 0: row 0 = 1, row 1 = 2
  glyph[2] = 0xF0;                    // column 2: row 1 = 15
  glyph[8 + 1] = 0x0F;                // rows 2-3, column 1: row 2 = 15
  file.insert(file.end(), glyph.begin(), glyph.end());
  CUserFont font;
  std::string error;
  ASSERT_TRUE(font.LoadFromMemory(file, &error)) << error;
  uint8_t coverage[9];
  ASSERT_TRUE(font.GetGlyph(0, coverage));
  EXPECT_EQ(std::vector<uint8_t>(coverage, coverage + 9), (std::vector<uint8_t>{17, 0, 0, 34, 0, 255, 0, 255, 0}));
}

TEST(UserFontFile, TwoBitGlyphsHoldFourRowsAByteLowestBitsOnTop) {
  std::vector<uint8_t> file = Header("003", '2');
  std::vector<uint8_t> glyph(16, 0);  // 8 x 8 x 2 / 8
  // At 2 bits, byte (y / 4) × 8 + x holds four rows of column x, two bits each, starting from the
  // lowest bits. Levels scale by 85, so 1, 2 and 3 become 85, 170 and 255.
  glyph[0] = 0b00'11'10'01;           // column 0: rows 0..3 = 1, 2, 3, 0
  glyph[1] = 0b00'00'11'00;           // column 1: row 1 = 3
  file.insert(file.end(), glyph.begin(), glyph.end());
  CUserFont font;
  std::string error;
  ASSERT_TRUE(font.LoadFromMemory(file, &error)) << error;
  uint8_t coverage[9];
  ASSERT_TRUE(font.GetGlyph(0, coverage));
  EXPECT_EQ(std::vector<uint8_t>(coverage, coverage + 9), (std::vector<uint8_t>{85, 0, 0, 170, 255, 0, 255, 0, 0}));
}

TEST(UserFontFile, DamagedHeadersAreRefused) {
  struct Case {
    std::vector<uint8_t> file;
    const char* why;
  } cases[] = {
      {std::vector<uint8_t>(63, '0'), "short"}, {Header("0a3", '8'), "size not digits"},
      {Header("000", '8'), "size zero"},        {Header("024", '3'), "three bits"},
      {Header("024", '1'), "one bit"},
  };
  // Each refused load must also leave the font unloaded and put a message in the error string.
  for (const Case& c : cases) {
    CUserFont font;
    std::string error;
    EXPECT_FALSE(font.LoadFromMemory(c.file, &error)) << c.why;
    EXPECT_FALSE(font.IsLoaded()) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
  }
}

// The cases fit index = row × 192 + (trail − 0x3F). Row is lead − 0x81 for leads 0x81..0x9F and
// lead − 0xC1 for the 0xC0..0xEF leads shown. For example, 0x9F, 0xFC gives 30 × 192 + 189 = 5949,
// and 0xE0, 0x40 gives 31 × 192 + 1 = 5953. 0xC0, 0x40 works out to −191 and yields −1, while
// 0xC0, 0xFF gives −192 + 192 = 0.
TEST(UserFontFile, GlyphIndexFormulaAndItsGaps) {
  struct Case {
    uint8_t lead, trail;
    int index;
  } cases[] = {
      {0x81, 0x3F, 0},    {0x81, 0x40, 1},  {0x82, 0x3F, 192}, {0x9F, 0xFC, 5949}, {0xE0, 0x40, 5953},
      {0xEF, 0xFC, 9021}, {0xC1, 0x3F, 0},  {0xC2, 0x3F, 192}, {0xC0, 0x40, -1},   {0xC0, 0xFE, -1},
      {0xC0, 0xFF, 0},    {0xC1, 0x3E, -1}, {0x81, 0x3E, -1},  {0xA0, 0x40, -1},   {0xF0, 0x40, -1},
      {0x80, 0x40, -1},   {0x41, 0x42, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mft::GlyphIndex(c.lead, c.trail), c.index) << std::hex << int(c.lead) << " " << int(c.trail);
  }
}

TEST(UserFontFile, GlyphsOutsideTheFileAreEmpty) {
  std::vector<uint8_t> file = Header("003", '8');
  // resize keeps the header and fills the 74 added bytes with 0xFF. The 10-byte tail is too short
  // to be a glyph, so the count stays at 1.
  file.resize(64 + 64 + 10, 0xFF);  // one whole glyph and a partial one
  CUserFont font;
  std::string error;
  ASSERT_TRUE(font.LoadFromMemory(file, &error));
  EXPECT_EQ(font.GetGlyphCount(), 1);
  uint8_t coverage[9];
  EXPECT_TRUE(font.GetGlyph(0, coverage));
  EXPECT_EQ(coverage[8], 255);
  for (int index : {-1, 1, 1000000}) {
    // The coverage is filled with 7 first, so the check proves that a failed lookup writes zeros
    // rather than leaving the buffer as it was.
    std::memset(coverage, 7, sizeof coverage);
    EXPECT_FALSE(font.GetGlyph(index, coverage));
    EXPECT_EQ(std::vector<uint8_t>(coverage, coverage + 9), std::vector<uint8_t>(9, 0));
  }
  // Leads whose formula goes negative, and single bytes, get the empty glyph too.
  EXPECT_FALSE(font.GetCharacterGlyph(0xC0, 0x40, coverage));
  EXPECT_FALSE(font.GetCharacterGlyph(0x41, 0x41, coverage));
  EXPECT_TRUE(font.GetCharacterGlyph(0x81, 0x3F, coverage));
}

TEST(UserFontFile, WriterRoundTripsAtEveryDepth) {
  // Glyph size 10 (P = 16): values on each depth's levels come back unchanged.
  for (int bits : {2, 4, 8}) {
    SCOPED_TRACE(bits);
    // step is 255 divided by the top level: 85 at 2 bits, 17 at 4 and 1 at 8. Every value written
    // is therefore an exact level and must come back unchanged.
    const int step = 255 / ((1 << bits) - 1);
    std::vector<std::vector<uint8_t>> glyphs(3);
    glyphs[0].assign(100, 0);
    for (int i = 0; i < 100; ++i) glyphs[0][i] = static_cast<uint8_t>((i * 7 % ((1 << bits))) * step);
    // The empty vector for glyph 1 is written as a blank glyph, which reads back as 100 zeros.
    glyphs[2].assign(100, 255);  // glyph 1 left blank
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(mft::BuildUserFont(10, bits, glyphs, &file, &error)) << error;
    // The header plus three padded 16 × 16 glyphs; at 2 bits that is 64 + 3 × 256 × 2 / 8 = 256
    // bytes.
    EXPECT_EQ(file.size(), 64u + 3u * 16u * 16u * bits / 8u);
    CUserFont font;
    ASSERT_TRUE(font.LoadFromMemory(file, &error)) << error;
    EXPECT_EQ(font.GetBits(), bits);
    std::vector<uint8_t> coverage(100);
    ASSERT_TRUE(font.GetGlyph(0, coverage.data()));
    EXPECT_EQ(coverage, glyphs[0]);
    ASSERT_TRUE(font.GetGlyph(1, coverage.data()));
    EXPECT_EQ(coverage, std::vector<uint8_t>(100, 0));
    ASSERT_TRUE(font.GetGlyph(2, coverage.data()));
    EXPECT_EQ(coverage, glyphs[2]);
  }
  std::vector<uint8_t> file;
  std::string error;
  // The writer refuses a depth of 3, a glyph size of 0, and a size-4 glyph given only 15 of its 16
  // values.
  EXPECT_FALSE(mft::BuildUserFont(10, 3, {}, &file, &error));
  EXPECT_FALSE(mft::BuildUserFont(0, 8, {}, &file, &error));
  EXPECT_FALSE(mft::BuildUserFont(4, 8, {std::vector<uint8_t>(15, 0)}, &file, &error));
}

}  // namespace
}  // namespace qvx
