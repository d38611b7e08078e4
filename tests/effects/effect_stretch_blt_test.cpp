// The scaled drawing of the layer picture about its pivot (65): where the scaled picture lands and
// which source pixel each screen pixel takes, the colour key and mask modes, and the masked mode with
// opacity (mode 3) held to its invariants: at full opacity it is mode 2, at 0 it leaves the screen,
// between the two every byte lies between the screen and mode 2 and moves toward mode 2 as the
// opacity grows.
#include "effects/effect_stretch_blt.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "effects/drawn_effect_fixture.h"

namespace qvx {
namespace {

using testing_support::DrawnEffectTest;
using testing_support::kScreenH;
using testing_support::kScreenW;

constexpr int kLayer = 6;
constexpr uint32_t kGrey = 0x404040;

// Every pixel of a picture up to 8 x 8 differs from every other and from the grey screen.
uint32_t Distinct(int x, int y) {
  return (static_cast<uint32_t>(((x + 1) * 40) & 0xFF) << 16) | (static_cast<uint32_t>(((y + 1) * 40) & 0xFF) << 8) |
         0x11;
}

class StretchBltTest : public DrawnEffectTest {
 protected:
  void SetUp() override {
    DrawnEffectTest::SetUp();
    ShowPicture(kLayer, 4, 4, Distinct);
  }
  void DrawOverGrey(const std::vector<int32_t>& params, int counter = 0) {
    ASSERT_EQ(Start(kLayer, 65, params), 1);
    FillScreenWith(kGrey);
    DrawAt(kLayer, counter);
  }
};

TEST_F(StretchBltTest, ScaledPictureLandsAboutItsPivot) {
  struct Case {
    const char* what;
    std::vector<int32_t> params;
    int pictureSide;  // a square picture of Distinct pixels
    int originX, originY;
    int counter;
    int left, top, width, height;      // the screen rectangle covered (before clipping)
    std::function<int(int)> sourceOf;  // screen offset from left/top -> source column/row
  };
  const auto same = [](int d) { return d; };
  const auto doubled = [](int d) { return d / 2; };
  const Case cases[] = {
      // 100 %: the pivot (2, 2) on the screen centre (16, 12).
      {"defaults", {20}, 4, 0, 0, 0, 14, 10, 4, 4, same},
      // 200 %: from 16 - 2 x 2 to 16 + 2 x 2; the source steps by half a pixel.
      {"200 %", {20, 0, 0, 200, 200}, 4, 0, 0, 0, 12, 8, 8, 8, doubled},
      // 50 % of 8 x 8: each screen pixel takes the source pixel under its centre: 1, 3, 5, 7.
      {"50 %", {20, 0, 0, 50, 50}, 8, 0, 0, 0, 14, 10, 4, 4, [](int d) { return 2 * d + 1; }},
      // The pivot moved by (2, -2): (4, 0) lands on the centre.
      {"pivot offset", {20, 2, -2}, 4, 0, 0, 0, 12, 12, 4, 4, same},
      // The destination origin moves the centre.
      {"origin", {20}, 4, 3, -1, 0, 17, 9, 4, 4, same},
      // From 100 % to 300 % over 20 frames: 200 % half way.
      {"growing", {20, 0, 0, 300, 300, 100, 100}, 4, 0, 0, 10, 12, 8, 8, 8, doubled},
      // Partly off the left edge: screen column 0 shows source column 1.
      {"clipped", {20}, 4, -15, 0, 0, -1, 10, 4, 4, same},
  };
  for (const Case& c : cases) {
    ShowPicture(kLayer, c.pictureSide, c.pictureSide, Distinct, {}, c.originX, c.originY);
    DrawOverGrey(c.params, c.counter);
    for (int y = 0; y < kScreenH; ++y) {
      for (int x = 0; x < kScreenW; ++x) {
        const bool inside = x >= c.left && x < c.left + c.width && y >= c.top && y < c.top + c.height;
        // Mode 0: opaque, the key pixel too.
        const uint32_t expected = inside ? Distinct(c.sourceOf(x - c.left), c.sourceOf(y - c.top)) : kGrey;
        ASSERT_EQ(At(x, y), expected) << c.what << " at " << x << ", " << y;
      }
    }
  }
}

TEST_F(StretchBltTest, DrawingModes) {
  // Mask bytes of the picture's top row: 0, 255, 128, 64; the rest 255.
  const auto mask = [](int x, int y) -> uint8_t {
    constexpr uint8_t kTop[] = {0, 255, 128, 64};
    return y == 0 ? kTop[x] : 255;
  };
  struct Case {
    const char* what;
    bool masked;
    std::vector<int32_t> params;
    uint32_t row[4];  // the screen at (14 .. 17, 10): the picture's top row
  };
  const uint32_t plain[] = {Distinct(0, 0), Distinct(1, 0), Distinct(2, 0), Distinct(3, 0)};
  const Case cases[] = {
      {"opaque", false, {20, 0, 0, 100, 100, 100, 100, 0, 0, 0}, {plain[0], plain[1], plain[2], plain[3]}},
      // Opacity is for the masked mode only.
      {"opaque at 50", false, {20, 0, 0, 100, 100, 100, 100, 0, 0, 0, 50}, {plain[0], plain[1], plain[2], plain[3]}},
      {"unknown mode", false, {20, 0, 0, 100, 100, 100, 100, 0, 0, 9}, {plain[0], plain[1], plain[2], plain[3]}},
      // The top-left pixel is the colour key.
      {"colour key", false, {20, 0, 0, 100, 100, 100, 100, 0, 0, 1}, {kGrey, plain[1], plain[2], plain[3]}},
      {"mask without a mask", false, {20, 0, 0, 100, 100, 100, 100, 0, 0, 2}, {kGrey, plain[1], plain[2], plain[3]}},
      {"colour key on a masked picture",
       true,
       {20, 0, 0, 100, 100, 100, 100, 0, 0, 1},
       {kGrey, plain[1], plain[2], plain[3]}},
      // Mask 0 leaves the screen, 255 copies; 128 weighs 129 / 256: (120 x 129 + 64 x 127) >> 8 = 92,
      // (40 x 129 + 64 x 127) >> 8 = 51, (17 x 129 + 64 x 127) >> 8 = 40; 64 weighs 64 / 256.
      {"mask", true, {20, 0, 0, 100, 100, 100, 100, 0, 0, 2}, {kGrey, plain[1], 0x5C3328, 0x583A34}},
      {"mode 3 at full opacity", true, {20, 0, 0, 100, 100, 100, 100, 0, 0, 3}, {kGrey, plain[1], 0x5C3328, 0x583A34}},
      // Opacity 50 %: o = 128; mask 255 weighs 128: (80 + 64) / 2, (40 + 64) / 2, (17 + 64) / 2;
      // mask 128 weighs (129 x 128) >> 8 = 64: (120 x 64 + 64 x 192) >> 8 = 78, 58, 52; mask 64
      // weighs 32: (160 x 32 + 64 x 224) >> 8 = 76, 61, 58.
      {"mask at 50", true, {20, 0, 0, 100, 100, 100, 100, 0, 0, 2, 50}, {kGrey, 0x483428, 0x4E3A34, 0x4C3D3A}},
      {"mask at 0", true, {20, 0, 0, 100, 100, 100, 100, 0, 0, 2, 0}, {kGrey, kGrey, kGrey, kGrey}},
  };
  for (const Case& c : cases) {
    if (c.masked) {
      ShowPicture(kLayer, 4, 4, Distinct, mask);
    } else {
      ShowPicture(kLayer, 4, 4, Distinct);
    }
    DrawOverGrey(c.params);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(14 + x, 10), c.row[x]) << c.what << " column " << x;
    EXPECT_EQ(At(13, 10), kGrey) << c.what;
  }
}

// mode 2 at the picture's own opacity curve: o = EP(p12 x 256 -> p11 x 256) / 100.
TEST_F(StretchBltTest, MaskWithOpacityLiesBetweenTheScreenAndTheMask) {
  // An 8 x 8 picture with every kind of mask byte and colour, drawn at 150 % x 75 % about a moved
  // pivot over a screen of varied pixels.
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFFFFu;
  };
  std::vector<uint32_t> colours(64);
  for (uint32_t& c : colours) c = next();
  ShowPicture(
      kLayer, 8, 8, [&](int x, int y) { return colours[static_cast<size_t>(y * 8 + x)]; },
      [](int x, int y) { return static_cast<uint8_t>((x * 37 + y * 53 + 11) % 256); });
  std::vector<uint32_t> background(static_cast<size_t>(kScreenW) * kScreenH);
  for (uint32_t& p : background) p = next();
  const auto draw = [&](int32_t mode, int32_t opacity) {
    EXPECT_EQ(Start(kLayer, 65, {20, 1, -1, 150, 75, 150, 75, 0, 0, mode, opacity}), 1);
    std::copy(background.begin(), background.end(), GetScreenBuffer());
    DrawAt(kLayer, 0);
    return ScreenPixels();
  };
  const std::vector<uint32_t> mask = draw(2, 100);
  ASSERT_NE(mask, background);
  EXPECT_EQ(draw(3, 100), mask);
  EXPECT_EQ(draw(2, 0), background);
  EXPECT_EQ(draw(3, 0), background);
  std::vector<uint32_t> previous = background;
  bool strictlyBetween = false;
  for (int32_t opacity : {1, 10, 33, 50, 77, 99, 100}) {
    const std::vector<uint32_t> screen = draw(2, opacity);
    for (size_t i = 0; i < screen.size(); ++i) {
      for (int shift = 0; shift < 24; shift += 8) {
        const int b = static_cast<int>((background[i] >> shift) & 0xFF),
                  m = static_cast<int>((mask[i] >> shift) & 0xFF);
        const int s = static_cast<int>((screen[i] >> shift) & 0xFF),
                  p = static_cast<int>((previous[i] >> shift) & 0xFF);
        ASSERT_GE(s, std::min(b, m)) << "opacity " << opacity << " pixel " << i;
        ASSERT_LE(s, std::max(b, m)) << "opacity " << opacity << " pixel " << i;
        // Never farther from the mask result than at a lower opacity.
        ASSERT_LE(std::abs(m - s), std::abs(m - p)) << "opacity " << opacity << " pixel " << i;
        strictlyBetween |= s != b && s != m;
      }
    }
    previous = screen;
  }
  EXPECT_TRUE(strictlyBetween);
}

TEST(StretchBltRows, RowBlendsEveryByteByItsWeight) {
  // Random source and screen pixels (the unused top byte as well), mask bytes and columns (some
  // outside the picture), every opacity's weights; each byte checked against
  // (S x w + D x (256 - w)) >> 8 taken byte by byte.
  std::mt19937 rng(23);
  for (uint32_t opacity : {0u, 1u, 77u, 128u, 200u, 255u, 256u}) {
    std::array<uint16_t, 256> weights{};
    for (uint32_t m = 0; m < 256; ++m) weights[m] = static_cast<uint16_t>(StretchBltWeight(m, opacity));
    for (int round = 0; round < 60; ++round) {
      constexpr int kSourceWidth = 19;
      std::vector<uint32_t> source(kSourceWidth);
      std::vector<uint8_t> mask(kSourceWidth);
      for (int i = 0; i < kSourceWidth; ++i) {
        source[static_cast<size_t>(i)] = rng();
        mask[static_cast<size_t>(i)] = static_cast<uint8_t>(round % 3 == 0 ? (rng() % 2) * 255 : rng() % 256);
      }
      const int count = static_cast<int>(rng() % 40);
      std::vector<int> columns(static_cast<size_t>(count));
      for (int& c : columns) c = rng() % 5 == 0 ? -1 : static_cast<int>(rng() % kSourceWidth);
      std::vector<uint32_t> row(static_cast<size_t>(count));
      for (uint32_t& p : row) p = rng();
      const std::vector<uint32_t> before = row;
      StretchBltMaskRowPlain({source.data(), mask.data(), columns.data(), weights.data(), row.data(), count});
      for (size_t x = 0; x < row.size(); ++x) {
        uint32_t expected = before[x];
        if (columns[x] >= 0) {
          const uint32_t s = source[static_cast<size_t>(columns[x])];
          const uint32_t w = weights[mask[static_cast<size_t>(columns[x])]];
          expected = 0;
          for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t byte = (((s >> shift) & 0xFF) * w + ((before[x] >> shift) & 0xFF) * (256 - w)) >> 8;
            expected |= byte << shift;
          }
        }
        ASSERT_EQ(row[x], expected) << "opacity " << opacity << " at " << x;
      }
    }
  }
}

TEST_F(StretchBltTest, OpacityFollowsItsCurve) {
  // From p12 = 0 to p11 = 100 over 20 frames: o = 12800 / 100 = 128 half way, as "mask at 50".
  ShowPicture(kLayer, 4, 4, Distinct, [](int, int) { return static_cast<uint8_t>(255); });
  DrawOverGrey({20, 0, 0, 100, 100, 100, 100, 0, 0, 2, 100, 0}, 10);
  EXPECT_EQ(At(15, 10), 0x483428u);
  DrawOverGrey({20, 0, 0, 100, 100, 100, 100, 0, 0, 2, 100, 0}, 20);
  EXPECT_EQ(At(15, 10), Distinct(1, 0));
}

TEST_F(StretchBltTest, ExtremeScalesStayOnTheScreen) {
  // Scales below 0.001 are taken as 0.001, and the largest ones fill the screen from a pixel or
  // two: only the picture's colours and the screen's are ever seen.
  const std::vector<int32_t> scales[] = {{20, 0, 0, 0, 0, 0, 0},
                                         {20, 0, 0, -500, -500, -500, -500},
                                         {20, 0, 0, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
                                         {20, INT_MIN, INT_MAX, 100000, 1, 100000, 1},
                                         {20, 0, 0, INT_MIN, INT_MAX, INT_MAX, INT_MIN}};
  for (const auto& params : scales) {
    DrawOverGrey(params);
    for (uint32_t p : ScreenPixels()) {
      const uint32_t rgb = p & 0xFFFFFF;
      bool known = rgb == kGrey;
      for (int y = 0; y < 4 && !known; ++y) {
        for (int x = 0; x < 4 && !known; ++x) known = rgb == Distinct(x, y);
      }
      ASSERT_TRUE(known) << params[3];
    }
  }
}

}  // namespace
}  // namespace qvx
