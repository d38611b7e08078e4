// Clipping of the drawing entry points: a picture drawn across any edge of the screen shows exactly
// the visible part of the same picture drawn whole, and nothing is written outside the screen
// (the two spare rows under it included). And the scaling put: mirroring, zoom, its own clipping
// and the source rectangles it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "graphics/graphics_startup.h"
#include "graphics/picture.h"
#include "graphics/screen.h"

namespace qvx {
namespace {

// The 6 x 4 picture overlaps the 40 x 30 screen by at least one pixel in every edge placement
// below, and kGround is the value each pixel the drawing must leave alone keeps.
constexpr int kScreenW = 40, kScreenH = 30;
constexpr int kPicW = 6, kPicH = 4;
constexpr uint32_t kGround = 0x00405060;

uint32_t* Screen() { return GetScreenBuffer(); }
// The screen and the two spare rows below it.
constexpr int kBufferPixels = kScreenW * (kScreenH + 2);

// Each test starts graphics at the small screen size and shuts it down afterwards, so the buffer
// and its spare rows are new for every test.
class BlitterClip : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(InitGraphics(kScreenW, kScreenH)); }
  void TearDown() override { ShutdownGraphics(); }
  // Ground fills the two spare rows as well, so a write past the last screen row shows up as a
  // pixel that is no longer kGround.
  static void Ground() { std::fill_n(Screen(), kBufferPixels, kGround); }
  // At returns the whole 32-bit word without masking, so every expectation here also checks the
  // top byte.
  static uint32_t At(int x, int y) { return Screen()[y * kScreenW + x]; }
};

// A picture whose pixels, mask and colour key give every rule something to do.
void Paint(CPicture* p, bool withMask) {
  // Pixel 0 gets 0x00FF00FF, the value the ModesAndWeights cases treat as the colour key; the
  // others mix a repeating colour with the index, e.g. i = 7 gives 0x00102030 + 7 = 0x00102037
  // with mask 7 % 5 = 2, so 80.
  for (int i = 0; i < kPicW * kPicH; ++i) {
    p->GetPixels()[i] =
        i == 0 ? 0x00FF00FFu : 0x00102030u * static_cast<uint32_t>(i % 7 + 1) + static_cast<uint32_t>(i);
    if (withMask) p->GetMask()[i] = static_cast<uint8_t>(i % 5 == 0 ? 0 : (i % 5 == 1 ? 255 : 40 * (i % 5)));
  }
  if (withMask) p->GetMask()[0] = 0;
}

// name labels the trace, withMask decides whether the test picture is built with a mask, and draw
// puts the whole picture at (x, y) and returns the put's result (1 when drawn, 0 when nothing is,
// as the tests expect).
struct EntryPoint {
  const char* name;
  bool withMask;
  std::function<int(CPicture&, int, int)> draw;  // whole picture at (x, y)
};

// Built once on first use; "Put colour key" and "Put mask" make the same call and differ only in
// whether the picture carries a mask.
const std::vector<EntryPoint>& EntryPoints() {
  static const std::vector<EntryPoint> all = {
      {"Put opaque", false, [](CPicture& p, int x, int y) { return p.Put(x, y, 0, 0, kPicW, kPicH, false); }},
      {"Put colour key", false, [](CPicture& p, int x, int y) { return p.Put(x, y, 0, 0, kPicW, kPicH, true); }},
      {"Put mask", true, [](CPicture& p, int x, int y) { return p.Put(x, y, 0, 0, kPicW, kPicH, true); }},
      {"MaskPut", true, [](CPicture& p, int x, int y) { return p.MaskPut(x, y, 0, 0, kPicW, kPicH); }},
      {"TransPut key", false, [](CPicture& p, int x, int y) { return p.TransPut(x, y, 0, 0, kPicW, kPicH, 60); }},
      {"TransPut mask", true, [](CPicture& p, int x, int y) { return p.TransPut(x, y, 0, 0, kPicW, kPicH, 60); }},
      {"TransPutAll", false, [](CPicture& p, int x, int y) { return p.TransPutAll(x, y, 0, 0, kPicW, kPicH, 30); }},
      {"TransPutAll2", false, [](CPicture& p, int x, int y) { return p.TransPutAll2(x, y, 0, 0, kPicW, kPicH, 70); }},
      {"AddPut", false, [](CPicture& p, int x, int y) { return p.AddPut(x, y, 0, 0, kPicW, kPicH); }},
      {"ColorAddPut", true,
       [](CPicture& p, int x, int y) { return p.ColorAddPut(x, y, 0, 0, kPicW, kPicH, true, 30, -20, 5); }},
      {"YUVChangePut", true,
       [](CPicture& p, int x, int y) { return p.YUVChangePut(x, y, 0, 0, kPicW, kPicH, false, 0); }},
      {"GreyPut", true, [](CPicture& p, int x, int y) { return p.GreyPut(x, y, 0, 0, kPicW, kPicH, true); }},
      {"ShapePut", true, [](CPicture& p, int x, int y) { return p.ShapePut(x, y, 0, 0, kPicW, kPicH, 9, 8, 7); }},
      {"StretchPut", true,
       [](CPicture& p, int x, int y) { return p.StretchPut(x, y, kPicW, kPicH, 0, 0, kPicW, kPicH, 100, true); }},
      {"StretchPut mirrored", false,
       [](CPicture& p, int x, int y) {
         // A source starting at the last column with a width of -kPicW reads the row right to left
         // at the same size.
         return p.StretchPut(x, y, kPicW, kPicH, kPicW - 1, 0, -kPicW, kPicH, 100, false);
       }},
  };
  return all;
}

// The inside drawing is the reference: clipping may only cut it, never change the pixels that stay
// visible.
TEST_F(BlitterClip, EveryEdgeShowsTheVisiblePartOfTheWholeDrawing) {
  struct Place {
    const char* name;
    int x, y;
  };
  // "bottom-right" at (39, 27) leaves only column 39, rows 27 .. 29 visible, and "top-left" at
  // (-5, -3) leaves only the pixel at (0, 0).
  const Place places[] = {
      {"left", -3, 10},
      {"top", 12, -2},
      {"right", kScreenW - 2, 10},
      {"bottom", 12, kScreenH - 1},
      {"top-left", -5, -3},
      {"bottom-right", kScreenW - 1, kScreenH - 3},
  };
  // At (17, 12) the drawing covers columns 17 .. 22 and rows 12 .. 15, clear of every edge.
  constexpr int kInsideX = 17, kInsideY = 12;
  for (const EntryPoint& entry : EntryPoints()) {
    SCOPED_TRACE(entry.name);
    CPicture picture(kPicW, kPicH, entry.withMask);
    Paint(&picture, entry.withMask);
    // The whole drawing, well inside the screen.
    Ground();
    ASSERT_EQ(entry.draw(picture, kInsideX, kInsideY), 1);
    std::vector<uint32_t> whole(kPicW * kPicH);
    for (int y = 0; y < kPicH; ++y) {
      for (int x = 0; x < kPicW; ++x) whole[y * kPicW + x] = At(kInsideX + x, kInsideY + y);
    }
    for (const Place& place : places) {
      SCOPED_TRACE(place.name);
      Ground();
      ASSERT_EQ(entry.draw(picture, place.x, place.y), 1);
      // The loop runs over the spare rows too; `y < kScreenH` keeps them out of `inside`, so
      // "bottom" at y 29, whose rows 30 and 31 fall on the spare rows, must leave those as
      // kGround.
      for (int i = 0; i < kBufferPixels; ++i) {
        const int x = i % kScreenW, y = i / kScreenW;
        const int px = x - place.x, py = y - place.y;
        const bool inside = y < kScreenH && px >= 0 && px < kPicW && py >= 0 && py < kPicH;
        const uint32_t expected = inside ? whole[py * kPicW + px] : kGround;
        ASSERT_EQ(Screen()[i], expected) << "at " << x << "," << y;
      }
    }
    // Entirely outside on every side: nothing drawn.
    for (const Place& away :
         {Place{"far left", -kPicW, 3}, Place{"far top", 3, -kPicH}, Place{"far right", kScreenW, 3},
          Place{"far bottom", 3, kScreenH}, Place{"huge", INT_MAX - 2, INT_MAX - 2},
          Place{"huge negative", INT_MIN + 1, INT_MIN + 1}}) {
      SCOPED_TRACE(away.name);
      Ground();
      // A fully hidden drawing returns 0; the huge places would overflow int if the 6 x 4 size
      // were simply added to them, and the call must still draw nothing.
      EXPECT_EQ(entry.draw(picture, away.x, away.y), 0);
      EXPECT_EQ(std::count(Screen(), Screen() + kBufferPixels, kGround), kBufferPixels);
    }
  }
}

// Each of these puts trims a source rectangle to the picture instead of refusing it, shifting the
// screen position by the amount trimmed from the left or top.
TEST_F(BlitterClip, SourceRectanglesOutsideThePictureAreCut) {
  CPicture picture(kPicW, kPicH, true);
  Paint(&picture, true);
  using Call = std::function<int(int, int, int, int)>;  // srcX, srcY, w, h at screen (10, 10)
  const std::vector<std::pair<const char*, Call>> calls = {
      {"TransPutAll", [&](int sx, int sy, int w, int h) { return picture.TransPutAll(10, 10, sx, sy, w, h, 50); }},
      {"AddPut", [&](int sx, int sy, int w, int h) { return picture.AddPut(10, 10, sx, sy, w, h); }},
      {"MaskTransPut", [&](int sx, int sy, int w, int h) { return picture.MaskTransPut(10, 10, sx, sy, w, h, 50); }},
      {"GreyPut", [&](int sx, int sy, int w, int h) { return picture.GreyPut(10, 10, sx, sy, w, h, true); }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    Ground();
    // A source starting above and left of the picture: the rectangle moves in with the destination.
    ASSERT_EQ(call(-2, -1, kPicW + 10, kPicH + 10), 1);
    for (int i = 0; i < kBufferPixels; ++i) {
      const int x = i % kScreenW, y = i / kScreenW;
      const bool inside = x >= 12 && x < 12 + kPicW && y >= 11 && y < 11 + kPicH;
      if (!inside) {
        ASSERT_EQ(Screen()[i], kGround) << x << "," << y;
      }
    }
    // Each of these rectangles has nothing left inside the picture after trimming, so the call
    // returns 0.
    EXPECT_EQ(call(kPicW, 0, 3, 3), 0) << "starts right of the picture";
    EXPECT_EQ(call(0, kPicH, 3, 3), 0) << "starts below the picture";
    // Columns -5 .. -1 end just before column 0.
    EXPECT_EQ(call(-5, 0, 5, 3), 0) << "ends before the picture";
    EXPECT_EQ(call(0, 0, 0, 3), 0);
    EXPECT_EQ(call(0, 0, 3, -1), 0);
    // Adding these sizes to the starts would overflow int; the call must still return 0.
    EXPECT_EQ(call(INT_MAX, INT_MAX, INT_MAX, INT_MAX), 0);
    EXPECT_EQ(call(INT_MIN, INT_MIN, INT_MAX, INT_MAX), 0);
  }
}

// The scaling put.
class StretchPutTest : public BlitterClip {};

// One row of four pixels drawn at (5, 2) with no blending, so each expected value names exactly
// which source column was read.
TEST_F(StretchPutTest, MirrorsZoomsAndShrinks) {
  constexpr uint32_t A = 0xA, B = 0xB, C = 0xC, D = 0xD;
  CPicture row(4, 1, false);
  const uint32_t pixels[4] = {A, B, C, D};
  std::copy(pixels, pixels + 4, row.GetPixels());
  struct Case {
    const char* name;
    int dstW, srcX, srcW;
    std::vector<uint32_t> expected;  // screen (5..) in row 2
  };
  // Positions advance by srcW / dstW and are truncated: "part of the source" steps by 2/3 from 1,
  // giving 1, 1.67, 2.33, so B, B, C.
  const Case cases[] = {
      {"copy", 4, 0, 4, {A, B, C, D, kGround}},
      {"mirrored by a negative source width", 4, 3, -4, {D, C, B, A, kGround}},
      {"double width", 8, 0, 4, {A, A, B, B, C, C, D, D, kGround}},
      // Positions 3 - 0.5 k: the first column is taken once, and the last position, -0.5, lies
      // outside the picture, so that pixel is left.
      {"double width mirrored", 8, 3, -4, {D, C, C, B, B, A, A, kGround, kGround}},
      {"half width", 2, 0, 4, {A, C, kGround}},
      {"part of the source", 3, 1, 2, {B, B, C, kGround}},
      {"mirrored at double width", 6, 3, -3, {D, C, C, B, B, A, kGround}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ground();
    // The trailing kGround in each expected list checks that nothing is drawn past dstW, and At(4,
    // 2) checks the column before the start.
    ASSERT_EQ(row.StretchPut(5, 2, c.dstW, 1, c.srcX, 0, c.srcW, 1, 100, false), 1);
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(At(5 + static_cast<int>(i), 2), c.expected[i]) << i;
    EXPECT_EQ(At(4, 2), kGround);
  }
  // Vertical mirroring and zoom: a 1 x 2 column drawn 1 x 4 upside down (positions 1, 0.5, 0, -0.5).
  CPicture column(1, 2, false);
  column.GetPixels()[0] = A;
  column.GetPixels()[1] = B;
  Ground();
  // The source starts at row 1 with height -2, so the column is read bottom to top at half a row
  // per screen row.
  ASSERT_EQ(column.StretchPut(3, 3, 1, 4, 0, 1, 1, -2, 100, false), 1);
  EXPECT_EQ(At(3, 3), B);
  EXPECT_EQ(At(3, 4), A);
  EXPECT_EQ(At(3, 5), A);
  // The fourth position, -0.5, lies outside the picture, so row 6 is left as it was.
  EXPECT_EQ(At(3, 6), kGround);
}

TEST_F(StretchPutTest, ClippedDrawingMatchesTheVisiblePart) {
  CPicture picture(kPicW, kPicH, true);
  Paint(&picture, true);
  // 6 x 4 scaled to 15 x 9 and mirrored, drawn whole at (10, 10), then across each edge.
  auto draw = [&](int x, int y) { return picture.StretchPut(x, y, 15, 9, kPicW - 1, 0, -kPicW, kPicH, 70, true); };
  Ground();
  ASSERT_EQ(draw(10, 10), 1);
  std::vector<uint32_t> whole(15 * 9);
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 15; ++x) whole[y * 15 + x] = At(10 + x, 10 + y);
  }
  // (-14, -8) leaves only the drawing's last column and row, at screen (0, 0); (2, 28) puts rows
  // 30 .. 36 of the drawing onto the spare rows and below, which must stay kGround.
  for (auto [px, py] : {std::pair{-7, 3}, std::pair{4, -5}, std::pair{kScreenW - 4, 2}, std::pair{2, kScreenH - 2},
                        std::pair{-14, -8}}) {
    SCOPED_TRACE(std::to_string(px) + "," + std::to_string(py));
    Ground();
    ASSERT_EQ(draw(px, py), 1);
    for (int i = 0; i < kBufferPixels; ++i) {
      const int x = i % kScreenW, y = i / kScreenW;
      const int wx = x - px, wy = y - py;
      // wx and wy are the drawing's own coordinates, so `whole` gives the pixel the clipped
      // drawing must reproduce there.
      const bool inside = y < kScreenH && wx >= 0 && wx < 15 && wy >= 0 && wy < 9;
      ASSERT_EQ(Screen()[i], inside ? whole[wy * 15 + wx] : kGround) << x << "," << y;
    }
  }
}

TEST_F(StretchPutTest, ModesAndWeights) {
  // 2 x 1: key colour, then the pixel under test; the pixel is drawn at (5, 5) with 1 x 1 sizes.
  struct Case {
    const char* name;
    uint32_t pixel;
    // -1 builds the picture without a mask, so the colour key or plain drawing is used.
    int mask;  // -1 none
    int percent;
    bool useTransparency;
    uint32_t ground, expected;
  };
  // Apart from the full-weight copy and the skipped cases, the mask expectations fit each channel
  // = (pixel x w + ground x (255 - w)) >> 8, with w the mask scaled by the percent: mask 128 at
  // 50% gives w = 64 and 255 x 64 >> 8 = 63 = 0x3F.
  const Case cases[] = {
      {"opaque", 0x00ABCDEF, -1, 100, false, 0, 0x00ABCDEF},
      {"opaque ignores the percent", 0x00ABCDEF, -1, 30, false, 0, 0x00ABCDEF},
      {"opaque draws the key colour", 0x00FF00FF, -1, 100, false, 0, 0x00FF00FF},
      {"colour key skipped", 0x00FF00FF, -1, 100, true, 0x00123456, 0x00123456},
      {"colour key at 50%", 0x00FFFFFF, -1, 50, true, 0, 0x007F7F7F},
      {"mask 128", 0x00FFFFFF, 128, 100, true, 0, 0x007F7F7F},
      {"mask 128 over white, 255 - w", 0, 128, 100, true, 0x00FFFFFF, 0x007E7E7E},
      {"mask 255 copies", 0x00ABCDEF, 255, 100, true, 0, 0x00ABCDEF},
      {"mask 0 skipped", 0x00ABCDEF, 0, 100, true, 0x00123456, 0x00123456},
      {"mask 255 at 50%: w = 127", 0x00FFFFFF, 255, 50, true, 0, 0x007E7E7E},
      {"mask 128 at 50%", 0x00FFFFFF, 128, 50, true, 0, 0x003F3F3F},
      {"mask 1 at 50%: weight 0 still blends", 0, 1, 50, true, 0x00FFFFFF, 0x00FEFEFE},
      {"mask 0 at 50% skipped", 0, 0, 50, true, 0x00FFFFFF, 0x00FFFFFF},
      {"percent above 100 acts as 100", 0x00FFFFFF, 128, 900, true, 0, 0x007F7F7F},
      {"negative percent: weight 0", 0x00FFFFFF, -1, -20, true, 0x00FFFFFF, 0x00FEFEFE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only source column 1 is drawn, so pixel 0 holds the key colour and mask 0 without ever being
    // read.
    CPicture p(2, 1, c.mask >= 0);
    p.GetPixels()[0] = 0x00FF00FF;
    p.GetPixels()[1] = c.pixel;
    if (c.mask >= 0) {
      p.GetMask()[0] = 0;
      p.GetMask()[1] = static_cast<uint8_t>(c.mask);
    }
    Ground();
    // Only the screen takes the case's ground; the spare rows keep kGround from the line before.
    std::fill_n(Screen(), kScreenW * kScreenH, c.ground);
    ASSERT_EQ(p.StretchPut(5, 5, 1, 1, 1, 0, 1, 1, c.percent, c.useTransparency), 1);
    EXPECT_EQ(At(5, 5), c.expected) << std::hex << At(5, 5);
  }
}

// Each case must return 0 and leave the whole buffer, spare rows included, as kGround.
TEST_F(StretchPutTest, RefusedRectangles) {
  CPicture picture(kPicW, kPicH, false);
  Paint(&picture, false);
  struct Case {
    const char* name;
    int dstX, dstY, dstW, dstH, srcX, srcY, srcW, srcH;
  };
  // "source runs past the right edge" ends at 1 + 6 = 7, one past the last column; "most negative
  // source width" is INT_MIN, which cannot be negated in an int.
  const Case cases[] = {
      {"source width 0", 0, 0, 5, 5, 0, 0, 0, 4},
      {"source height 0", 0, 0, 5, 5, 0, 0, 6, 0},
      {"source start left of the picture", 0, 0, 5, 5, -1, 0, 3, 3},
      {"source start right of the picture", 0, 0, 5, 5, kPicW, 0, -3, 3},
      {"source start below the picture", 0, 0, 5, 5, 0, kPicH, 3, -1},
      {"source runs past the right edge", 0, 0, 5, 5, 1, 0, kPicW, 3},
      {"source runs back past the left edge", 0, 0, 5, 5, 2, 0, -4, 3},
      {"source runs back past the top edge", 0, 0, 5, 5, 0, 1, 3, -3},
      {"destination width 0", 0, 0, 0, 5, 0, 0, 3, 3},
      {"destination height negative", 0, 0, 5, -5, 0, 0, 3, 3},
      {"destination off screen", kScreenW, 0, 5, 5, 0, 0, 3, 3},
      {"destination ends before the screen", -5, -5, 5, 5, 0, 0, 3, 3},
      {"huge sizes overflow nothing", INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0, INT_MAX, INT_MAX},
      {"most negative source width", 0, 0, 5, 5, kPicW - 1, 0, INT_MIN, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ground();
    EXPECT_EQ(picture.StretchPut(c.dstX, c.dstY, c.dstW, c.dstH, c.srcX, c.srcY, c.srcW, c.srcH, 100, false), 0);
    EXPECT_EQ(std::count(Screen(), Screen() + kBufferPixels, kGround), kBufferPixels);
  }
  // Huge destination sizes that do reach the screen draw without overflowing the positions.
  Ground();
  // The destination starts 5 pixels above and left of the screen, so 5 steps are skipped in each
  // direction before the first visible pixel.
  ASSERT_EQ(picture.StretchPut(-5, -5, INT_MAX, INT_MAX, 0, 0, kPicW, kPicH, 100, false), 1);
  // With a 16.16 step, 6 x 65536 / INT_MAX is below 1 and truncates to 0, so every screen pixel
  // reads the start pixel.
  EXPECT_EQ(At(0, 0), picture.GetPixels()[0]) << "a step of 0: the start pixel fills the screen";
  EXPECT_EQ(At(kScreenW - 1, kScreenH - 1), picture.GetPixels()[0]);
  // Backwards the step rounds down to -1/65536, so five steps in the position is just below the
  // start: column 4, row 2 of the picture.
  ASSERT_EQ(picture.StretchPut(-5, -5, INT_MAX, INT_MAX, kPicW - 1, kPicH - 1, -kPicW, -kPicH, 100, false), 1);
  EXPECT_EQ(At(0, 0), picture.GetPixels()[2 * kPicW + 4]);
  // Even the far corner, 44 steps along x and 34 along y, has moved the position by less than one
  // pixel, so it still reads column 4, row 2.
  EXPECT_EQ(At(kScreenW - 1, kScreenH - 1), picture.GetPixels()[2 * kPicW + 4]);
}

}  // namespace
}  // namespace qvx
