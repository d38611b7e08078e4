// A 32 x 24 screen with an effect system, for exact-pixel tests of the effects that draw: pictures
// made in place (a uniform colour or one whose pixels say where they are), the frame loop the game
// runs, and a save round trip that compares the frames after a restore with the uninterrupted run.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/random.h"
#include "effects/effect_system.h"
#include "graphics/graphics_startup.h"
#include "graphics/picture.h"
#include "graphics/screen.h"

namespace qvx::small_screen {

constexpr int kW = 32;
constexpr int kH = 24;

// A picture pixel that says where it is: red = x, green = y, blue 7.
constexpr uint32_t Coded(int x, int y) {
  return (static_cast<uint32_t>(x) << 16) | (static_cast<uint32_t>(y) << 8) | 7u;
}

constexpr uint32_t Rgb(int r, int g, int b) {
  return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

using PixelRule = std::function<uint32_t(int x, int y)>;

inline PixelRule Uniform(uint32_t colour) {
  return [colour](int, int) { return colour; };
}

// Makes picture `layer` w x h by `rule` and shows it on the layer at (x, y) (every rectangle).
inline void ShowPicture(EffectSystem& system, int layer, int w, int h, const PixelRule& rule, int x = 0, int y = 0) {
  CPicture* picture = system.GetLayerPicture(layer);
  picture->Release();
  ASSERT_TRUE(picture->Create(w, h));
  for (int py = 0; py < h; ++py) {
    for (int px = 0; px < w; ++px) picture->GetPixels()[py * w + px] = rule(px, py);
  }
  system.SetLayerPicture(layer, layer);
  for (int type = 0; type < layer_rect::kTypeCount; ++type) {
    if (type != layer_rect::kSource) system.SetLayerRect(layer, type, {x, y, w, h});
  }
}

// The game's frame: advance, update, move, finish, then both drawing passes.
inline void RunFrame(EffectSystem& system, int frames = 1) {
  system.AdvanceLayers(frames);
  system.UpdateLayerEffects();
  system.UpdateLayerMoves();
  system.CheckFinishedLayers();
  system.CheckLayerRedraw();
  system.DrawLayers(0, 0);
  system.DrawLayers(1, 0);
}

inline std::vector<uint32_t> ScreenPixels() { return {GetScreenBuffer(), GetScreenBuffer() + kW * kH}; }

class SmallScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitGraphics(kW, kH));
    system_ = std::make_unique<EffectSystem>();
  }
  void TearDown() override {
    system_.reset();
    ShutdownGraphics();
  }
  EffectSystem& System() { return *system_; }
  void Show(int layer, int w, int h, const PixelRule& rule, int x = 0, int y = 0) {
    ShowPicture(*system_, layer, w, h, rule, x, y);
  }
  void Start(int layer, int id, const std::vector<int32_t>& params) {
    ASSERT_EQ(system_->SetLayerEffect(layer, id, static_cast<int>(params.size()), params.data()), 1) << id;
  }
  // One drawing pass with the layer's counter set to `counter` (nothing advances or moves).
  void DrawAt(int layer, int counter) {
    system_->GetLayer(layer)[layer_word::kCounter] = counter;
    system_->DrawLayers(0, 1);
  }
  static uint32_t At(int x, int y) { return GetScreenBuffer()[y * kW + x] & 0xFFFFFFu; }
  EffectLayer& Layer(int layer) { return system_->GetLayer(layer); }

  std::unique_ptr<EffectSystem> system_;
};

// Builds a scene in `system` (the same in both runs).
using SceneBuilder = std::function<void(EffectSystem&)>;

// Starts `id` on `layer` of the scene, runs 3 frames, saves the snapshot through both sections and
// runs 30 more frames; a fresh system restored from the sections (the screen as it was at the
// snapshot, the generator seeded alike) must draw the same 30 frames. The run must change the
// screen, or the comparison would show nothing.
inline void ExpectRestoredRunMatches(int id, int layer, const std::vector<int32_t>& params, const SceneBuilder& scene) {
  constexpr int kFrames = 30;
  std::vector<uint8_t> effect, names;
  std::vector<uint32_t> screenAtSnapshot;
  std::vector<std::vector<uint32_t>> uninterrupted;
  {
    EffectSystem system;
    scene(system);
    ASSERT_EQ(system.SetLayerEffect(layer, id, static_cast<int>(params.size()), params.data()), 1) << id;
    SeedRandom(77);
    for (int f = 0; f < 3; ++f) RunFrame(system);
    system.SnapshotLayers();
    effect = system.WriteEffectSection();
    names = EffectSystem::WriteNameSection(system.GetPictureNames());
    screenAtSnapshot = ScreenPixels();
    SeedRandom(1234);
    for (int f = 0; f < kFrames; ++f) {
      RunFrame(system);
      uninterrupted.push_back(ScreenPixels());
    }
  }
  bool changes = false;
  for (const auto& frame : uninterrupted) changes = changes || frame != uninterrupted.front();
  EXPECT_TRUE(changes) << "effect " << id << " draws the same frame throughout";
  EffectSystem restored;
  scene(restored);
  ASSERT_TRUE(restored.RestoreFromSave(effect, names)) << id;
  std::copy(screenAtSnapshot.begin(), screenAtSnapshot.end(), GetScreenBuffer());
  SeedRandom(1234);
  for (int f = 0; f < kFrames; ++f) {
    RunFrame(restored);
    ASSERT_TRUE(ScreenPixels() == uninterrupted[static_cast<size_t>(f)]) << "effect " << id << " frame " << f;
  }
}

}  // namespace qvx::small_screen
