// The effects with no drawing rules of their own beyond their row: idle (0), never started (1), the
// hidden buffer (66), the opaque fills (54, 88, 95, 113, 117), the one-shot picture (75), the move's
// settled rectangles (52) and the saved-screen pair (73, 2) around the shared buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "effects/effect_system.h"
#include "graphics/graphics_startup.h"
#include "graphics/picture.h"
#include "graphics/screen.h"

namespace qvx {
namespace {

constexpr int kW = 32;
constexpr int kH = 24;

class BasicEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitGraphics(kW, kH));
    system_ = std::make_unique<EffectSystem>();
  }
  void TearDown() override {
    system_.reset();
    ShutdownGraphics();
  }
  // A w x h picture of `colour` at (x, y) on `layer`; its top-left pixel (the colour key) is black.
  void Show(int layer, int w, int h, uint32_t colour, int x = 0, int y = 0) {
    CPicture* picture = system_->GetLayerPicture(layer);
    ASSERT_TRUE(picture->Create(w, h));
    picture->Fill(static_cast<int>(colour >> 16) & 0xFF, static_cast<int>(colour >> 8) & 0xFF,
                  static_cast<int>(colour) & 0xFF);
    picture->GetPixels()[0] = 0;
    system_->SetLayerPicture(layer, layer);
    system_->SetLayerRect(layer, layer_rect::kDestination, {x, y, w, h});
    system_->SetLayerRect(layer, layer_rect::kMoveStart, {x, y, w, h});
    system_->SetLayerRect(layer, layer_rect::kMoveEnd, {x, y, w, h});
  }
  int Start(int layer, int id, const std::vector<int32_t>& params) {
    return system_->SetLayerEffect(layer, id, static_cast<int>(params.size()), params.data());
  }
  uint32_t At(int x, int y) const { return GetScreenBuffer()[y * kW + x] & 0xFFFFFF; }
  // One frame of the layer passes as the game runs them, every layer drawn.
  void Frame() {
    system_->AdvanceLayers(1);
    system_->UpdateLayerEffects();
    system_->UpdateLayerMoves();
    system_->CheckFinishedLayers();
    system_->CheckLayerRedraw();
    system_->DrawLayers(0, 1);
    system_->DrawLayers(1, 1);
  }

  std::unique_ptr<EffectSystem> system_;
};

TEST_F(BasicEffectTest, FillsCoverTheScreenWithEachColourMod256) {
  struct Case {
    int id;
    std::vector<int32_t> params;
    uint32_t colour;
    int32_t total;
  };
  const Case cases[] = {
      {54, {20, -1, 258, 7}, 0xFF0207, 20},
      {54, {20, 9}, 0x090909, 20},
      {88, {-1, 256, 513}, 0xFF0001, 9999},
      {88, {}, 0x000000, 9999},
      {88, {300}, 0x2C2C2C, 9999},
      {95, {1, 2, 3}, 0x010203, 9999},
      {95, {INT_MIN, INT_MAX}, 0x00FFFF, 9999},
      {113, {5, 1, 2, 3}, 0x010203, 9999},
      {113, {5, 200}, 0xC8C8C8, 9999},
      {117, {7}, 0x070707, 9999},
  };
  for (const Case& c : cases) {
    system_->ResetAllLayers(1);
    Show(0, kW, kH, 0x405060);
    Show(6, 8, 8, 0xFFFFFF, 4, 4);
    ASSERT_EQ(Start(9, c.id, c.params), 1) << c.id;
    EXPECT_EQ(system_->GetLayer(9).Total(), c.total) << c.id;
    Frame();
    // Every pixel, the lower layers' too, has the fill's colour.
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) ASSERT_EQ(At(x, y), c.colour) << c.id << " at " << x << ", " << y;
    }
    // The fills hold: at the end they keep covering the screen.
    system_->GetLayer(9)[layer_word::kCounter] = c.total;
    Frame();
    EXPECT_EQ(system_->GetLayer(9).EffectId(), c.id);
    EXPECT_EQ(At(5, 5), c.colour) << c.id;
  }
}

TEST_F(BasicEffectTest, IdleDrawsThePicturePlainlyTheOthersDoNot) {
  struct Case {
    int id;
    bool drawn;
  };
  // 1 arrives only in a record (a save): setting it starts nothing.
  const Case cases[] = {{0, true}, {1, false}, {66, false}, {52, true}};
  for (const Case& c : cases) {
    system_->ResetAllLayers(1);
    Show(5, 8, 8, 0xFF0000, 10, 10);
    system_->GetLayer(5)[layer_word::kEffectId] = c.id;
    system_->GetLayer(5)[layer_word::kTotal] = 100;
    Frame();
    EXPECT_EQ(At(12, 12), c.drawn ? 0xFF0000u : 0u) << c.id;
    EXPECT_EQ(At(10, 10), 0u) << c.id;  // the colour key
  }
}

TEST_F(BasicEffectTest, OnceShowsOnTheFirstPassAndInItsWindow) {
  struct Case {
    std::vector<int32_t> params;
    std::vector<bool> shown;  // after frames 1, 2, ... (the counter the frame ends on)
  };
  const Case cases[] = {
      // 10 frames, frames 4 and 5: the first pass, then counters 4 and 5, then nothing while it holds.
      {{10, 4, 2}, {true, false, false, true, true, false, false, false, false, false, false, false}},
      {{3}, {true, false, false, false}},
      // A window at the far end of the int range does not wrap around to the early frames.
      {{5, INT_MAX, INT_MAX}, {true, false, false, false, false, false}},
      {{5, INT_MIN, INT_MAX}, {true, false, false, false, false, false}},
      {{5, -10, 100}, {true, true, true, true, true, true}},
      {{5, 2, -3}, {true, false, false, false}},
  };
  for (const Case& c : cases) {
    system_->ResetAllLayers(1);
    Show(7, 8, 8, 0x00FF00, 2, 2);
    ASSERT_EQ(Start(7, 75, c.params), 1);
    for (size_t f = 0; f < c.shown.size(); ++f) {
      Frame();
      EXPECT_EQ(At(4, 4), c.shown[f] ? 0x00FF00u : 0u) << c.params.size() << " parameters, frame " << f + 1;
    }
  }
}

TEST_F(BasicEffectTest, SavedScreenStartsBlackAndCarriesWhatGetCopied) {
  // Before any copy the buffer is black.
  Show(0, kW, kH, 0x405060);
  ASSERT_EQ(Start(12, 2, {20, 0, 0, 0, 1}), 1);
  Frame();
  EXPECT_EQ(At(20, 20), 0u);
  EXPECT_EQ(At(0, 0), 0u);

  // 73 on layer 3 copies the screen as drawn so far: the background and its own picture (plain).
  system_->ResetLayer(12);
  Show(3, 4, 4, 0x0000FF, 8, 8);
  ASSERT_EQ(Start(3, 73, {}), 1);
  Frame();
  const uint32_t background = At(20, 20);
  EXPECT_EQ(background, 0x405060u);
  EXPECT_EQ(At(9, 9), 0x0000FFu);

  // The scene changes; 2 with p5 = 1 puts the copy back from the first frame on.
  system_->ResetLayer(3);
  Show(0, kW, kH, 0x112233);
  ASSERT_EQ(Start(12, 2, {20, 0, 0, 0, 1}), 1);
  Frame();
  EXPECT_EQ(At(20, 20), background);
  EXPECT_EQ(At(9, 9), 0x0000FFu);
  // 2 with p5 = 0 fills its colour at counter 0 (no picture), and shows the copy afterwards.
  ASSERT_EQ(Start(12, 2, {20, 9, 8, 7}), 1);
  system_->DrawLayers(0, 1);
  EXPECT_EQ(At(20, 20), 0x090807u);
  Frame();
  EXPECT_EQ(At(20, 20), background);
}

TEST_F(BasicEffectTest, MoveSettlesAtItsEndAndKeepsTheSource) {
  Show(6, 8, 8, 0xFF0000, 0, 0);
  system_->SetLayerRect(6, layer_rect::kSource, {2, 1, 6, 7});
  system_->SetLayerRect(6, layer_rect::kMoveEnd, {20, 10, 6, 7});
  system_->SetLayerRect(6, layer_rect::kSecondEnd, {1, 2, 3, 4});
  ASSERT_EQ(Start(6, 52, {2}), 1);
  Frame();
  Frame();
  const EffectLayer& layer = system_->GetLayer(6);
  EXPECT_EQ(layer.EffectId(), 0);
  EXPECT_TRUE(layer.Active());
  EXPECT_EQ(layer.Rect(layer_rect::kDestination), (LayerRect{20, 10, 6, 7}));
  EXPECT_EQ(layer.Rect(layer_rect::kSecond), (LayerRect{1, 2, 3, 4}));
  // The part of the picture the script chose is still the part drawn.
  EXPECT_EQ(layer.Rect(layer_rect::kSource), (LayerRect{2, 1, 6, 7}));
  EXPECT_EQ(At(20, 10), 0xFF0000u);  // source (2, 1): not the colour key
}

}  // namespace
}  // namespace qvx
