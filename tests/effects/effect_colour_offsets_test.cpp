// The screen's contrast from normal to inverted (31): c = EP(254 - 508 x p5 % -> 254 - 508 x p4 %),
// held to -254..254, and each colour byte x becomes 128 + ((x - 128) x 4 x (c x 64) >> 16); the
// light's row loops (20), the vector one against the plain one.
#include "effects/effect_colour_offsets.h"

#include <climits>
#include <random>
#include <vector>

#include "effects/layer_pixels_fixture.h"

namespace qvx {
namespace {

class NegaTest : public LayerPixelsTest {};

constexpr int kNegaLayer = 10;

TEST_F(NegaTest, ContrastRunsFromNormalToInverted) {
  struct Case {
    std::vector<int32_t> params;
    int counter;
    uint32_t in, out;
  };
  const Case cases[] = {
      // Defaults, first frame (c = 254): 200 -> (72 x 254) >> 8 = 71 -> 199; 56 -> -72 -> 56; 128 stays.
      {{}, 0, 0xC83880, 0xC73880},
      // Last frame (c = -253): 200 -> (72 x -253) >> 8 = -72 -> 56; 56 -> 71 -> 199.
      {{}, 20, 0xC83880, 0x38C780},
      // The progress curve rounds the last value -253.5 toward zero: c = -253 there, so the ends
      // of the byte range become 0 -> (-128 x -253) >> 8 = 126 -> 254 and 255 -> -126 -> 2.
      {{}, 20, 0x00FF80, 0xFE0280},
      // Fully inverted (c held at -254 from p4 = 300): 0 -> 127 -> 255, 255 -> -127 -> 1.
      {{20, 0, 0, 300}, 20, 0x00FF80, 0xFF0180},
      // And unchanged only nearly at c = 254: 0 -> -127 -> 1, 255 -> 126 -> 254.
      {{}, 0, 0x00FF80, 0x01FE80},
      // Half way: c = 0.5 truncated to 0, everything grey.
      {{}, 10, 0xC800FF, 0x808080},
      // p5 = 100, p4 = 0 runs backwards: inverted first.
      {{20, 0, 0, 0, 100}, 0, 0xC83880, 0x38C780},
      // p4 = 50 ends grey: c = 254 - 254 = 0.
      {{20, 0, 0, 50}, 20, 0x10F0A0, 0x808080},
      // A quarter of the way: c = 254 - 127 + 0.5 -> 127; 200 -> (72 x 127) >> 8 = 35 -> 163 (0xA3);
      // 0 -> (-128 x 127) >> 8 = -64 -> 64.
      {{}, 5, 0xC80080, 0xA34080},
      // Beyond 100 % the factor is held at -254; far beyond, the products do not wrap.
      {{20, 0, 0, 300}, 20, 0xC83880, 0x38C780},
      {{20, 0, 0, INT_MAX}, 20, 0xC83880, 0x38C780},
      {{20, 0, 0, INT_MIN}, 20, 0xC83880, 0xC73880},
  };
  for (const Case& c : cases) {
    ShowColour(c.in);
    ASSERT_EQ(Start(kNegaLayer, 31, c.params), 1);
    DrawAt(kNegaLayer, c.counter);
    EXPECT_TRUE(ScreenIs([&](int, int) { return c.out; })) << std::hex << c.in << std::dec << " counter " << c.counter;
  }
}

class LightTest : public LayerPixelsTest {};

TEST_F(LightTest, AmountsFollowTheProgressAndSaturate) {
  struct Case {
    std::vector<int32_t> params;
    int counter;
    uint32_t in, out;
  };
  const Case cases[] = {
      // Defaults (64 on every channel over 20 frames): nothing at counter 0, 32 half way, 64 at the end.
      {{}, 0, 0xC864FA, 0xC864FA},
      {{}, 10, 0xC864FA, 0xE884FF},  // 200 + 32, 100 + 32, 250 + 32 held to 255
      {{}, 20, 0xC864FA, 0xFFA4FF},
      // Channels of their own: red 10, green 20, blue 30 at the end.
      {{20, 10, 20, 30}, 20, 0x010203, 0x0B1621},
      // Mode 100 runs from the amounts down to 0.
      {{20, 40, 40, 40, 100}, 0, 0x101010, 0x383838},
      {{20, 40, 40, 40, 100}, 20, 0x101010, 0x101010},
      // A negative amount adds nothing; one above 255 saturates the channel.
      {{20, -30, 10, 300}, 20, 0x808080, 0x808AFF},
      {{20, INT_MIN, INT_MAX, 0}, 20, 0x808080, 0x80FF80},
  };
  for (const Case& c : cases) {
    ShowColour(c.in);
    ASSERT_EQ(Start(kNegaLayer, 20, c.params), 1);
    DrawAt(kNegaLayer, c.counter);
    EXPECT_TRUE(ScreenIs([&](int, int) { return c.out; })) << std::hex << c.in << std::dec << " counter " << c.counter;
  }
}

TEST_F(NegaTest, ColourEffectsCarryOnAfterARestore) {
  const auto scene = [this] { ShowPattern(); };
  EXPECT_TRUE(CarriesOnAfterARestore(scene, kNegaLayer, 31, {24, 5, 0, 80, 10}, 3));
  EXPECT_TRUE(CarriesOnAfterARestore(scene, kNegaLayer, 20, {24, 40, 80, 120, 3}, 3));
}

TEST(LightRows, FastRowEqualsThePlainRow) {
  if (FastLightRow() == &LightRowPlain) GTEST_SKIP() << "this build has no vector row loop";
  std::mt19937 rng(20);
  constexpr size_t kGuard = 5;
  // Amounts at the ends (0, 255) and between; pixels with every byte value, byte 3 included.
  const uint32_t amounts[] = {0x000000, 0xFFFFFF, 0x010203, 0x80FF00, 0x7F7F7F};
  for (size_t n = 0; n <= 67; ++n) {
    for (size_t offset = 0; offset < 4; ++offset) {
      for (uint32_t amount : amounts) {
        std::vector<uint32_t> pixels(offset + n + kGuard);
        for (uint32_t& p : pixels) p = static_cast<uint32_t>(rng());
        std::vector<uint32_t> plain = pixels, fast = pixels;
        LightRowPlain(plain.data() + offset, n, amount);
        FastLightRow()(fast.data() + offset, n, amount);
        ASSERT_EQ(plain, fast) << "n " << n << " offset " << offset << " amounts " << std::hex << amount;
      }
    }
  }
}

TEST(LightRows, PlainRowAddsAndSaturates) {
  std::vector<uint32_t> pixels = {0xAB102030, 0x00F0F0F0, 0x12000000};
  LightRowPlain(pixels.data(), pixels.size(), 0x102030);
  EXPECT_EQ(pixels[0], 0xAB204060u);  // byte 3 kept
  EXPECT_EQ(pixels[1], 0x00FFFFFFu);  // saturated
  EXPECT_EQ(pixels[2], 0x12102030u);
}

}  // namespace
}  // namespace qvx
