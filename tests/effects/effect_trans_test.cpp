// The translucent picture inside a clip window (9): the percentage runs from p3 to p2, the window
// from (p11 .. p14) to (p7 .. p10); nothing changes outside the window and the destination.
#include <climits>
#include <vector>

#include "effects/layer_pixels_fixture.h"

namespace qvx {
namespace {

class ClipTransTest : public LayerPixelsTest {
 protected:
  static constexpr int kLayer = 6;
  static constexpr uint32_t kGrey = 0x404040;
  // The sprite's pixel (x, y): every pixel differs, so a wrong source origin shows.
  static uint32_t Sprite(int x, int y) {
    return 0x800000u | (static_cast<uint32_t>(x) << 8) | static_cast<uint32_t>(y);
  }
  // An 8 x 8 sprite at (4, 4) over grey.
  void ShowSprite(bool withMask) {
    ShowColour(kGrey);
    const auto mask = [](int x, int y) -> uint8_t { return x < 2 && y < 2 ? 0 : 255; };
    ShowPicture(kLayer, 8, 8, Sprite, 4, 4, withMask ? std::function<uint8_t(int, int)>(mask) : nullptr);
  }
  // The screen shows the sprite (opaque, at 100 %) inside [left, right) x [top, bottom), grey elsewhere.
  static ::testing::AssertionResult SpriteOnlyIn(int left, int top, int right, int bottom) {
    return ScreenIs(
        [=](int x, int y) { return x >= left && x < right && y >= top && y < bottom ? Sprite(x - 4, y - 4) : kGrey; });
  }
};

TEST_F(ClipTransTest, TheWindowCutsTheDestinationAndMovesTheSource) {
  struct Case {
    std::vector<int32_t> params;
    int counter;
    int left, top, right, bottom;  // what shows of the sprite (empty: nothing)
  };
  const Case cases[] = {
      // No window (p6 = 0): the whole destination.
      {{20, 100, 100}, 0, 4, 4, 12, 12},
      // A still window (6, 6, 3, 2): its intersection with the destination, the source moved by (2, 2).
      {{20, 100, 100, 0, 0, 1, 6, 6, 3, 2}, 0, 6, 6, 9, 8},
      // A window reaching past the destination is cut to it.
      {{20, 100, 100, 0, 0, 1, 0, 8, 100, 100}, 10, 4, 8, 12, 12},
      // A window moving from the whole screen (p11 .. p14) to (6, 6, 3, 2): half way it is
      // (3, 3, 18, 13) (each EP rounds half up), which covers the destination to (12, 12).
      {{20, 100, 100, 0, 0, 1, 6, 6, 3, 2, 0, 0, 32, 24}, 10, 4, 4, 12, 12},
      {{20, 100, 100, 0, 0, 1, 6, 6, 3, 2, 0, 0, 32, 24}, 20, 6, 6, 9, 8},
      // Three quarters: x = 0 + 6 x 0.75 + 0.5 -> 5, w = 32 - 29 x 0.75 + 0.5 -> 10, y 5, h = 24 - 16.5 + 0.5 -> 8.
      {{20, 100, 100, 0, 0, 1, 6, 6, 3, 2, 0, 0, 32, 24}, 15, 5, 5, 12, 12},
      // An empty window, or one of no width or height, draws nothing.
      {{20, 100, 100, 0, 0, 1, 20, 20, 4, 4}, 0, 0, 0, 0, 0},
      {{20, 100, 100, 0, 0, 1, 6, 6, 0, 5}, 0, 0, 0, 0, 0},
      {{20, 100, 100, 0, 0, 1, 6, 6, 5, -3}, 0, 0, 0, 0, 0},
      // Far-away windows and sizes at the end of the int range neither wrap nor draw outside.
      {{20, 100, 100, 0, 0, 1, INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 0, 0, 0, 0, 0},
      {{20, 100, 100, 0, 0, 1, 7, 5, INT_MAX, INT_MAX}, 0, 7, 5, 12, 12},
  };
  for (const Case& c : cases) {
    ShowSprite(false);
    ASSERT_EQ(Start(kLayer, 9, c.params), 1);
    DrawAt(kLayer, c.counter);
    EXPECT_TRUE(SpriteOnlyIn(c.left, c.top, c.right, c.bottom))
        << "window " << (c.params.size() > 6 ? c.params[6] : 0) << " counter " << c.counter;
  }
}

TEST_F(ClipTransTest, PercentageRunsFromP3ToP2AndIsHeldTo0To100) {
  struct Case {
    int32_t end, start;
    int counter;
    uint32_t pixel;  // sprite pixel (2, 3) = 0x800203 at (6, 7) over grey
  };
  // Weight e = percent x 256 / 100; byte = (S x e + D x (256 - e)) >> 8.
  const Case cases[] = {
      {50, 100, 0, 0x800203},
      // 75 % (EP 75.5 -> 75): e = 192; red (128 x 192 + 64 x 64) >> 8 = 112, green (2 x 192 + 64 x 64)
      // >> 8 = 17, blue (3 x 192 + 4096) >> 8 = 18.
      {50, 100, 10, 0x701112},
      {0, 0, 0, kGrey},
      {-50, -50, 0, kGrey},
      {500, 500, 0, 0x800203},
  };
  for (const Case& c : cases) {
    ShowSprite(false);
    ASSERT_EQ(Start(kLayer, 9, {20, c.end, c.start}), 1);
    DrawAt(kLayer, c.counter);
    EXPECT_EQ(At(6, 7), c.pixel) << c.start << " -> " << c.end << " counter " << c.counter;
    EXPECT_EQ(At(3, 3), kGrey);
  }
}

TEST_F(ClipTransTest, MaskedPicturesDrawThroughTheirMaskOthersEveryPixel) {
  // Without a mask every pixel is drawn, the colour key too.
  ShowSprite(false);
  ASSERT_EQ(Start(kLayer, 9, {20, 100, 100}), 1);
  DrawAt(kLayer, 0);
  EXPECT_EQ(At(4, 4), Sprite(0, 0));
  // With a mask its transparent corner keeps the grey.
  ShowSprite(true);
  ASSERT_EQ(Start(kLayer, 9, {20, 100, 100}), 1);
  DrawAt(kLayer, 0);
  EXPECT_EQ(At(4, 4), kGrey);
  EXPECT_EQ(At(5, 5), kGrey);
  EXPECT_EQ(At(6, 6), Sprite(2, 2));
  EXPECT_EQ(At(11, 11), Sprite(7, 7));
}

TEST_F(ClipTransTest, CarriesOnAfterARestore) {
  EXPECT_TRUE(CarriesOnAfterARestore([this] { ShowSprite(true); }, kLayer, 9,
                                     {40, 20, 100, 0, 0, 1, 6, 6, 3, 2, 0, 0, 32, 24}, 5));
}

TEST_F(ClipTransTest, DamagedWordsChangeNothingOutsideTheDestination) {
  // Every parameter and the counter and total at the ends of the int range, -1, 0, 16 and -2: the
  // window may take any place and size, the drawing stays inside the destination (4, 4, 8, 8).
  const int32_t values[] = {INT_MIN, -1, 0, INT_MAX, 16, -2};
  std::vector<int> words = {layer_word::kCounter, layer_word::kTotal};
  for (int n = 1; n <= 14; ++n) words.push_back(layer_word::kFirstParameter + n - 1);
  for (int word : words) {
    for (int32_t value : values) {
      ShowSprite(false);
      ASSERT_EQ(Start(kLayer, 9, {20, 100, 100, 0, 0, 1, 6, 6, 3, 2, 0, 0, 32, 24}), 1);
      Layer(kLayer)[word] = value;
      system_->DrawLayers(0, 1);
      EXPECT_TRUE(ScreenIs([](int x, int y) {
        const bool inside = x >= 4 && x < 12 && y >= 4 && y < 12;
        return inside ? At(x, y) : kGrey;
      })) << "word "
          << word << " = " << value;
    }
  }
}

}  // namespace
}  // namespace qvx
