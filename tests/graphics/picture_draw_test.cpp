// Drawing pictures into the screen buffer: opaque, colour-key and mask puts with clipping to the
// valid rectangle and the screen, 8-bit pictures through their palette, hit tests, the picture
// slots, the system picture cache and the by-name calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/dwq_format.h"
#include "graphics/graphics_startup.h"
#include "graphics/picture.h"
#include "graphics/picture_tables.h"
#include "graphics/screen.h"
#include "picture_support.h"

namespace qvx {
namespace {

using picturetest::LogCapture;
using picturetest::TempGameFolder;

constexpr int kScreenW = 40, kScreenH = 30;
constexpr uint32_t kGround = 0x102030;

class PictureDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitGraphics(kScreenW, kScreenH));
    Clear();
  }
  void TearDown() override { ShutdownGraphics(); }
  void Clear() { std::fill_n(GetScreenBuffer(), kScreenW * kScreenH, kGround); }
  uint32_t At(int x, int y) { return GetScreenBuffer()[y * kScreenW + x]; }

  // A 6 x 4 picture: key colour at (0, 0) and (1, 0), other pixels numbered.
  static CPicture* Numbered(CPicture* p, bool withMask) {
    dwq::Picture32 d;
    d.width = 6;
    d.height = 4;
    for (int i = 0; i < 24; ++i) d.pixels.push_back(i < 2 ? 0x00FF00FFu : 0x000100u * static_cast<uint32_t>(i));
    if (withMask) {
      for (int i = 0; i < 24; ++i) d.mask.push_back(i % 6 == 0 ? 0 : (i % 6 == 1 ? 128 : 255));
    }
    EXPECT_EQ(p->LoadFromMemory(dwq::WritePlain24(d, {})), 1);
    return p;
  }
};

TEST_F(PictureDraw, OpaqueColourKeyAndMask) {
  CPicture picture;
  Numbered(&picture, false);
  ASSERT_EQ(picture.PutAll(5, 5, false), 1);
  EXPECT_EQ(At(5, 5), 0x00FF00FFu);
  EXPECT_EQ(At(7, 5), 0x000200u);
  EXPECT_EQ(At(10, 8), 0x000100u * 23);
  EXPECT_EQ(At(11, 8), kGround);
  Clear();
  ASSERT_EQ(picture.PutAll(5, 5, true), 1);
  EXPECT_EQ(At(5, 5), kGround) << "pixels of the top-left colour are transparent";
  EXPECT_EQ(At(6, 5), kGround);
  EXPECT_EQ(At(7, 5), 0x000200u);

  CPicture masked;
  Numbered(&masked, true);
  // Valid rectangle computed from the mask: column 0 is transparent everywhere.
  EXPECT_EQ(masked.GetValidRect().left, 0);
  std::fill_n(GetScreenBuffer(), kScreenW * kScreenH, 0u);
  ASSERT_EQ(masked.PutAll(0, 0, true), 1);
  EXPECT_EQ(At(0, 1), 0u);             // M = 0
  EXPECT_EQ(At(1, 1), 0x000300u);      // M = 128 over black: (7 * 128) >> 8
  EXPECT_EQ(At(2, 1), 0x000100u * 8);  // M = 255
  // White over black at M = 128 gives 127 in each byte.
  CPicture white(2, 1, true);
  white.Fill(255, 255, 255);
  white.GetMask()[0] = 128;
  white.GetMask()[1] = 255;
  std::fill_n(GetScreenBuffer(), kScreenW * kScreenH, 0u);
  ASSERT_EQ(white.PutAll(0, 0, true), 1);
  EXPECT_EQ(At(0, 0), 0x7F7F7Fu);
  EXPECT_EQ(At(1, 0), 0xFFFFFFu);
}

// A new picture reads black everywhere, whether its pixels are a fresh block or one it had: a second
// Create of the same or a smaller size reuses the block and must clear what was drawn in it.
TEST_F(PictureDraw, CreateGivesABlackPictureAlsoOverAnOldOne) {
  struct Case {
    int width, height;
  };
  const Case sizes[] = {{kScreenW, kScreenH}, {kScreenW, kScreenH}, {7, 5}, {kScreenW * 2, kScreenH}};
  CPicture picture;
  for (const Case& size : sizes) {
    ASSERT_TRUE(picture.Create(size.width, size.height)) << size.width << "x" << size.height;
    const uint32_t* pixels = picture.GetPixels();
    const size_t count = static_cast<size_t>(size.width) * size.height;
    EXPECT_EQ(std::count(pixels, pixels + count, 0u), static_cast<std::ptrdiff_t>(count))
        << size.width << "x" << size.height;
    picture.Fill(0x12, 0x34, 0x56);  // drawn over before the next Create
    EXPECT_NE(picture.GetPixels()[count - 1], 0u);
  }
}

TEST_F(PictureDraw, ClippingToScreenAndValidRectangle) {
  CPicture picture;
  Numbered(&picture, false);
  // Hanging off the top-left corner: only the part on screen is drawn.
  ASSERT_EQ(picture.PutAll(-2, -1, false), 1);
  EXPECT_EQ(At(0, 0), 0x000100u * 8);
  EXPECT_EQ(At(3, 2), 0x000100u * 23);
  // Off the bottom-right corner.
  ASSERT_EQ(picture.PutAll(kScreenW - 2, kScreenH - 1, false), 1);
  EXPECT_EQ(At(kScreenW - 1, kScreenH - 1), 0x00FF00FFu);  // picture (1, 0)
  // Entirely off screen, or an empty source: nothing.
  EXPECT_EQ(picture.PutAll(kScreenW, 0, false), 0);
  EXPECT_EQ(picture.PutAll(-6, 0, false), 0);
  EXPECT_EQ(picture.Put(0, 0, 0, 0, 0, 4, false), 0);
  EXPECT_EQ(picture.Put(0, 0, 6, 0, 3, 3, false), 0);
  // A source rectangle starting left of the picture moves in with its destination.
  int dstX = 10, dstY = 10, srcX = -3, srcY = -2, w = 5, h = 5;
  ASSERT_TRUE(picture.ClipToValidRect(&dstX, &dstY, &srcX, &srcY, &w, &h));
  EXPECT_EQ(dstX, 13);
  EXPECT_EQ(dstY, 12);
  EXPECT_EQ(srcX, 0);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 3);
  int x = 0, y = 0, sx = 0, sy = 0, cw = 100000, ch = 100000;
  ASSERT_TRUE(picture.ClipToScreen(&x, &y, &sx, &sy, &cw, &ch));
  EXPECT_EQ(cw, 6);
  EXPECT_EQ(ch, 4);
  int far = 2000000000, fy = 0, fsx = 0, fsy = 0, fw = 2000000000, fh = 1;
  EXPECT_FALSE(picture.ClipToScreen(&far, &fy, &fsx, &fsy, &fw, &fh));
  EXPECT_EQ(fw, 0);
  EXPECT_EQ(fh, 0);
}

TEST_F(PictureDraw, EightBitPicturesDrawThroughTheirPalette) {
  dwq::Picture8 p;
  p.width = 3;
  p.height = 1;
  p.palette = {0x111111, 0x222222, 0x333333};
  p.indexes = {0, 1, 2};
  CPicture picture;
  ASSERT_EQ(picture.LoadFromMemory(dwq::WritePlain8(p, {}), true), 1);
  ASSERT_TRUE(picture.Is8Bit());
  ASSERT_EQ(picture.PutAll(0, 0, false), 1);
  EXPECT_EQ(At(0, 0), 0x111111u);
  EXPECT_EQ(At(2, 0), 0x333333u);
  Clear();
  ASSERT_EQ(picture.PutAll(0, 0, true), 1);
  EXPECT_EQ(At(0, 0), kGround) << "index of the top-left pixel is the key";
  EXPECT_EQ(At(1, 0), 0x222222u);
}

TEST_F(PictureDraw, InvalidPicturesDrawNothing) {
  CPicture empty;
  EXPECT_FALSE(empty.IsValid());
  EXPECT_EQ(empty.GetWidth(), 1);
  EXPECT_EQ(empty.PutAll(0, 0, false), 0);
  EXPECT_EQ(empty.MaskPut(0, 0, 0, 0, 1, 1), 0);
  CPicture noMask;
  Numbered(&noMask, false);
  EXPECT_EQ(noMask.MaskPut(0, 0, 0, 0, 6, 4), 0);
  EXPECT_EQ(noMask.MaskPutRowsFrom(0, 0, 0, 0, 6, 4, std::vector<int>(4, 0).data()), 0);
}

TEST_F(PictureDraw, RowPutsAndRasterPut) {
  CPicture masked;
  Numbered(&masked, true);
  const int from[4] = {3, 0, 6, 2};
  ASSERT_EQ(masked.MaskPutRowsFrom(0, 0, 0, 0, 6, 4, from), 1);
  EXPECT_EQ(At(2, 0), kGround);
  EXPECT_EQ(At(3, 0), 0x000300u);
  EXPECT_EQ(At(5, 2), kGround) << "a row whose bound leaves nothing is skipped";
  Clear();
  const int offsets[4] = {0, 1, 2, 3};
  ASSERT_EQ(masked.RasterPut(offsets, 10, 0, 0, 0, 6, 4, false), 1);
  EXPECT_EQ(At(10, 0), 0x00FF00FFu);
  EXPECT_EQ(At(11, 1), 0x000600u);
  EXPECT_EQ(At(13, 3), 0x000100u * 18);
}

TEST_F(PictureDraw, HitTests) {
  CPicture picture;
  Numbered(&picture, false);
  EXPECT_EQ(picture.IsHit(1, 0, 0, 0), 0) << "the top-left colour is not a hit";
  EXPECT_EQ(picture.IsHit(2, 0, 0, 0), 1);
  EXPECT_EQ(picture.IsHit(6, 0, 0, 0), 0);
  EXPECT_EQ(picture.IsHit(-1, 0, 0, 0), 0);
  CPicture masked;
  Numbered(&masked, true);
  EXPECT_EQ(masked.IsHit(0, 2, 3, 3), 0) << "masked pictures ignore the reference point";
  EXPECT_EQ(masked.IsHit(1, 0, 1, 0), 1);
}

TEST_F(PictureDraw, SlotsAndSystemPictures) {
  TempGameFolder folder;
  ShutdownGraphics();
  folder.Write("dwq/sys/error.dwq", dwq::WritePlain24(dwq::Picture32{2, 2, {1, 2, 3, 4}, {}}, {}));
  folder.Write("dwq/sys/button.dwq", dwq::WritePlain24(dwq::Picture32{3, 1, {5, 6, 7}, {}}, {}));
  ASSERT_TRUE(InitGraphics(kScreenW, kScreenH));
  EXPECT_EQ(GetPictureSlot(250), GetPictureSlot(0));
  EXPECT_EQ(GetPictureSlot(-1), GetPictureSlot(0));
  EXPECT_NE(GetPictureSlot(199), GetPictureSlot(0));
  CPicture* error = GetSystemPicture(nullptr);
  ASSERT_NE(error, nullptr);
  EXPECT_STREQ(error->GetName(), "sys\\error");
  EXPECT_EQ(GetSystemPicture("error"), error);
  CPicture* button = GetSystemPicture("button");
  EXPECT_EQ(button->GetWidth(), 3);
  EXPECT_EQ(GetSystemPicture("button"), button);
  LogCapture log;
  CPicture* missing = GetSystemPicture("nothing");
  ASSERT_NE(missing, nullptr);
  EXPECT_FALSE(missing->IsValid());
  EXPECT_TRUE(log.Contains("Load SystemPicture Error"));
  // An over-long name is kept cut, and asking again finds the same entry instead of a new one.
  const std::string longName(80, 'q');
  const int before = GetSystemPictureCache()->count();
  CPicture* first = GetSystemPicture(longName.c_str());
  EXPECT_EQ(GetSystemPicture(longName.c_str()), first);
  EXPECT_EQ(GetSystemPictureCache()->count(), before + 1);
  // The table grows past its first 200 entries.
  for (int i = 0; i < 210; ++i) {
    std::string name = std::to_string(i);
    name.insert(name.begin(), 'n');
    GetSystemPicture(name.c_str());
  }
  EXPECT_GE(GetSystemPictureCache()->capacity(), 300);
  EXPECT_EQ(GetSystemPicture("button"), button);
}

TEST_F(PictureDraw, PutByNameDrawsAndMarksTheRectangle) {
  TempGameFolder folder;
  dwq::Picture32 logo{4, 2, std::vector<uint32_t>(8, 0xABCDEF), std::vector<uint8_t>(8, 255)};
  logo.mask[0] = 0;
  folder.Write("dwq/logo.dwq", dwq::WritePlain24(logo, {}));
  BeginDirtyFrame();
  BeginDirtyFrame();
  ASSERT_EQ(PutPictureByName("logo", 3, 4, true), 1);
  EXPECT_EQ(At(3, 4), kGround);
  EXPECT_EQ(At(4, 4), 0xABCDEFu);
  ASSERT_EQ(GetDirtyRectCount(), 1);
  DirtyRect r;
  GetDirtyRect(0, &r);
  EXPECT_EQ(r.x, 3);
  EXPECT_EQ(r.w, 4);
  CPicture background(10, 10);
  background.Fill(1, 2, 3);
  ASSERT_EQ(PutPictureByNameOnto(background, "logo", 8, 9, false), 1);
  EXPECT_EQ(background.GetPixels()[9 * 10 + 8], 0xABCDEFu);
  EXPECT_EQ(background.GetPixels()[9 * 10 + 7], 0x010203u);
  LogCapture log;
  EXPECT_EQ(PutPictureByName("absent", 0, 0, true), 0);
}

}  // namespace
}  // namespace qvx
