// Fades over the whole screen: in from a colour (10) and out to a colour that then stays as a fill
// (11). Expected bytes by the fade rule, byte = hi(Q(level) x 2D) + hi(Q(colour level) x 2C), with
// Q(p) = p x 32767 / 100 and hi the upper 16 bits.
#include <vector>

#include "effects/layer_pixels_fixture.h"

namespace qvx {
namespace {

class FadeTest : public LayerPixelsTest {};

constexpr int kFadeLayer = 10;         // no picture: the fade works on the screen alone
constexpr uint32_t kScene = 0xC86432;  // (200, 100, 50)

TEST_F(FadeTest, LevelsFollowTheProgress) {
  struct Case {
    int id;
    std::vector<int32_t> params;
    int counter;
    uint32_t expected;
  };
  const Case cases[] = {
      // Half way in from black: level 50, Q = 16383; 200 -> 99, 100 -> 49, 50 -> 24.
      {10, {}, 10, 0x633118},
      // From (255, 128, 0) half way: the colour at Q = 16383 adds 127 and 63.
      {10, {20, 255, 128, 0}, 10, 0xE27018},
      // The first frame is the colour alone (level 0: 2 x 32767 x C >> 16, one below C).
      {10, {20, 255, 128, 0}, 0, 0xFE7F00},
      // The last frame is the scene at level 100, one below each byte.
      {10, {}, 20, 0xC76331},
      // A quarter of the way out to black: level 75, Q = 24575; 200 -> 149, 100 -> 74, 50 -> 37.
      {11, {}, 5, 0x954A25},
      // Mode 30 (shape 2, the square): at half time 25 % done, the same level 75.
      {11, {20, 0, 0, 0, 30}, 10, 0x954A25},
  };
  for (const Case& c : cases) {
    ShowColour(kScene);
    ASSERT_EQ(Start(kFadeLayer, c.id, c.params), 1);
    DrawAt(kFadeLayer, c.counter);
    EXPECT_TRUE(ScreenIs([&](int, int) { return c.expected; })) << "effect " << c.id << " counter " << c.counter;
  }
}

TEST_F(FadeTest, FadeOutReachesTheColourItsFillThenShows) {
  // Colours are taken mod 256 as the fill takes them: -1 fades to white and stays white, 300 to 44.
  struct Case {
    int32_t colour;
    uint32_t lastFrame;  // the colour at level 100 (one below it)
    uint32_t fill;
  };
  const Case cases[] = {{-1, 0xFEFEFE, 0xFFFFFF}, {300, 0x2B2B2B, 0x2C2C2C}, {128, 0x7F7F7F, 0x808080}};
  for (const Case& c : cases) {
    ShowColour(kScene);
    ASSERT_EQ(Start(kFadeLayer, 11, {2, c.colour}), 1);
    DrawAt(kFadeLayer, 2);
    EXPECT_EQ(At(3, 3), c.lastFrame) << c.colour;
    Layer(kFadeLayer)[layer_word::kCounter] = 1;
    RunFrame();  // reaches the total: the layer becomes the fill
    EXPECT_EQ(Layer(kFadeLayer).EffectId(), 54);
    EXPECT_EQ(At(3, 3), c.fill) << c.colour;
  }
}

TEST_F(FadeTest, FadeInFromAColourOutsideTheByteRange) {
  ShowColour(kScene);
  ASSERT_EQ(Start(kFadeLayer, 10, {20, -1}), 1);  // from white, as a fill of -1 shows
  DrawAt(kFadeLayer, 0);
  EXPECT_EQ(At(3, 3), 0xFEFEFEu);
}

TEST_F(FadeTest, CarriesOnAfterARestore) {
  struct Case {
    int id;
    std::vector<int32_t> params;
    int before;
  };
  // The fade-out ends and hands over to its fill after the checkpoint; the fade-in returns to idle.
  const Case cases[] = {{11, {10, 40, 80, 120}, 4}, {10, {10, 255, 0, 0, 30}, 3}};
  for (const Case& c : cases) {
    EXPECT_TRUE(CarriesOnAfterARestore([this] { ShowColour(kScene); }, kFadeLayer, c.id, c.params, c.before));
  }
}

}  // namespace
}  // namespace qvx
