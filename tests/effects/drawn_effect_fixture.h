// A 32 x 24 screen with an effect system, for the tests of the effects that draw pictures: layer
// pictures made pixel by pixel (with a mask when one is given, loaded as a game picture is), their
// placement, one frame of the layer passes as the game runs them, and the screen read back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "effects/effect_system.h"
#include "graphics/dwq_format.h"
#include "graphics/graphics_startup.h"
#include "graphics/picture.h"
#include "graphics/screen.h"

namespace qvx::testing_support {

inline constexpr int kScreenW = 32;
inline constexpr int kScreenH = 24;

using PixelAt = std::function<uint32_t(int x, int y)>;
using MaskAt = std::function<uint8_t(int x, int y)>;

// One colour everywhere.
inline PixelAt Flat(uint32_t colour) {
  return [colour](int, int) { return colour; };
}
inline MaskAt FlatMask(uint8_t value) {
  return [value](int, int) { return value; };
}

// Layer `layer` of `system` shows a w x h picture of `colour` (and `mask` when given) at (x, y);
// without a mask the top-left pixel is the colour key.
inline void ShowPictureOn(EffectSystem& system, int layer, int w, int h, const PixelAt& colour, const MaskAt& mask = {},
                          int x = 0, int y = 0) {
  dwq::Picture32 image;
  image.width = w;
  image.height = h;
  for (int py = 0; py < h; ++py) {
    for (int px = 0; px < w; ++px) {
      image.pixels.push_back(colour(px, py) & 0xFFFFFFu);
      if (mask) image.mask.push_back(mask(px, py));
    }
  }
  CPicture* picture = system.GetLayerPicture(layer);
  ASSERT_EQ(picture->LoadFromMemory(dwq::WritePlain24(image, {})), 1);
  ASSERT_EQ(picture->HasMask(), static_cast<bool>(mask));
  system.SetLayerPicture(layer, layer);
  const LayerRect r{x, y, w, h};
  for (int type : {layer_rect::kDestination, layer_rect::kMoveStart, layer_rect::kMoveEnd}) {
    system.SetLayerRect(layer, type, r);
  }
}

// One frame of the layer passes as the game runs them, every layer drawn.
inline void RunLayerFrame(EffectSystem& system) {
  system.AdvanceLayers(1);
  system.UpdateLayerEffects();
  system.UpdateLayerMoves();
  system.CheckFinishedLayers();
  system.CheckLayerRedraw();
  system.DrawLayers(0, 1);
  system.DrawLayers(1, 1);
}

class DrawnEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitGraphics(kScreenW, kScreenH));
    system_ = std::make_unique<EffectSystem>();
  }
  void TearDown() override {
    system_.reset();
    ShutdownGraphics();
  }

  // Layer `layer` shows a w x h picture of `colour` (and `mask` when given) at (x, y); without a
  // mask the top-left pixel is the colour key.
  void ShowPicture(int layer, int w, int h, const PixelAt& colour, const MaskAt& mask = {}, int x = 0, int y = 0) {
    ShowPictureOn(*system_, layer, w, h, colour, mask, x, y);
  }
  // The layer's destination and both move rectangles at (x, y) with the picture's size.
  void Place(int layer, int x, int y) {
    const CPicture* picture = system_->GetLayerPicture(layer);
    const LayerRect r{x, y, picture->GetWidth(), picture->GetHeight()};
    for (int type : {layer_rect::kDestination, layer_rect::kMoveStart, layer_rect::kMoveEnd}) {
      system_->SetLayerRect(layer, type, r);
    }
  }
  int Start(int layer, int id, const std::vector<int32_t>& params) {
    return system_->SetLayerEffect(layer, id, static_cast<int>(params.size()), params.data());
  }
  EffectLayer& Layer(int layer) { return system_->GetLayer(layer); }
  CCommonEffect& Effect(int id) { return *system_->GetEffect(id); }

  static void FillScreenWith(uint32_t colour) {
    std::fill_n(GetScreenBuffer(), static_cast<size_t>(kScreenW) * kScreenH, colour);
  }
  static uint32_t At(int x, int y) { return GetScreenBuffer()[y * kScreenW + x] & 0xFFFFFFu; }
  static std::vector<uint32_t> ScreenPixels() {
    return {GetScreenBuffer(), GetScreenBuffer() + static_cast<size_t>(kScreenW) * kScreenH};
  }
  // Draws only the effect of `layer` at `counter` over the screen as it stands (the effects tested
  // with it draw their pictures themselves).
  void DrawAt(int layer, int counter) {
    EffectLayer& record = Layer(layer);
    record[layer_word::kCounter] = counter;
    CCommonEffect* effect = system_->GetEffect(record.EffectId());
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->DrawsPicture(record, layer), 0);
    effect->Draw(record, layer);
  }
  void Frame() { RunLayerFrame(*system_); }

  std::unique_ptr<EffectSystem> system_;
};

}  // namespace qvx::testing_support
