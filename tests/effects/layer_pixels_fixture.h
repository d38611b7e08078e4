// A 32 x 24 screen with an effect system, for the pixel tests of the effect families: pictures on
// layers (a pattern in which every pixel differs, flat colours, masked sprites), starting an
// effect, drawing it at a chosen counter or running whole frames, and reading pixels back.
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

namespace qvx {

class LayerPixelsTest : public ::testing::Test {
 protected:
  static constexpr int kW = 32;
  static constexpr int kH = 24;

  void SetUp() override {
    ASSERT_TRUE(InitGraphics(kW, kH));
    system_ = std::make_unique<EffectSystem>();
  }
  void TearDown() override {
    system_.reset();
    ShutdownGraphics();
  }

  // The background pattern: red = x, green = y, blue 0x5A, so every pixel of the screen differs.
  static uint32_t Pattern(int x, int y) {
    return (static_cast<uint32_t>(x) << 16) | (static_cast<uint32_t>(y) << 8) | 0x5Au;
  }

  // A w x h picture on `layer` at (x, y) with pixels from `pixel` and, when `mask` is given, a mask
  // from it (loaded from a .dwq image made here, as the game's masked pictures are).
  void ShowPicture(int layer, int w, int h, const std::function<uint32_t(int, int)>& pixel, int x = 0, int y = 0,
                   const std::function<uint8_t(int, int)>& mask = nullptr) {
    dwq::Picture32 image;
    image.width = w;
    image.height = h;
    for (int py = 0; py < h; ++py) {
      for (int px = 0; px < w; ++px) {
        image.pixels.push_back(pixel(px, py));
        if (mask) image.mask.push_back(mask(px, py));
      }
    }
    CPicture* picture = system_->GetLayerPicture(layer);
    ASSERT_EQ(picture->LoadFromMemory(dwq::WritePlain24(image, {})), 1);
    ASSERT_EQ(picture->HasMask(), static_cast<bool>(mask));
    system_->SetLayerPicture(layer, layer);
    for (int type : {layer_rect::kDestination, layer_rect::kMoveStart, layer_rect::kMoveEnd}) {
      system_->SetLayerRect(layer, type, {x, y, w, h});
    }
  }
  // Layer 0 (opaque) shows the pattern over the whole screen.
  void ShowPattern() { ShowPicture(0, kW, kH, Pattern); }
  // Layer 0 shows one colour over the whole screen.
  void ShowColour(uint32_t colour) {
    ShowPicture(0, kW, kH, [colour](int, int) { return colour; });
  }

  int Start(int layer, int id, const std::vector<int32_t>& params) {
    return system_->SetLayerEffect(layer, id, static_cast<int>(params.size()), params.data());
  }
  // Both drawing passes with the layer's counter set to `counter`.
  void DrawAt(int layer, int counter) {
    system_->GetLayer(layer)[layer_word::kCounter] = counter;
    system_->DrawLayers(0, 1);
    system_->DrawLayers(1, 1);
  }
  // One frame of the layer passes as the game runs them.
  void RunFrame() {
    system_->AdvanceLayers(1);
    system_->UpdateLayerEffects();
    system_->UpdateLayerMoves();
    system_->CheckFinishedLayers();
    system_->CheckLayerRedraw();
    system_->DrawLayers(0, 1);
    system_->DrawLayers(1, 1);
  }
  EffectLayer& Layer(int layer) { return system_->GetLayer(layer); }

  static uint32_t At(int x, int y) { return GetScreenBuffer()[y * kW + x] & 0xFFFFFFu; }
  static std::vector<uint32_t> Screen() {
    std::vector<uint32_t> s(GetScreenBuffer(), GetScreenBuffer() + kW * kH);
    for (uint32_t& p : s) p &= 0xFFFFFFu;
    return s;
  }
  // The screen as `expected` says pixel by pixel; the first difference is reported.
  static ::testing::AssertionResult ScreenIs(const std::function<uint32_t(int, int)>& expected) {
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        if (At(x, y) != expected(x, y)) {
          return ::testing::AssertionFailure()
                 << "pixel (" << x << ", " << y << ") is " << std::hex << At(x, y) << ", expected " << expected(x, y);
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  // Builds the scene with `scene` on a fresh system, starts `id` on `layer`, runs `before` frames,
  // takes a checkpoint and writes both save sections, then runs 30 frames; then builds the scene
  // again on another fresh system, restores the sections into it and runs 30 frames from the same
  // screen. Success when every one of those frames is identical to the uninterrupted run.
  ::testing::AssertionResult CarriesOnAfterARestore(const std::function<void()>& scene, int layer, int id,
                                                    const std::vector<int32_t>& params, int before) {
    constexpr int kFrames = 30;
    const auto raw = [] { return std::vector<uint32_t>(GetScreenBuffer(), GetScreenBuffer() + kW * kH); };
    system_ = std::make_unique<EffectSystem>();
    scene();
    if (Start(layer, id, params) != 1) return ::testing::AssertionFailure() << "effect " << id << " did not start";
    for (int f = 0; f < before; ++f) RunFrame();
    system_->SnapshotLayers();
    const std::vector<uint8_t> effect = system_->WriteEffectSection();
    const std::vector<uint8_t> names = EffectSystem::WriteNameSection(system_->GetPictureNames());
    const std::vector<uint32_t> atCheckpoint = raw();
    std::vector<std::vector<uint32_t>> uninterrupted;
    for (int f = 0; f < kFrames; ++f) {
      RunFrame();
      uninterrupted.push_back(raw());
    }
    system_ = std::make_unique<EffectSystem>();
    scene();
    if (!system_->RestoreFromSave(effect, names)) return ::testing::AssertionFailure() << "the restore was refused";
    std::copy(atCheckpoint.begin(), atCheckpoint.end(), GetScreenBuffer());
    for (int f = 0; f < kFrames; ++f) {
      RunFrame();
      if (raw() != uninterrupted[static_cast<size_t>(f)]) {
        return ::testing::AssertionFailure() << "effect " << id << " differs " << f + 1 << " frames after the restore";
      }
    }
    return ::testing::AssertionSuccess();
  }

  std::unique_ptr<EffectSystem> system_;
};

}  // namespace qvx
