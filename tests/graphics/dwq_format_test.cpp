// The .dwq format pieces: header layout, row coding (round trip over random rows, runs that must
// stay inside their row), and the valid rectangle computed from a mask.
#include "graphics/dwq_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace qvx {
namespace {

// The little-endian layout can be read off the payload: 0x01020304 starts at byte 32, so byte 32
// holds 4 and byte 35 holds 1. A height of -600 is 0xFFFFFDA8, so 0xFF is the top byte of the
// field that ends at byte 43.
TEST(DwqFormat, HeaderFieldsSitAtTheirOffsets) {
  dwq::Header h;
  h.validTop = 1;
  h.validLeft = 2;
  h.rightMargin = 3;
  h.bottomMargin = 4;
  h.payloadSize = 0x01020304;
  h.width = 800;
  h.height = -600;
  h.kind = dwq::kKindJpegMasked;
  h.rectMark = true;
  uint8_t bytes[dwq::kHeaderSize];
  dwq::WriteHeader(h, bytes);
  EXPECT_EQ(bytes[16], 1);
  EXPECT_EQ(bytes[20], 2);
  EXPECT_EQ(bytes[24], 3);
  EXPECT_EQ(bytes[28], 4);
  EXPECT_EQ(bytes[32], 4);
  EXPECT_EQ(bytes[35], 1);
  EXPECT_EQ(bytes[36] | bytes[37] << 8, 800);
  EXPECT_EQ(bytes[43], 0xFF) << "negative height, little-endian";
  EXPECT_EQ(bytes[57], '7');
  EXPECT_EQ(bytes[58], 'A');
  const dwq::Header back = dwq::ParseHeader(bytes);
  EXPECT_EQ(back.height, -600);
  EXPECT_EQ(back.payloadSize, 0x01020304);
  EXPECT_TRUE(back.rectMark);
}

TEST(DwqFormat, KindFlags) {
  EXPECT_TRUE(dwq::FlagsOfKind('2').maskSection);
  EXPECT_TRUE(dwq::FlagsOfKind('3').rowCoded);
  EXPECT_FALSE(dwq::FlagsOfKind('5').maskSection);
  EXPECT_FALSE(dwq::FlagsOfKind('5').rectAllowed);
  EXPECT_TRUE(dwq::FlagsOfKind('7').jpeg && dwq::FlagsOfKind('7').maskSection);
  EXPECT_TRUE(dwq::FlagsOfKind('8').png);
  const dwq::KindFlags other = dwq::FlagsOfKind('x');
  EXPECT_FALSE(other.jpeg || other.png || other.rowCoded || other.maskSection || other.rectAllowed);
  // Strides round up to a multiple of 4 bytes: 37 pixels at 24 bits take 111 bytes and round to
  // 112; at 8 bits they take 37 bytes and round to 40.
  EXPECT_EQ(dwq::BitmapStride(24, 37), 112);
  EXPECT_EQ(dwq::BitmapStride(8, 37), 40);
  // 16384 is the widest accepted, and 16384 x 1024 stays under the total pixel cap, while 16384 x
  // 16384 goes over it.
  EXPECT_TRUE(dwq::IsAcceptableSize(16384, 1024));
  EXPECT_FALSE(dwq::IsAcceptableSize(16385, 1));
  EXPECT_FALSE(dwq::IsAcceptableSize(16384, 16384)) << "over the pixel cap";
  EXPECT_FALSE(dwq::IsAcceptableSize(0, 5));
}

TEST(DwqFormat, RowCodingRoundTripsRandomRows) {
  std::mt19937 random(7);
  for (int width : {1, 2, 255, 256, 300, 511}) {
    const int height = 9;
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < rows.size(); ++i) {
      // Long runs of repeats (zeros after XOR) mixed with noise.
      rows[i] = (random() % 4 == 0) ? static_cast<uint8_t>(random())
                                    : (i >= static_cast<size_t>(width) ? rows[i - width] : 0);
    }
    std::vector<uint8_t> coded;
    dwq::EncodeRows(rows.data(), width, height, &coded);
    // One decoder is used for all rows because it keeps the previous row, which the next row is
    // XORed against.
    dwq::RowDecoder decoder(width);
    const uint8_t* pos = coded.data();
    std::vector<uint8_t> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
      ASSERT_TRUE(decoder.DecodeRow(&pos, coded.data() + coded.size(), row.data())) << width;
      ASSERT_EQ(0, std::memcmp(row.data(), rows.data() + static_cast<size_t>(y) * width, row.size())) << width;
    }
    // The decoder must use up exactly the coded bytes of all nine rows, with nothing left over and
    // no byte read past the end.
    EXPECT_EQ(pos, coded.data() + coded.size());
  }
}

// The cases show the coding: a 0 byte is followed by a count of zero bytes, and any other byte is
// a literal. So {5, 0, 3} is 5 then three zeros, exactly a row of width 4, while a count of 4
// would give 5 bytes.
TEST(DwqFormat, RowCodedStopsAtRowEnd) {
  struct Case {
    const char* name;
    std::vector<uint8_t> coded;
    bool ok;
  };
  const Case cases[] = {
      {"exact row", {5, 0, 3}, true},
      {"run past the row end", {5, 0, 4}, false},
      {"count missing", {5, 0}, false},
      {"row cut short", {5, 6}, false},
      {"zero-length run then data", {0, 0, 1, 2, 3, 4}, true},
  };
  for (const Case& c : cases) {
    dwq::RowDecoder decoder(4);
    const uint8_t* pos = c.coded.data();
    uint8_t row[4];
    EXPECT_EQ(decoder.DecodeRow(&pos, c.coded.data() + c.coded.size(), row), c.ok) << c.name;
  }
  // Rows are XORed with the row above.
  dwq::RowDecoder decoder(2);
  // Row one is 3, 4, written as two literals. Row two is the literal 1 plus a run of one zero, and
  // XORed with row one it gives 3 ^ 1 and 4.
  const std::vector<uint8_t> coded = {3, 4, 1, 0, 1};
  const uint8_t* pos = coded.data();
  uint8_t row[2];
  ASSERT_TRUE(decoder.DecodeRow(&pos, coded.data() + coded.size(), row));
  ASSERT_TRUE(decoder.DecodeRow(&pos, coded.data() + coded.size(), row));
  EXPECT_EQ(row[0], 3 ^ 1);
  EXPECT_EQ(row[1], 4);
}

TEST(DwqFormat, ValidRectangleFromTheMask) {
  const int w = 40, h = 30;
  std::vector<uint8_t> mask(static_cast<size_t>(w) * h, 0);
  mask[10 * w + 25] = 1;
  mask[15 * w + 20] = 200;
  // Used pixels sit at columns 25 and 20, rows 10 and 15. Top and left come out one less than the
  // smallest used row and column, and bottom runs to the full height. Any nonzero mask byte counts
  // as used, whether 1 or 200.
  dwq::ValidRect r = dwq::ComputeMaskValidRect(mask.data(), w, h);
  EXPECT_EQ(r.top, 9);
  EXPECT_EQ(r.left, 19);
  EXPECT_EQ(r.right, 28) << "last used column 25: the empty column 26 gives 27, then one more";
  EXPECT_EQ(r.bottom, h);
  // With every pixel used, the one-pixel padding is held at 0 on the top and left and at w on the
  // right.
  std::vector<uint8_t> full(static_cast<size_t>(w) * h, 255);
  r = dwq::ComputeMaskValidRect(full.data(), w, h);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, w);
  std::vector<uint8_t> empty(static_cast<size_t>(w) * h, 0);
  r = dwq::ComputeMaskValidRect(empty.data(), w, h);
  EXPECT_LT(r.right, r.left) << "a fully transparent mask gives an empty rectangle";
}

}  // namespace
}  // namespace qvx
