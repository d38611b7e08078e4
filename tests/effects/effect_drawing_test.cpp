// The effects that draw the layer picture themselves: translucency (8) and colour offsets (99).
#include <gtest/gtest.h>

#include <algorithm>

#include "effects/effect_system.h"
#include "graphics/graphics_startup.h"
#include "graphics/picture.h"
#include "graphics/screen.h"

namespace qvx {
namespace {

constexpr int kW = 32;
constexpr int kH = 24;

class EffectDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitGraphics(kW, kH));
    system_ = std::make_unique<EffectSystem>();
    // A grey background on layer 0 covers the screen.
    Show(0, kW, kH, 0x404040);
  }
  void TearDown() override {
    system_.reset();
    ShutdownGraphics();
  }
  // A w x h picture of `colour` whose top-left pixel (the colour key) is black, at (x, y).
  void Show(int layer, int w, int h, uint32_t colour, int x = 0, int y = 0) {
    CPicture* picture = system_->GetLayerPicture(layer);
    ASSERT_TRUE(picture->Create(w, h));
    picture->Fill(static_cast<int>(colour >> 16) & 0xFF, static_cast<int>(colour >> 8) & 0xFF,
                  static_cast<int>(colour) & 0xFF);
    picture->GetPixels()[0] = 0;
    system_->SetLayerPicture(layer, layer);
    system_->SetLayerRect(layer, layer_rect::kDestination, {x, y, w, h});
  }
  uint32_t At(int x, int y) const { return GetScreenBuffer()[y * kW + x] & 0xFFFFFF; }
  void Draw(int layer, int counter) {
    system_->GetLayer(layer)[layer_word::kCounter] = counter;
    system_->DrawLayers(0, 1);
  }
  std::unique_ptr<EffectSystem> system_;
};

TEST_F(EffectDrawingTest, TranslucentLayerClampsItsPercentage) {
  struct Case {
    int layer;
    int percent;
    uint32_t inside;  // a white pixel of the picture over the grey
    uint32_t key;     // the picture's top-left (colour key) pixel
  };
  const Case cases[] = {
      {5, 50, 0x9F9F9F, 0x404040},   // (255 x 128 + 64 x 128) >> 8; the key pixel is skipped
      {5, 150, 0xFFFFFF, 0x404040},  // above 100: as 100
      {5, -20, 0x404040, 0x404040},  // below 0: as 0, never a negative weight
      {2, 100, 0xFFFFFF, 0x000000},  // an opaque layer draws every pixel, the key too
  };
  for (const Case& c : cases) {
    system_->ResetLayer(5);
    system_->ResetLayer(2);
    Show(c.layer, 4, 4, 0xFFFFFF, 10, 10);
    const int32_t params[] = {20, c.percent};
    ASSERT_EQ(system_->SetLayerEffect(c.layer, 8, 2, params), 1);
    Draw(c.layer, 20);
    EXPECT_EQ(At(11, 11), c.inside) << "layer " << c.layer << " percent " << c.percent;
    EXPECT_EQ(At(10, 10), c.key) << "layer " << c.layer << " percent " << c.percent;
    EXPECT_EQ(At(20, 20), 0x404040u);
  }
}

TEST_F(EffectDrawingTest, ColourOffsetsFollowTheProgress) {
  Show(6, 4, 4, 0x643C14, 10, 10);  // (100, 60, 20)
  // 10 frames, red from 0 to +100, green from 0 to -40, blue from 0 to 0, with transparency.
  const int32_t params[] = {10, 100, -40, 0, 0, 0, 0, 1};
  ASSERT_EQ(system_->SetLayerEffect(6, 99, 8, params), 1);
  Draw(6, 5);
  // Progress adds 0.5 and truncates toward zero: green -20 + 0.5 gives -19.
  EXPECT_EQ(At(11, 11), 0x962914u);  // (150, 41, 20)
  EXPECT_EQ(At(10, 10), 0x404040u);  // the key pixel is left
  Draw(6, 10);
  EXPECT_EQ(At(11, 11), 0xC81514u);  // (200, 21, 20): green -40 + 0.5 gives -39
  // Without transparency the key pixel is drawn with the offsets as well.
  system_->GetLayer(6).SetParam(8, 0);
  Draw(6, 10);
  EXPECT_EQ(At(10, 10), 0x640000u);
}

}  // namespace
}  // namespace qvx
