// The pixel rules behind CPicture's drawing entry points, each with worked values: mask blend,
// translucency (every pixel, colour key, mask times percent), additive, colour offset, shape, grey,
// luminance transfer, dissolve and the whole-screen fades. Drawn through the entry points on a small
// screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "graphics/all_picture.h"
#include "graphics/dwq_format.h"
#include "graphics/graphics_startup.h"
#include "graphics/picture.h"
#include "graphics/screen.h"

namespace qvx {
namespace {

// The screen is 40 by 30 pixels, so every coordinate used below stays within 0..39 and 0..29, and
// At() does no bounds check of its own.
constexpr int kScreenW = 40, kScreenH = 30;
// OnePixel puts this colour at index 0. Rules that honour the colour key skip any source pixel
// equal to it, as the "skips the key" cases show.
constexpr uint32_t kKey = 0x00FF00FF;  // the pictures' top-left pixel
constexpr uint32_t kBlack = 0, kWhite = 0x00FFFFFF;

// Packs bytes as 0x00RRGGBB, for example Rgb(200, 100, 0) is 0x00C86400. Arguments must be 0..255,
// since nothing masks them and a larger value would spill into the next byte.
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }

class BlitterRules : public ::testing::Test {
 protected:
  // Each test starts from a fresh screen; if InitGraphics fails, the ASSERT stops the test before
  // any drawing.
  void SetUp() override { ASSERT_TRUE(InitGraphics(kScreenW, kScreenH)); }
  void TearDown() override { ShutdownGraphics(); }
  // Paints the whole screen one colour, so the neighbour checks can compare any untouched pixel
  // against that colour.
  static void Ground(uint32_t colour) { std::fill_n(GetScreenBuffer(), kScreenW * kScreenH, colour); }
  // The buffer is row-major, so pixel (x, y) sits at index y * 40 + x.
  static uint32_t At(int x, int y) { return GetScreenBuffer()[y * kScreenW + x]; }
};

// A 2 x 1 picture: the key colour (mask 0) at (0, 0), the pixel under test at (1, 0).
struct OnePixel {
  CPicture picture;
  // A negative mask means the picture is built without a mask. Otherwise the top-left mask byte is
  // 0 and the pixel under test gets the given mask byte.
  OnePixel(uint32_t pixel, int mask) : picture(2, 1, mask >= 0) {
    picture.GetPixels()[0] = kKey;
    // Every draw call reads source column 1, so only this pixel reaches the screen, and the key at
    // column 0 only sets the colour key.
    picture.GetPixels()[1] = pixel;
    if (mask >= 0) {
      picture.GetMask()[0] = 0;
      picture.GetMask()[1] = static_cast<uint8_t>(mask);
    }
  }
};

using DrawCall = std::function<int(CPicture&)>;

struct PixelCase {
  const char* name;
  DrawCall draw;  // draws source pixel (1, 0) at screen (3, 4)
  uint32_t source;
  int mask;  // -1: the picture has no mask
  uint32_t ground;
  uint32_t expected;
};

// Each factory captures its argument by value and draws one 1 x 1 rectangle from source (1, 0) to
// screen (3, 4), so the table differs only in rule and parameters.
DrawCall TransAll(int percent) {
  return [=](CPicture& p) { return p.TransPutAll(3, 4, 1, 0, 1, 1, percent); };
}
DrawCall TransAll2(int percent) {
  return [=](CPicture& p) { return p.TransPutAll2(3, 4, 1, 0, 1, 1, percent); };
}
DrawCall Trans(int percent) {
  return [=](CPicture& p) { return p.TransPut(3, 4, 1, 0, 1, 1, percent); };
}
DrawCall MaskTrans(int percent) {
  return [=](CPicture& p) { return p.MaskTransPut(3, 4, 1, 0, 1, 1, percent); };
}
// Put with true as its last argument is the case the table labels mask blend.
DrawCall Masked() {
  return [](CPicture& p) { return p.Put(3, 4, 1, 0, 1, 1, true); };
}
DrawCall Add() {
  return [](CPicture& p) { return p.AddPut(3, 4, 1, 0, 1, 1); };
}
DrawCall ColorAdd(bool useTransparency, int r, int g, int b) {
  return [=](CPicture& p) { return p.ColorAddPut(3, 4, 1, 0, 1, 1, useTransparency, r, g, b); };
}
DrawCall Grey(bool useTransparency) {
  return [=](CPicture& p) { return p.GreyPut(3, 4, 1, 0, 1, 1, useTransparency); };
}
DrawCall Yuv(bool swap, int level) {
  return [=](CPicture& p) { return p.YUVChangePut(3, 4, 1, 0, 1, 1, swap, level); };
}

TEST_F(BlitterRules, EachRuleGivesItsWorkedValue) {
  // Worked values: mask 128 white over black gives (255 * 128) >> 8 = 127 = 0x7F. At 25%, e is 64,
  // so (200 * 64) >> 8 = 50 for red and (200 * 192) >> 8 = 150 for blue. Add: 0x90 + 0x80
  // saturates to 0xFF, and 0x20 + 0x10 = 0x30. Offsets: 250 + 40 is held to 255 and 30 - 40 to 0.
  // Through mask 128 these become 127, 0 and (7 * 128) >> 8 = 3. A negative percent on the mask
  // rule still takes one from each screen byte: 0x12 becomes 0x11.
  const std::vector<PixelCase> cases = {
      // Mask blend: ((S * M) >> 8) + ((D * (256 - M)) >> 8); 255 copies every byte exactly.
      {"mask 128 white over black", Masked(), kWhite, 128, kBlack, 0x7F7F7F},
      {"mask 128 black over white", Masked(), kBlack, 128, kWhite, 0x7F7F7F},
      {"mask 255 copies all four bytes", Masked(), 0xAB123456, 255, kBlack, 0xAB123456},
      {"mask 0 leaves the screen", Masked(), kWhite, 0, 0x00123456, 0x00123456},
      // Translucent, every pixel: (S * e + D * (256 - e)) >> 8.
      {"50% white over black", TransAll(50), kWhite, -1, kBlack, 0x7F7F7F},
      {"100% gives the source", TransAll(100), 0x00A0B0C0, -1, kWhite, 0x00A0B0C0},
      {"0% leaves the screen", TransAll(0), kWhite, -1, 0x00203040, 0x00203040},
      {"25% mixes each byte", TransAll(25), Rgb(200, 100, 0), -1, Rgb(0, 100, 200), Rgb(50, 100, 150)},
      {"percent above 100 acts as 100", TransAll(250), 0x00A0B0C0, -1, kWhite, 0x00A0B0C0},
      {"negative percent acts as 0", TransAll(-40), kWhite, -1, 0x00203040, 0x00203040},
      {"second whole put, 50%", TransAll2(50), kWhite, -1, kBlack, 0x7F7F7F},
      {"second whole put, 100%", TransAll2(100), 0x00A0B0C0, -1, kWhite, 0x00A0B0C0},
      // Translucent put without a mask: colour key then percent.
      {"trans put 50%, no mask", Trans(50), kWhite, -1, kBlack, 0x7F7F7F},
      {"trans put skips the key colour", Trans(50), kKey, -1, 0x00123456, 0x00123456},
      // With a mask: mask times percent.
      {"mask 255 at 100% copies", Trans(100), 0x00A0B0C0, 255, kBlack, 0x00A0B0C0},
      {"mask 128 at 100%: a = 128", MaskTrans(100), kWhite, 128, kBlack, 0x7F7F7F},
      {"mask 128 at 50%: a = 64", MaskTrans(50), kWhite, 128, kBlack, 0x3F3F3F},
      {"mask 128 at 50% over white", MaskTrans(50), kBlack, 128, kWhite, Rgb(190, 190, 190)},
      {"mask 255 at 50%", MaskTrans(50), kWhite, 255, kBlack, 0x7F7F7F},
      {"mask 0 leaves", MaskTrans(100), kWhite, 0, 0x00123456, 0x00123456},
      {"mask times percent above 100", MaskTrans(400), kWhite, 128, kBlack, 0x7F7F7F},
      {"mask times negative percent", MaskTrans(-100), kWhite, 128, 0x00123456, Rgb(0x11, 0x33, 0x55)},
      // Additive, saturating per byte.
      {"add saturates", Add(), Rgb(0x90, 0x20, 0x20), -1, Rgb(0x80, 0xF0, 0x10), Rgb(0xFF, 0xFF, 0x30)},
      {"add carries the fourth byte", Add(), 0x01000001, -1, 0x02000002, 0x03000003},
      // Colour offsets, red, green, blue.
      {"offsets (+40,-40,0)", ColorAdd(false, 40, -40, 0), Rgb(250, 30, 7), -1, kBlack, Rgb(255, 0, 7)},
      {"offsets (-300,+300,-1)", ColorAdd(false, -300, 300, -1), Rgb(250, 30, 7), -1, kBlack, Rgb(0, 255, 6)},
      {"offsets draw the key without transparency", ColorAdd(false, 0, 0, 0), kKey, -1, kBlack, kKey},
      {"offsets skip the key with transparency", ColorAdd(true, 10, 10, 10), kKey, -1, kBlack, kBlack},
      {"offsets through mask 128", ColorAdd(true, 40, -40, 0), Rgb(250, 30, 7), 128, kBlack, Rgb(127, 0, 3)},
      {"offsets through mask 255", ColorAdd(true, 40, -40, 0), Rgb(250, 30, 7), 255, kBlack, Rgb(255, 0, 7)},
      {"offsets through mask 0", ColorAdd(true, 40, -40, 0), Rgb(250, 30, 7), 0, kWhite, kWhite},
      {"offsets ignore the mask without transparency", ColorAdd(false, 40, -40, 0), Rgb(250, 30, 7), 0, kWhite,
       Rgb(255, 0, 7)},
      // Grey.
      {"grey without mask takes green: red gives black", Grey(false), Rgb(255, 0, 0), -1, kWhite, kBlack},
      {"grey without mask takes green", Grey(false), Rgb(10, 99, 20), -1, kWhite, Rgb(99, 99, 99)},
      {"grey with transparency skips the key", Grey(true), kKey, -1, kWhite, kWhite},
      {"grey with mask 255 weighs the channels", Grey(false), Rgb(255, 0, 0), 255, kWhite, Rgb(75, 75, 75)},
      {"grey with mask 128", Grey(true), Rgb(255, 255, 255), 128, kBlack, Rgb(127, 127, 127)},
      {"grey with mask 0 leaves", Grey(true), Rgb(255, 255, 255), 0, 0x00123456, 0x00123456},
      // Luminance transfer: the screen's colour at the source's brightness.
      {"luminance of white onto grey", Yuv(false, 255), kWhite, -1, Rgb(128, 128, 128), Rgb(254, 254, 254)},
      {"swapped: white's colour at grey's brightness", Yuv(true, 255), kWhite, -1, Rgb(128, 128, 128),
       Rgb(127, 127, 127)},
      {"level 128 mixes with the screen", Yuv(false, 128), kWhite, -1, Rgb(128, 128, 128), Rgb(190, 190, 190)},
      {"level 0 leaves", Yuv(false, 0), kWhite, -1, Rgb(128, 128, 128), Rgb(128, 128, 128)},
      {"level above 255 acts as 255", Yuv(false, 1000), kWhite, -1, Rgb(128, 128, 128), Rgb(254, 254, 254)},
      {"mask gives the level", Yuv(false, 0), kWhite, 128, Rgb(128, 128, 128), Rgb(190, 190, 190)},
      {"black colour donor stays black", Yuv(false, 255), kWhite, -1, kBlack, kBlack},
      // Bytes past 255 are clamped after the level mix, not before it: red 100 at grey 200's
      // brightness is 464, mixed at level 128 with the screen's 100 gives (464 + 99) >> 1.
      {"level 128 clamps after the mix", Yuv(false, 128), Rgb(200, 200, 200), -1, Rgb(100, 20, 20), Rgb(255, 55, 55)},
      {"mask level 128 clamps after the mix", Yuv(false, 0), Rgb(200, 200, 200), 128, Rgb(100, 20, 20),
       Rgb(255, 55, 55)},
      {"swapped, level 128 clamps after the mix", Yuv(true, 128), Rgb(100, 20, 20), -1, Rgb(200, 200, 200),
       Rgb(255, 145, 145)},
      {"level 255 clamps the bright byte", Yuv(false, 255), Rgb(200, 200, 200), -1, Rgb(100, 20, 20), Rgb(255, 92, 92)},
  };
  // Each case builds its own picture and repaints the ground, so no case sees another's pixels.
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.name);
    OnePixel one(c.source, c.mask);
    Ground(c.ground);
    // The draw calls return 1 when they drew and 0 when they refused, as the later tests show.
    const int drew = c.draw(one.picture);
    EXPECT_EQ(drew, 1);
    EXPECT_EQ(At(3, 4), c.expected) << std::hex << At(3, 4);
    // Screen (2, 4) is where source column 0 would land if the source rectangle were off by one,
    // so an untouched neighbour also shows the key pixel was not drawn.
    EXPECT_EQ(At(2, 4), c.ground) << "a neighbour was touched";
    EXPECT_EQ(At(4, 4), c.ground) << "a neighbour was touched";
  }
}

// Both odd and even widths are checked, and the single-pixel width as well, since each width can
// end a row at a different point.
TEST_F(BlitterRules, AdditiveCoversOddAndEvenWidths) {
  for (int width : {1, 5, 6, 7}) {
    SCOPED_TRACE(width);
    // Column 0 holds the key and columns 1..width hold blue values 1..width.
    CPicture picture(width + 1, 1, false);
    picture.GetPixels()[0] = kKey;
    for (int x = 1; x <= width; ++x) picture.GetPixels()[x] = Rgb(0, 0, static_cast<uint32_t>(x));
    Ground(Rgb(1, 1, 1));
    ASSERT_EQ(picture.AddPut(10, 2, 1, 0, width, 1), 1);
    // Screen column 10 + x gets source column x + 1, whose blue value is x + 1. Added to the
    // ground's blue of 1, that gives x + 2, while red and green stay at 1 + 0 = 1.
    for (int x = 0; x < width; ++x) EXPECT_EQ(At(10 + x, 2), Rgb(1, 1, static_cast<uint32_t>(x + 2))) << x;
    EXPECT_EQ(At(10 + width, 2), Rgb(1, 1, 1)) << "one pixel past the width";
    EXPECT_EQ(At(9, 2), Rgb(1, 1, 1));
  }
}

// The mask's top-left byte is 0, so the shape covers the mask bytes that are not 0: indices 1, 2
// and 5, which land at (6, 5), (7, 5) and (7, 6).
TEST_F(BlitterRules, ShapePaintsWhereTheMaskDiffersFromItsTopLeft) {
  CPicture picture(3, 2, true);
  const uint8_t mask[6] = {0, 7, 255, 0, 0, 128};
  std::copy(mask, mask + 6, picture.GetMask());
  Ground(kBlack);
  // ShapePut paints only the given colour and never reads the picture's pixels, so those are left
  // unset here.
  ASSERT_EQ(picture.ShapePut(5, 5, 0, 0, 3, 2, 10, 20, 30), 1);
  const uint32_t colour = Rgb(10, 20, 30);
  EXPECT_EQ(At(5, 5), kBlack);
  EXPECT_EQ(At(6, 5), colour);
  EXPECT_EQ(At(7, 5), colour);
  EXPECT_EQ(At(5, 6), kBlack);
  EXPECT_EQ(At(6, 6), kBlack);
  EXPECT_EQ(At(7, 6), colour);
  // With a top-left byte of 255 the shape is inverted; out-of-range colours are held to 0..255.
  picture.GetMask()[0] = 255;
  Ground(kBlack);
  // Red 300 is held to 255, green -5 to 0 and blue 256 to 255, giving Rgb(255, 0, 255).
  ASSERT_EQ(picture.ShapePut(5, 5, 0, 0, 3, 2, 300, -5, 256), 1);
  EXPECT_EQ(At(5, 5), kBlack);
  EXPECT_EQ(At(6, 5), Rgb(255, 0, 255));
  EXPECT_EQ(At(7, 5), kBlack);
  EXPECT_EQ(At(5, 6), Rgb(255, 0, 255));
  // No mask: nothing drawn.
  CPicture plain(3, 2, false);
  // A picture without a mask has no shape, so the call returns 0 and draws nothing.
  EXPECT_EQ(plain.ShapePut(5, 5, 0, 0, 3, 2, 1, 2, 3), 0);
}

// The three indexes each select their own palette entry, so each screen pixel shows the grey of
// one entry.
TEST_F(BlitterRules, EightBitPicturesGreyThroughTheirPalette) {
  dwq::Picture8 p;
  p.width = 3;
  p.height = 1;
  p.palette = {Rgb(1, 2, 3), Rgb(200, 40, 9), Rgb(0, 90, 255)};
  p.indexes = {0, 1, 2};
  CPicture picture;
  ASSERT_EQ(picture.LoadFromMemory(dwq::WritePlain8(p, {}), true), 1);
  ASSERT_TRUE(picture.Is8Bit());
  Ground(kWhite);
  // Without transparency, every pixel, including index 0 at the top-left, is drawn as the grey of
  // its entry's green byte.
  ASSERT_EQ(picture.GreyPut(0, 0, 0, 0, 3, 1, false), 1);
  EXPECT_EQ(At(0, 0), Rgb(2, 2, 2)) << "green of the palette entry";
  EXPECT_EQ(At(1, 0), Rgb(40, 40, 40));
  EXPECT_EQ(At(2, 0), Rgb(90, 90, 90));
  Ground(kWhite);
  // With transparency, index 0, the top-left pixel's index, acts as the key, so screen (0, 0)
  // keeps the white ground.
  ASSERT_EQ(picture.GreyPut(0, 0, 0, 0, 3, 1, true), 1);
  EXPECT_EQ(At(0, 0), kWhite) << "the index of the top-left pixel is the key";
  EXPECT_EQ(At(1, 0), Rgb(40, 40, 40));
  // Rules that take only 32-bit pictures refuse it.
  EXPECT_EQ(picture.TransPutAll(0, 0, 0, 0, 3, 1, 50), 0);
  EXPECT_EQ(picture.AddPut(0, 0, 0, 0, 3, 1), 0);
  EXPECT_EQ(picture.ColorAddPut(0, 0, 0, 0, 3, 1, false, 1, 1, 1), 0);
  EXPECT_EQ(picture.YUVChangePut(0, 0, 0, 0, 3, 1, false, 255), 0);
  EXPECT_EQ(picture.StretchPut(0, 0, 6, 2, 0, 0, 3, 1, 100, false), 0);
}

// Both pixels of each picture are set alike in every case. Whichever column of the second picture
// pairs with the first one's column 1, it holds the case's colour.
TEST_F(BlitterRules, DissolveOfTwoMaskedPictures) {
  CPicture a(2, 1, true), b(2, 1, true);
  struct Case {
    const char* name;
    uint32_t sa, sb;
    uint8_t ma, mb;
    int pa, pb;
    uint32_t ground, expected;
  };
  // In the "half and half" case, 255 at half weight plus black at half weight gives 127. In the
  // "over-full" case, 100 + 100 = 200 and the white ground contributes nothing.
  const Case cases[] = {
      {"half and half", kWhite, kBlack, 255, 255, 50, 50, 0x00123456, 0x7F7F7F},
      {"both masks 0 leave", kWhite, kWhite, 0, 0, 100, 100, 0x00123456, 0x00123456},
      {"A at mask 128 over black", kWhite, kWhite, 128, 0, 100, 0, kBlack, 0x7F7F7F},
      {"black A at mask 128 over white", kBlack, kBlack, 128, 0, 100, 0, kWhite, 0x7F7F7F},
      {"all of B", kBlack, 0x00A0B0C0, 255, 255, 0, 100, kWhite, 0x00A0B0C0},
      {"percentages held to 0..100", kBlack, 0x00A0B0C0, 255, 255, -50, 400, kWhite, 0x00A0B0C0},
      // Weights above one in total: the screen keeps nothing (never a negative share).
      {"over-full weights", Rgb(100, 100, 100), Rgb(100, 100, 100), 255, 255, 100, 100, kWhite, Rgb(200, 200, 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a.GetPixels()[0] = a.GetPixels()[1] = c.sa;
    b.GetPixels()[0] = b.GetPixels()[1] = c.sb;
    a.GetMask()[0] = a.GetMask()[1] = c.ma;
    b.GetMask()[0] = b.GetMask()[1] = c.mb;
    Ground(c.ground);
    // The first picture's pixel (1, 0) is drawn at screen (7, 8), paired with the second picture
    // at (0, 0), using weights pa and pb.
    ASSERT_EQ(a.ChangeTransPut(7, 8, 1, 0, 1, 1, b, 0, 0, c.pa, c.pb), 1);
    EXPECT_EQ(At(7, 8), c.expected) << std::hex << At(7, 8);
    // Screen (8, 8) must keep the ground, so the 1 x 1 rectangle wrote one pixel only.
    EXPECT_EQ(At(8, 8), c.ground);
  }
}

TEST_F(BlitterRules, DissolveClipsTheSecondPictureToo) {
  // The first picture is 6 wide and the second only 3, so the second one limits which columns are
  // drawn.
  CPicture a(6, 1, true), b(3, 1, true);
  std::fill_n(a.GetPixels(), 6, kWhite);
  std::fill_n(a.GetMask(), 6, 255);
  std::fill_n(b.GetPixels(), 3, kBlack);
  std::fill_n(b.GetMask(), 3, 255);
  Ground(0x00123456);
  // The second picture's point is 2 columns left of its start: those columns are not drawn, and
  // only 3 columns exist in it.
  ASSERT_EQ(a.ChangeTransPut(10, 3, 0, 0, 6, 1, b, -2, 0, 0, 100), 1);
  EXPECT_EQ(At(10, 3), 0x00123456u);
  EXPECT_EQ(At(11, 3), 0x00123456u);
  EXPECT_EQ(At(12, 3), kBlack);
  EXPECT_EQ(At(14, 3), kBlack);
  EXPECT_EQ(At(15, 3), 0x00123456u);
  // Starting at column 3, every drawn column lies past the second picture's width, so nothing
  // overlaps and the call returns 0.
  EXPECT_EQ(a.ChangeTransPut(10, 3, 0, 0, 6, 1, b, 3, 0, 50, 50), 0) << "entirely right of the second picture";
  CPicture unmasked(3, 1, false);
  // A second picture without a mask is refused.
  EXPECT_EQ(a.ChangeTransPut(10, 3, 0, 0, 3, 1, unmasked, 0, 0, 50, 50), 0);
}

TEST_F(BlitterRules, DissolveReachesTheSecondPictureOutsideTheFirstOnesVisiblePart) {
  // The first picture is visible only at (1, 1): its valid rectangle, computed when it loads,
  // leaves out the rows and columns beyond. The second one covers everything.
  dwq::Picture32 image;
  image.width = 6;
  image.height = 4;
  image.pixels.assign(24, kWhite);
  image.mask.assign(24, 0);
  // Only mask byte (1, 1) is non-zero, so the valid rectangle computed on load stops short of the
  // full 6 x 4.
  image.mask[1 * 6 + 1] = 255;
  CPicture first;
  ASSERT_EQ(first.LoadFromMemory(dwq::WritePlain24(image, {})), 1);
  ASSERT_LT(first.GetValidRect().right, 6);
  CPicture second(6, 4, true);
  std::fill_n(second.GetPixels(), 24, Rgb(10, 20, 30));
  std::fill_n(second.GetMask(), 24, 255);
  Ground(kBlack);
  // With weights 0 and 100, every pixel of the 6 x 4 area must show the second picture, including
  // those outside the first one's valid rectangle.
  ASSERT_EQ(first.ChangeTransPut(2, 2, 0, 0, 6, 4, second, 0, 0, 0, 100), 1);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(At(2 + x, 2 + y), Rgb(10, 20, 30)) << x << "," << y;
  }
}

TEST_F(BlitterRules, WholeScreenFades) {
  // The first picture is 2 columns wider than the screen and the second 1 row taller. This leaves
  // room for the window offsets (2, 0) and (0, 1) used below.
  CPicture a(kScreenW + 2, kScreenH, false), b(kScreenW, kScreenH + 1, false);
  std::fill_n(a.GetPixels(), (kScreenW + 2) * kScreenH, kWhite);
  std::fill_n(b.GetPixels(), kScreenW * (kScreenH + 1), kBlack);
  a.GetPixels()[2] = Rgb(200, 100, 0);  // lands at screen (0, 0) through the offset 2
  struct Case {
    int percent;
    uint32_t expected, atOrigin;
  };
  // Percent 0 shows the first picture and 100 the second, while -30 and 130 are held to those
  // ends. At 50%, white over black gives 0x7F, and the origin's Rgb(200, 100, 0) halves to
  // Rgb(100, 50, 0).
  for (const Case& c : {Case{0, kWhite, Rgb(200, 100, 0)}, Case{50, 0x7F7F7F, Rgb(100, 50, 0)},
                        Case{100, kBlack, kBlack}, Case{-30, kWhite, Rgb(200, 100, 0)}, Case{130, kBlack, kBlack}}) {
    SCOPED_TRACE(c.percent);
    Ground(0x00123456);
    ASSERT_EQ(a.CrossFadePut(b, c.percent, 2, 0, 0, 1), 1);
    EXPECT_EQ(At(0, 0), c.atOrigin);
    EXPECT_EQ(At(kScreenW - 1, kScreenH - 1), c.expected);
    EXPECT_EQ(At(17, 9), c.expected);
  }
  // Windows that leave their picture, or pictures smaller than the screen, are refused.
  EXPECT_EQ(a.CrossFadePut(b, 50, 3, 0, 0, 0), 0);
  // A row offset of 2 plus 30 rows passes the second picture's height of 31.
  EXPECT_EQ(a.CrossFadePut(b, 50, 0, 0, 0, 2), 0);
  EXPECT_EQ(a.CrossFadePut(b, 50, -1, 0, 0, 0), 0);
  CPicture small(kScreenW - 1, kScreenH, false);
  // A picture one column narrower than the screen cannot cover it, so both fades refuse it.
  EXPECT_EQ(small.CrossFadePut(b, 50, 0, 0, 0, 0), 0);
  EXPECT_EQ(small.ScreenFadePut(50, 0, 0), 0);
  // The screen fading toward a picture.
  Ground(kBlack);
  // The screen is black and the picture white, so 25% gives 63 per byte, and 100% below gives the
  // picture itself.
  ASSERT_EQ(a.ScreenFadePut(25, 0, 0), 1);
  EXPECT_EQ(At(5, 5), Rgb(63, 63, 63));
  ASSERT_EQ(a.ScreenFadePut(100, 0, 0), 1);
  EXPECT_EQ(At(5, 5), kWhite);
}

// This test has no fixture, so it calls InitGraphics and ShutdownGraphics itself and can check the
// state after shutdown.
TEST(BlitterFamily, PublishedWithTheScreenAndWithdrawnAtShutdown) {
  // Collects all 17 entries of the family, so one check covers every entry after start and after
  // shutdown.
  auto all = [](const PictureBlitters& b) {
    return std::vector<const void*>{b.grey,     b.trans,    b.trans0,      b.transKey,  b.transMask, b.mask,
                                    b.colorKey, b.opaque,   b.colorKey256, b.opaque256, b.shape,     b.add,
                                    b.stretch,  b.colorAdd, b.changeTrans, b.overlap,   b.yuvChange};
  };
  ASSERT_TRUE(InitGraphics(8, 8));
  for (const void* b : all(GetPictureBlitters())) EXPECT_NE(b, nullptr);
  CPicture picture(2, 2, true);
  std::fill_n(picture.GetMask(), 4, 255);
  // The same call that drew while graphics was running returns 0 after shutdown, as do the other
  // entry points tried.
  EXPECT_EQ(picture.TransPutAll(0, 0, 0, 0, 2, 2, 50), 1);
  ShutdownGraphics();
  for (const void* b : all(GetPictureBlitters())) EXPECT_EQ(b, nullptr);
  EXPECT_EQ(picture.TransPutAll(0, 0, 0, 0, 2, 2, 50), 0);
  EXPECT_EQ(picture.StretchPut(0, 0, 2, 2, 0, 0, 2, 2, 100, true), 0);
}

// The entries equal 32767 divided by the index, rounded down: 32767 / 128 = 255 and 32767 / 255 =
// 128. Index 0 gets the same entry as 1, so no division by zero happens.
TEST(BlitterFamily, LuminanceReciprocalTable) {
  const CYUVChangeBlt blt;
  EXPECT_EQ(blt.Reciprocal(0), 32767);
  EXPECT_EQ(blt.Reciprocal(1), 32767);
  EXPECT_EQ(blt.Reciprocal(2), 16383);
  EXPECT_EQ(blt.Reciprocal(128), 255);
  EXPECT_EQ(blt.Reciprocal(255), 128);
}

}  // namespace
}  // namespace qvx
