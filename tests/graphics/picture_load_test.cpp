// Loading behaviour of CPicture: name caching, failed loads, keep8Bit, header rectangles, PNG
// transparency rules, and the refusal of damaged files (checked before the picture is touched).
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "graphics/dwq_format.h"
#include "graphics/picture.h"
#include "graphics/png_file.h"
#include "jpeg_stream_support.h"
#include "picture_support.h"

namespace qvx {
namespace {

using picturetest::EncodeRawPng;
using picturetest::LogCapture;
using picturetest::TempGameFolder;

// Red comes from the column (x * 9), green from the row (y * 5) and blue is fixed at 77, so widths
// up to 29 and heights up to 52 keep each value within its byte; with a mask, pixels whose x + y
// is a multiple of 3 get 0 and the rest 200, e.g. (2, 1) is 0x120577 with mask 0.
dwq::Picture32 Gradient(int w, int h, bool withMask) {
  dwq::Picture32 p;
  p.width = w;
  p.height = h;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      p.pixels.push_back(static_cast<uint32_t>(x * 9) << 16 | static_cast<uint32_t>(y * 5) << 8 | 77u);
      if (withMask) p.mask.push_back(static_cast<uint8_t>((x + y) % 3 == 0 ? 0 : 200));
    }
  }
  return p;
}

// Writes v little-endian over four existing bytes at `at`; nothing is appended, so the vector must
// already reach that far.
void PutI32(std::vector<uint8_t>* bytes, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// Two-byte little-endian counterpart of PutI32, also overwriting in place.
void PutU16(std::vector<uint8_t>* bytes, size_t at, uint16_t v) {
  (*bytes)[at] = static_cast<uint8_t>(v);
  (*bytes)[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Offsets such as kInfoWidthOffset are added to this to reach a field of the bitmap info header.
constexpr size_t kInfo = dwq::kHeaderSize + dwq::kFileHeaderSize;  // info header of the payload

// The copy with every pixel blue lets the two files be told apart by their first pixel.
TEST(PictureLoad, SameNameIsNotReadAgainOtherNamesAre) {
  TempGameFolder folder;
  const dwq::Picture32 red = Gradient(4, 3, false);
  dwq::Picture32 blue = red;
  for (uint32_t& p : blue.pixels) p = 0x0000FF;
  folder.Write("dwq/bg01.dwq", dwq::WritePlain24(red, {}));
  folder.Write("dwq/bg02.dwq", dwq::WritePlain24(blue, {}));
  CPicture picture;
  ASSERT_EQ(picture.LoadDWQ("bg01"), 1);
  EXPECT_STREQ(picture.GetName(), "bg01");
  // The path is folder-relative with a backslash separator and the .dwq extension added to the
  // name.
  EXPECT_STREQ(picture.GetPath(), "dwq\\bg01.dwq");
  // The file changes on disk: a second load of the same name keeps what was read.
  folder.Write("dwq/bg01.dwq", dwq::WritePlain24(blue, {}));
  ASSERT_EQ(picture.LoadDWQ("bg01"), 1);
  // Still red although the file now holds blue: a repeated name is answered from what was loaded
  // before.
  EXPECT_EQ(picture.GetPixels()[0], red.pixels[0]);
  // Another name in between makes the next load read again.
  ASSERT_EQ(picture.LoadDWQ("bg02"), 1);
  ASSERT_EQ(picture.LoadDWQ("bg01"), 1);
  // Blue, so the second file was read again after the other name came in between.
  EXPECT_EQ(picture.GetPixels()[0], 0x0000FFu);
}

TEST(PictureLoad, FailedLoadForgetsTheNameSoARetryReads) {
  TempGameFolder folder;
  LogCapture log;
  CPicture picture;
  EXPECT_EQ(picture.LoadDWQ("later"), 0);
  // The name is cleared on failure, which is what lets the later call read the file once it
  // exists.
  EXPECT_STREQ(picture.GetName(), "");
  EXPECT_EQ(picture.LoadDWQ("later"), 0) << "a retry of a missing picture must not report success";
  folder.Write("dwq/later.dwq", dwq::WritePlain24(Gradient(5, 2, false), {}));
  EXPECT_EQ(picture.LoadDWQ("later"), 1);
  EXPECT_EQ(picture.GetWidth(), 5);
  // The failed loads are logged with the picture's name.
  EXPECT_TRUE(log.Contains("later"));
}

TEST(PictureLoad, MissingFileKeepsThePreviousPicture) {
  TempGameFolder folder;
  LogCapture log;
  folder.Write("dwq/here.dwq", dwq::WritePlain24(Gradient(6, 4, true), {}));
  CPicture picture;
  ASSERT_EQ(picture.LoadDWQ("here"), 1);
  EXPECT_EQ(picture.LoadDWQ("gone"), 0);
  // Validity, mask and width from the first file survive the failed load.
  EXPECT_TRUE(picture.IsValid());
  EXPECT_TRUE(picture.HasMask());
  EXPECT_EQ(picture.GetWidth(), 6);
}

TEST(PictureLoad, NamesLongerThanTheirFieldAreRefused) {
  TempGameFolder folder;
  LogCapture log;
  CPicture picture;
  const std::string name(300, 'a');
  EXPECT_EQ(picture.LoadDWQ(name.c_str()), 0);
  EXPECT_EQ(picture.LoadDWQ(""), 0);
  EXPECT_EQ(picture.LoadDWQ(nullptr), 0);
  EXPECT_EQ(picture.LoadDWQ("..\\outside"), 0);
}

TEST(PictureLoad, Keep8BitOnlyFor8BitBitmaps) {
  const dwq::Picture32 source = Gradient(6, 5, false);
  std::optional<dwq::Picture8> indexed = dwq::ToPalette(Gradient(3, 2, false));
  // The assertion stops the test if ToPalette produced no indexed picture.
  ASSERT_TRUE(indexed);
  CPicture eight;
  // The second argument asks to keep 8-bit data; it holds for the 8-bit file and gives full-colour
  // pixels for the 24-bit one.
  ASSERT_EQ(eight.LoadFromMemory(dwq::WritePlain8(*indexed, {}), true), 1);
  EXPECT_TRUE(eight.Is8Bit());
  CPicture wide;
  ASSERT_EQ(wide.LoadFromMemory(dwq::WritePlain24(source, {}), true), 1);
  EXPECT_FALSE(wide.Is8Bit());
  // Index 7 is (1, 1) in a 6-wide picture, a pixel of the second row.
  EXPECT_EQ(wide.GetPixels()[7], source.pixels[7]);
}

TEST(PictureLoad, JpegWithoutMaskIgnoresTheRectangleMark) {
  // A kind '5' file with an 'A' mark and a rectangle: no mask, and the valid rectangle stays whole.
  std::vector<uint8_t> file = picturetest::ReadFileBytes(std::string(QVX_SOURCE_DIR) + "/fuzz/corpus/dwq/jpeg444.dwq");
  // The corpus file must be of the JPEG kind for the rest of the test to mean anything.
  ASSERT_EQ(file[dwq::kKindOffset], dwq::kKindJpeg);
  file[dwq::kRectMarkOffset] = dwq::kRectMark;
  // A top and left of 2 would shrink the valid rectangle if the mark were honoured.
  PutI32(&file, dwq::kValidTopOffset, 2);
  PutI32(&file, dwq::kValidLeftOffset, 2);
  CPicture picture;
  ASSERT_EQ(picture.LoadFromMemory(file), 1);
  EXPECT_FALSE(picture.HasMask());
  EXPECT_FALSE(picture.HeaderHasRect());
  EXPECT_EQ(picture.GetValidRect().left, 0);
  EXPECT_EQ(picture.GetValidRect().top, 0);
}

TEST(PictureLoad, HeaderRectangleOutsideThePictureIsCut) {
  LogCapture log;
  dwq::WriteOptions options;
  options.rect = dwq::ValidRect{1, 1, 5, 4};
  std::vector<uint8_t> file = dwq::WritePlain24(Gradient(8, 6, true), options);
  // Each edge is cut on its own: top -50 becomes 0, left 3 stays, the right edge 1008 is cut to
  // the width 8, and a bottom margin of 2 gives 6 - 2 = 4.
  PutI32(&file, dwq::kValidTopOffset, -50);
  PutI32(&file, dwq::kValidLeftOffset, 3);
  PutI32(&file, dwq::kRightMarginOffset, -1000);  // right = 8 + 1000
  PutI32(&file, dwq::kBottomMarginOffset, 2);
  CPicture picture;
  ASSERT_EQ(picture.LoadFromMemory(file), 1);
  const PictureRect r = picture.GetValidRect();
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.left, 3);
  EXPECT_EQ(r.right, 8);
  EXPECT_EQ(r.bottom, 4);
  // The cut is logged with the word "rectangle".
  EXPECT_TRUE(log.Contains("rectangle"));
}

TEST(PictureLoad, NegativeHeaderHeightGivesRowsTopFirst) {
  dwq::WriteOptions options;
  options.negativeHeight = true;
  const dwq::Picture32 source = Gradient(3, 4, false);
  CPicture picture;
  ASSERT_EQ(picture.LoadFromMemory(dwq::WritePlain24(source, options)), 1);
  EXPECT_EQ(picture.GetHeight(), 4);
  // Rows come out in the source's top-first order, not flipped.
  EXPECT_EQ(std::vector<uint32_t>(picture.GetPixels(), picture.GetPixels() + 12), source.pixels);
}

// PNG payloads: pixels and transparency for every colour type the reader takes.
struct PngCase {
  const char* name;
  int colorType;
  int bitDepth;
  std::vector<std::vector<uint8_t>> rows;  // 2 x 1 pixels
  std::vector<uint8_t> plte;
  std::vector<uint8_t> trns;
  // Expected 0x00RRGGBB values of the two pixels after the load.
  uint32_t pixel0, pixel1;
  // Whether the load must give a mask, followed by the expected mask bytes of both pixels.
  bool transparency;
  uint8_t mask0, mask1;
};

TEST(PictureLoad, PngPayloadColourTypesAndTransparency) {
  // palette trns gives alpha only to index 0, so index 1 is 255; grey trns names grey 6
  // transparent; in rgb16 trns both pixels reduce to 0x010203, but only the second's 16-bit blue
  // 0x0304 matches tRNS, so transparency is judged before the reduction to 8 bits.
  const PngCase cases[] = {
      {"rgb", PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 4, 5, 6}}, {}, {}, 0x010203, 0x040506, false, 0, 0},
      {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, {{1, 2, 3, 0, 4, 5, 6, 99}}, {}, {}, 0x010203, 0x040506, true, 0, 99},
      {"grey alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{7, 255, 9, 30}}, {}, {}, 0x070707, 0x090909, true, 255, 30},
      {"palette trns",
       PNG_COLOR_TYPE_PALETTE,
       8,
       {{0, 1}},
       {10, 20, 30, 40, 50, 60},
       {128},
       0x0A141E,
       0x28323C,
       true,
       128,
       255},
      {"grey trns", PNG_COLOR_TYPE_GRAY, 8, {{5, 6}}, {}, {0, 6}, 0x050505, 0x060606, true, 255, 0},
      {"rgb16 trns",
       PNG_COLOR_TYPE_RGB,
       16,
       {{1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 4}},
       {},
       {1, 1, 2, 2, 3, 4},
       0x010203,
       0x010203,
       true,
       255,
       0},
      {"grey16", PNG_COLOR_TYPE_GRAY, 16, {{0xAB, 0xCD, 0x12, 0x34}}, {}, {}, 0xABABAB, 0x121212, false, 0, 0},
  };
  for (const PngCase& c : cases) {
    SCOPED_TRACE(c.name);
    // EncodeRawPng writes the given rows as a 2 x 1 image of the case's colour type and depth,
    // with PLTE and tRNS when given.
    const std::vector<uint8_t> png = EncodeRawPng(c.colorType, c.bitDepth, 2, 1, c.rows, c.plte, c.trns);
    CPicture picture;
    // WritePng wraps the PNG in a dwq file whose header states 2 x 1.
    ASSERT_EQ(picture.LoadFromMemory(dwq::WritePng(png, 2, 1, {})), 1);
    EXPECT_EQ(picture.GetPixels()[0], c.pixel0);
    EXPECT_EQ(picture.GetPixels()[1], c.pixel1);
    ASSERT_EQ(picture.HasMask(), c.transparency);
    // FileHasMask must agree with HasMask in every case.
    EXPECT_EQ(picture.FileHasMask(), c.transparency);
    if (c.transparency) {
      EXPECT_EQ(picture.GetMask()[0], c.mask0);
      EXPECT_EQ(picture.GetMask()[1], c.mask1);
    }
  }
}

// Damaged files. Each starts from a good file and breaks one thing; the load must fail with a
// logged reason and leave the previously loaded picture untouched.
struct Damage {
  // The name feeds SCOPED_TRACE and also picks which state the picture must be in after the
  // failure.
  const char* name;
  std::function<std::vector<uint8_t>()> make;
};

// The 24-bit and row-coded builders make a 10 x 6 masked gradient; GoodPng makes a 4 x 4 picture
// without a mask.
std::vector<uint8_t> Good24() { return dwq::WritePlain24(Gradient(10, 6, true), {}); }
std::vector<uint8_t> Good8() {
  std::optional<dwq::Picture8> p = dwq::ToPalette(Gradient(10, 6, true));
  return dwq::WriteRowCoded(*p, {});
}
std::vector<uint8_t> GoodJpeg() {
  return picturetest::ReadFileBytes(std::string(QVX_SOURCE_DIR) + "/fuzz/corpus/dwq/jpeg420_mask.dwq");
}
std::vector<uint8_t> GoodPng() {
  const dwq::Picture32 p = Gradient(4, 4, false);
  return dwq::WritePng(EncodePng(p.pixels.data(), 4, 4), 4, 4, {});
}

TEST(PictureLoad, DamagedFilesAreRefusedAndLeaveThePictureAsItWas) {
  const Damage damages[] = {
      {"header cut short",
       [] {
         auto f = Good24();
         f.resize(30);
         return f;
       }},
      {"bitmap rows cut short",
       [] {
         auto f = Good24();
         // Keeps the header, the 54 bytes after it and 100 bytes of rows, short of what six rows
         // of ten 24-bit pixels need.
         f.resize(dwq::kHeaderSize + 54 + 100);
         return f;
       }},
      {"bit count 16",
       [] {
         auto f = Good24();
         PutU16(&f, kInfo + dwq::kInfoBitCountOffset, 16);
         return f;
       }},
      {"width zero",
       [] {
         auto f = Good24();
         PutI32(&f, kInfo + dwq::kInfoWidthOffset, 0);
         return f;
       }},
      {"width times height past 32 bits",
       [] {
         auto f = Good24();
         // 65536 * 65537 = 4295032832, past 2^32 = 4294967296, while each side alone fits.
         PutI32(&f, kInfo + dwq::kInfoWidthOffset, 65536);
         PutI32(&f, kInfo + dwq::kInfoHeightOffset, 65537);
         return f;
       }},
      {"palette above 256 entries",
       [] {
         auto f = Good8();
         PutI32(&f, kInfo + dwq::kInfoColorsUsedOffset, 300);
         return f;
       }},
      {"row-coded run past the row end",
       [] {
         auto f = Good8();
         // The first coded bytes of the body: a zero run longer than the 10-entry row.
         const size_t body = dwq::kHeaderSize + 54 + 4 * static_cast<size_t>(f[kInfo + dwq::kInfoColorsUsedOffset]);
         f[body] = 0;
         f[body + 1] = 200;
         return f;
       }},
      {"row-coded size past the file",
       [] {
         auto f = Good8();
         // 1 << 30 bytes is far beyond the file's length.
         PutI32(&f, dwq::kPayloadSizeOffset, 1 << 30);
         return f;
       }},
      {"row-coded size negative",
       [] {
         auto f = Good8();
         PutI32(&f, dwq::kPayloadSizeOffset, -5);
         return f;
       }},
      {"mask section cut short",
       [] {
         auto f = Good24();
         f.erase(f.end() - 20, f.end());
         return f;
       }},
      {"mask palette above 256",
       [] {
         auto f = Good24();
         const size_t mask = dwq::kHeaderSize + 54 + static_cast<size_t>(dwq::BitmapStride(24, 10)) * 6;
         PutI32(&f, mask + dwq::kFileHeaderSize + dwq::kInfoColorsUsedOffset, 1000);
         return f;
       }},
      {"jpeg size past the file",
       [] {
         auto f = GoodJpeg();
         // 1 << 24 is 16777216 bytes, far beyond the file's length.
         PutI32(&f, dwq::kPayloadSizeOffset, 1 << 24);
         return f;
       }},
      {"jpeg size zero",
       [] {
         auto f = GoodJpeg();
         PutI32(&f, dwq::kPayloadSizeOffset, 0);
         return f;
       }},
      {"jpeg without a baseline frame",
       [] {
         auto f = GoodJpeg();  // every SOF0 turned into SOF2 (progressive)
         // Bytes before offset 64 are left as they are; every 0xFF 0xC0 pair from there on is
         // rewritten.
         for (size_t i = 64; i + 1 < f.size(); ++i) {
           if (f[i] == 0xFF && f[i + 1] == 0xC0) f[i + 1] = 0xC2;
         }
         return f;
       }},
      {"png cut short",
       [] {
         auto f = GoodPng();
         f.erase(f.end() - 30, f.end());
         return f;
       }},
  };
  // A 7 x 3 masked picture lets the checks tell the old picture from the damaged file's 10 x 6 or
  // 4 x 4 one.
  const dwq::Picture32 before = Gradient(7, 3, true);
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    CPicture picture;
    ASSERT_EQ(picture.LoadFromMemory(dwq::WritePlain24(before, {})), 1);
    LogCapture log;
    const std::vector<uint8_t> file = d.make();
    EXPECT_EQ(picture.LoadFromMemory(file), 0);
    EXPECT_TRUE(log.HasError());
    // Only the two mask cases and the row-coded run match these substrings.
    if (std::string(d.name).find("run past") != std::string::npos ||
        std::string(d.name).find("mask") != std::string::npos) {
      // Found while decoding the rows, or in the mask section behind the body already taken in:
      // the picture is no longer valid.
      EXPECT_FALSE(picture.IsValid());
    } else {
      EXPECT_TRUE(picture.IsValid());
      EXPECT_EQ(picture.GetWidth(), 7);
      // Index 5 is (5, 0) of the old picture.
      EXPECT_EQ(picture.GetPixels()[5], before.pixels[5]);
      EXPECT_TRUE(picture.HasMask());
    }
  }
}

uint32_t Crc32(const std::vector<uint8_t>& bytes) {
  // The reflected CRC-32 that PNG chunks carry: start all ones, shift right once per bit, invert
  // at the end.
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : bytes) {
    crc ^= b;
    // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // XORed in only then.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG whose IHDR states a size, with one small IDAT: enough for the reader to take its header.
std::vector<uint8_t> PngHeaderOnly(uint32_t width, uint32_t height) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Each chunk is a big-endian length, the type, the body and a big-endian CRC over type and body.
  auto chunk = [&](const char* type, std::vector<uint8_t> body) {
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    const uint32_t length = static_cast<uint32_t>(body.size());
    const uint32_t crc = Crc32(typed);
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<uint8_t>(length >> shift));
    png.insert(png.end(), typed.begin(), typed.end());
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<uint8_t>(crc >> shift));
  };
  std::vector<uint8_t> ihdr;
  // Width then height, each as four big-endian bytes.
  for (uint32_t v : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) ihdr.push_back(static_cast<uint8_t>(v >> shift));
  }
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  chunk("IHDR", ihdr);
  chunk("IDAT", {0x78, 0x9C, 0x03, 0x00});
  chunk("IEND", {});
  return png;
}

// A picture refused for its size says the limit it hit.
TEST(PictureLoad, SizeRefusalsSayTheLimit) {
  struct Case {
    const char* why;
    std::vector<uint8_t> file;
    const char* said;
  };
  // 4097 * 4096 = 16781312 exceeds 16777216 while both sides stay within 16384; the other two
  // cases break only the side limit.
  const Case cases[] = {
      {"PNG over the pixel count", dwq::WritePng(PngHeaderOnly(4097, 4096), 4097, 4096, {}),
       "PNG of 4097 x 4096 is too large: at most 16384 pixels a side and 16 Mi pixels (16777216)"},
      {"PNG over a side", dwq::WritePng(PngHeaderOnly(16385, 1), 16385, 1, {}),
       "PNG of 16385 x 1 is too large: at most 16384 pixels a side"},
      {"JPEG over a side", dwq::WriteJpeg(jpegtest::BuildCraftedStream(20000, 8, 1, 1, 1, {0}), 20000, 8, nullptr, {}),
       "JPEG of 20000 x 8 is too large: at most 16384 pixels a side"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    LogCapture log;
    CPicture picture;
    EXPECT_EQ(picture.LoadFromMemory(c.file), 0);
    // On failure the last logged message is shown.
    EXPECT_TRUE(log.Contains(c.said)) << (log.messages().empty() ? "" : log.messages().back());
  }
}

// The header's size of a PNG payload is not what the picture takes: the PNG's own size is, and a
// header that says otherwise is logged.
TEST(PictureLoad, PngPayloadTakesItsOwnSizeWhateverTheHeaderSays) {
  struct SizeCase {
    const char* name;
    int32_t headerWidth, headerHeight;
    bool warned;
  };
  // A negative height of the right magnitude passes quietly; zero, a wrong magnitude or INT32_MIN,
  // whose magnitude does not fit in int32_t, is logged.
  const SizeCase cases[] = {
      {"same size", 4, 4, false},
      {"same size, height negative", 4, -4, false},
      {"header wider", 5, 4, true},
      {"header taller, negative", 4, -9, true},
      {"header zero", 0, 0, true},
      {"header past the picture limits", 100000, -100000, true},
      {"header height INT32_MIN", 4, INT32_MIN, true},
  };
  const dwq::Picture32 source = Gradient(4, 4, false);
  const std::vector<uint8_t> png = EncodePng(source.pixels.data(), 4, 4);
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> file = dwq::WritePng(png, 4, 4, {});
    // Only the header's width and height are overwritten; the PNG inside stays 4 x 4.
    PutI32(&file, dwq::kWidthOffset, c.headerWidth);
    PutI32(&file, dwq::kHeightOffset, c.headerHeight);
    LogCapture log;
    CPicture picture;
    // A refusal is recorded and the loop goes on to the next case.
    if (picture.LoadFromMemory(file) != 1) {
      ADD_FAILURE() << "refused";
      continue;
    }
    EXPECT_EQ(picture.GetWidth(), 4);
    EXPECT_EQ(picture.GetHeight(), 4);
    EXPECT_EQ(std::vector<uint32_t>(picture.GetPixels(), picture.GetPixels() + 16), source.pixels);
    // A size mismatch is only a warning, never an error.
    EXPECT_FALSE(log.HasError());
    EXPECT_EQ(log.Contains("PNG payload is 4x4"), c.warned);
  }

  // A header rectangle is measured against the PNG's size: margins of 1 from a header that says
  // 10 x 10 leave 1..3 of the 4 x 4 PNG.
  std::vector<uint8_t> mask(16, 255);
  // The all-255 mask gives the PNG alpha, so the picture gets the mask asserted below.
  const std::vector<uint8_t> alpha = EncodePng(source.pixels.data(), 4, 4, mask.data());
  dwq::WriteOptions options;
  options.rect = dwq::ValidRect{1, 1, 9, 9};
  LogCapture log;
  CPicture picture;
  ASSERT_EQ(picture.LoadFromMemory(dwq::WritePng(alpha, 10, 10, options)), 1);
  ASSERT_TRUE(picture.HasMask());
  const PictureRect rect = picture.GetValidRect();
  EXPECT_EQ(rect.left, 1);
  EXPECT_EQ(rect.top, 1);
  EXPECT_EQ(rect.right, 3);
  EXPECT_EQ(rect.bottom, 3);
}

TEST(PictureLoad, PayloadLargerThanTheReadBufferGrowsIt) {
  // A row-coded body of about 4 MiB: no two neighbours alike, so every entry is coded.
  const int w = 2048, h = 1700;
  dwq::Picture8 p;
  p.width = w;
  p.height = h;
  for (int i = 1; i <= 255; ++i) p.palette.push_back(static_cast<uint32_t>(i) * 0x010203u);
  p.indexes.resize(static_cast<size_t>(w) * h);
  // (i * 131 + row * 7) % 255 keeps every index within 0..254, the 255 entries defined.
  for (size_t i = 0; i < p.indexes.size(); ++i) p.indexes[i] = static_cast<uint8_t>((i * 131 + i / w * 7) % 255);
  const std::vector<uint8_t> file = dwq::WriteRowCoded(p, {});
  // 3 << 20 is 3 MiB; 2048 * 1700 = 3481600 entries in all.
  ASSERT_GT(dwq::ParseHeader(file.data()).payloadSize, 3 << 20);
  CPicture picture;
  // Keeping 8 bits lets GetIndexes be compared directly with the source indexes.
  ASSERT_EQ(picture.LoadFromMemory(file, true), 1);
  EXPECT_EQ(std::memcmp(picture.GetIndexes(), p.indexes.data(), p.indexes.size()), 0);
}

}  // namespace
}  // namespace qvx
