// Flashes: whole-screen colour frames that end as a fill (17) and the layer picture blinking into
// its silhouette (90).
#include <climits>

#include "effects/layer_pixels_fixture.h"

namespace qvx {
namespace {

class FlashTest : public LayerPixelsTest {};

constexpr int kFlashLayer = 10;  // no picture: the flash works on the screen alone

TEST_F(FlashTest, DefaultsAlternateWhiteAndTheSceneThenStayWhite) {
  ShowPattern();
  ASSERT_EQ(Start(kFlashLayer, 17, {}), 1);
  for (int counter = 0; counter < 20; ++counter) {
    DrawAt(kFlashLayer, counter);
    if (counter % 2 == 0) {
      EXPECT_TRUE(ScreenIs([](int, int) { return 0xFFFFFFu; })) << "counter " << counter;
    } else {
      EXPECT_TRUE(ScreenIs(Pattern)) << "counter " << counter;
    }
  }
  // The frame that reaches the total hands the layer over to a white fill.
  Layer(kFlashLayer)[layer_word::kCounter] = 19;
  RunFrame();
  EXPECT_EQ(Layer(kFlashLayer).EffectId(), 54);
  EXPECT_EQ(Layer(kFlashLayer).Param(2), 255);
  EXPECT_EQ(Layer(kFlashLayer).Param(3), 255);
  EXPECT_EQ(Layer(kFlashLayer).Param(4), 255);
  EXPECT_TRUE(ScreenIs([](int, int) { return 0xFFFFFFu; }));
  RunFrame();
  EXPECT_TRUE(ScreenIs([](int, int) { return 0xFFFFFFu; }));
}

TEST_F(FlashTest, OnAndOffFramesFollowTheCycle) {
  struct Case {
    int on, off;
    int counter;
    bool coloured;
  };
  const Case cases[] = {
      {2, 1, 0, true},
      {2, 1, 1, true},
      {2, 1, 2, false},
      {2, 1, 3, true},
      {2, 1, 5, false},
      {1, 3, 4, true},
      {1, 3, 7, false},
      // A counter a save brought back below 0 stays inside the cycle: -1 is its last frame.
      {2, 1, -1, false},
      {2, 1, -2, true},
      // A cycle of no frames counts as one; p2 = 0 never shows the colour.
      {0, 0, 5, false},
      {3, -3, 9, true},
      {0, 4, 0, false},
      // Sums beyond the int range do not wrap.
      {INT_MAX, INT_MAX, 7, true},
  };
  for (const Case& c : cases) {
    ShowPattern();
    ASSERT_EQ(Start(kFlashLayer, 17, {1000, c.on, c.off, 10, 20, 30}), 1);
    DrawAt(kFlashLayer, c.counter);
    EXPECT_EQ(At(5, 5), c.coloured ? 0x0A141Eu : Pattern(5, 5))
        << "on " << c.on << " off " << c.off << " counter " << c.counter;
  }
}

TEST_F(FlashTest, ColoursAreTakenModulo256AsTheFillTakesThem) {
  ShowPattern();
  // -1 is 255, 256 is 0, 300 is 44: the flash frames show the colour the fill shows after them.
  ASSERT_EQ(Start(kFlashLayer, 17, {2, 1, 1, -1, 256, 300}), 1);
  DrawAt(kFlashLayer, 0);
  EXPECT_EQ(At(0, 0), 0xFF002Cu);
  RunFrame();  // counter 1: the scene
  EXPECT_EQ(At(0, 0), Pattern(0, 0));
  RunFrame();  // counter 2 = total: the fill
  EXPECT_EQ(Layer(kFlashLayer).EffectId(), 54);
  EXPECT_EQ(At(0, 0), 0xFF002Cu);
}

class CharaFlashTest : public LayerPixelsTest {
 protected:
  static constexpr int kSpriteLayer = 6;
  static constexpr uint32_t kRed = 0xC80000;
  // A 4 x 4 red sprite at (10, 10) over grey; its top-left pixel is black (the colour key) and, with
  // a mask, transparent.
  void ShowSprite(bool withMask) {
    ShowColour(0x404040);
    const auto mask = [](int x, int y) -> uint8_t { return x == 0 && y == 0 ? 0 : 255; };
    ShowPicture(
        kSpriteLayer, 4, 4, [](int x, int y) { return x == 0 && y == 0 ? 0u : kRed; }, 10, 10,
        withMask ? std::function<uint8_t(int, int)>(mask) : nullptr);
  }
};

TEST_F(CharaFlashTest, PictureAndSilhouetteAlternate) {
  struct Case {
    int on, off;  // p5, p6
    int counter;
    bool silhouette;
  };
  const Case cases[] = {
      {1, 1, 0, false}, {1, 1, 1, true}, {1, 1, 2, false}, {1, 1, 19, true},  {2, 3, 1, false},
      {2, 3, 2, true},  {2, 3, 4, true}, {2, 3, 5, false}, {1, 1, 20, false},  // at the total the picture stays itself
      {1, 1, -1, true},  // a damaged counter lands inside the cycle
  };
  for (const Case& c : cases) {
    ShowSprite(true);
    ASSERT_EQ(Start(kSpriteLayer, 90, {20, 10, 20, 30, c.on, c.off}), 1);
    DrawAt(kSpriteLayer, c.counter);
    const uint32_t body = c.silhouette ? 0x0A141Eu : kRed;
    EXPECT_EQ(At(11, 11), body) << c.on << "/" << c.off << " counter " << c.counter;
    EXPECT_EQ(At(13, 13), body) << c.on << "/" << c.off << " counter " << c.counter;
    // The masked-out corner and the pixels around the sprite keep the background.
    EXPECT_EQ(At(10, 10), 0x404040u);
    EXPECT_EQ(At(9, 11), 0x404040u);
    EXPECT_EQ(At(14, 11), 0x404040u);
  }
}

TEST_F(CharaFlashTest, DefaultsFlashWhiteOnOddFrames) {
  ShowSprite(true);
  ASSERT_EQ(Start(kSpriteLayer, 90, {}), 1);
  DrawAt(kSpriteLayer, 1);
  EXPECT_EQ(At(12, 12), 0xFFFFFFu);
  DrawAt(kSpriteLayer, 2);
  EXPECT_EQ(At(12, 12), kRed);
}

TEST_F(CharaFlashTest, ASilhouetteNeedsTheMask) {
  // Without a mask the normal frames use the colour key; the silhouette frames draw nothing.
  ShowSprite(false);
  ASSERT_EQ(Start(kSpriteLayer, 90, {}), 1);
  DrawAt(kSpriteLayer, 0);
  EXPECT_EQ(At(12, 12), kRed);
  EXPECT_EQ(At(10, 10), 0x404040u);
  DrawAt(kSpriteLayer, 1);
  EXPECT_EQ(At(12, 12), 0x404040u);
}

TEST_F(CharaFlashTest, FlashesCarryOnAfterARestore) {
  // The flash reaches its fill after the checkpoint; the silhouette cycle runs through its total.
  EXPECT_TRUE(CarriesOnAfterARestore([this] { ShowPattern(); }, kFlashLayer, 17, {9, 2, 1, 10, 20, 30}, 2));
  EXPECT_TRUE(CarriesOnAfterARestore([this] { ShowSprite(true); }, kSpriteLayer, 90, {25, 10, 20, 30, 2, 3}, 4));
}

}  // namespace
}  // namespace qvx
