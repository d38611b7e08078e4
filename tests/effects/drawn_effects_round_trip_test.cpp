// The change, mask wipe, motion, cel and scaling effects (40, 60, 61, 62, 119, 19, 63, 65, 98) on
// scenes where each of them draws: a checkpoint written to both save sections and restored into a
// fresh system carries on exactly as the uninterrupted run for 30 frames.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/random.h"
#include "effects/drawn_effect_fixture.h"

namespace qvx {
namespace {

using testing_support::Flat;
using testing_support::kScreenH;
using testing_support::kScreenW;
using testing_support::RunLayerFrame;
using testing_support::ShowPictureOn;

// The layer every scene runs its effect on; the sprite scenes place their 6 x 6 picture there at
// (5, 5).
constexpr int kLayer = 4;
constexpr int kFrames = 30;

// Red x x 8, green y x 10, blue x + y, each under 256 on the 32 x 24 screen: (2, 3) gives
// 0x101E05, and (0, 0) gives black, the colour key.
uint32_t Gradient(int x, int y) {
  return (static_cast<uint32_t>(x * 8) << 16) | (static_cast<uint32_t>(y * 10) << 8) | static_cast<uint32_t>(x + y);
}
// Bands four columns wide cycle red, blue, green, white: x = 9 gives (9 / 4) % 4 = 2, green; (0,
// 0) is kept black as the colour key.
uint32_t Cels(int x, int y) {
  constexpr uint32_t kCels[] = {0xFF0000, 0x0000FF, 0x00FF00, 0xFFFFFF};
  return x == 0 && y == 0 ? 0 : kCels[(x / 4) % 4];
}
// Wraps past 255: (31, 23) gives (248 + 69) % 256 = 61.
uint8_t MaskRamp(int x, int y) { return static_cast<uint8_t>((x * 8 + y * 3) % 256); }

struct Scene {
  int id;
  std::vector<int32_t> params;
  std::function<void(EffectSystem&)> build;  // the effect's layer and the layers it reads
};

// Effect 66 with no parameters keeps the layer's picture loaded but not drawn by itself, so it
// shows only where the effect under test draws it.
void Hide(EffectSystem& system, int layer) { system.SetLayerEffect(layer, 66, 0, nullptr); }

std::vector<Scene> Scenes() {
  // Sprites keep their top-left pixel (black) as the colour key.
  const auto sprite = [](EffectSystem& s) { ShowPictureOn(s, kLayer, 6, 6, Gradient, {}, 5, 5); };
  return {
      {40,
       {20, 7},
       [](EffectSystem& s) {
         ShowPictureOn(s, kLayer, kScreenW, kScreenH, Gradient, MaskRamp);
         ShowPictureOn(s, 7, kScreenW, kScreenH, Flat(0x20A0F0), [](int, int) { return uint8_t{255}; });
         Hide(s, 7);
       }},
      {60,
       {20, 12, 13, 2},
       [](EffectSystem& s) {
         ShowPictureOn(s, kLayer, kScreenW, kScreenH, Gradient);
         ShowPictureOn(s, 12, kScreenW, kScreenH, Flat(0x102030));
         // The gradient with x and y swapped, so this layer differs from both layer 12's flat
         // colour and layer 4.
         ShowPictureOn(s, 13, kScreenW, kScreenH, [](int x, int y) { return Gradient(y, x); });
         Hide(s, 12);
         Hide(s, 13);
       }},
      {61, {20, 1, 1, 1, 7, 0, 0, 0, 0, 12, 6, 100, 20, 1, 5}, sprite},
      {62, {40, 0, 0, 5, 10, 10, -5, 15, 5}, sprite},
      {119, {40, 0, 0, 8, 8, 16, 0}, sprite},
      {19,
       {40, 4, 2, 1, 12, 0, 100, 30, 0, 4},
       [](EffectSystem& s) {
         for (int i = 0; i < 4; ++i) {
           // 0x30 x 4 = 0xC0, so no channel carries into the next: the colours run 0x303030 to
           // 0xC0C0C0.
           const uint32_t colour = 0x303030u * static_cast<uint32_t>(i + 1);
           ShowPictureOn(
               s, 12 + i, 5, 5, [colour](int x, int y) { return x + y == 0 ? 0 : colour; }, {}, i * 7, 8);
           Hide(s, 12 + i);
         }
       }},
      {63, {40, 4, 4, 3, 20, 10, 2, 2, 2, 0, 30, 100}, [](EffectSystem& s) { ShowPictureOn(s, kLayer, 16, 4, Cels); }},
      {65,
       {40, 1, -1, 300, 200, 50, 50, 0, 0, 2, 100, 20},
       [](EffectSystem& s) { ShowPictureOn(s, kLayer, 8, 8, Gradient, MaskRamp); }},
      {98,
       {20, 4, 4, 4, -1, 1, 2, 2, 5, 60, 4, 80, 30},
       [](EffectSystem& s) { ShowPictureOn(s, kLayer, 16, 4, Cels, {}, 10, 10); }},
  };
}

class DrawnEffectsRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(InitGraphics(kScreenW, kScreenH)); }
  void TearDown() override { ShutdownGraphics(); }
  // Copies all 32 x 24 words unmasked, so the top byte is compared too.
  static std::vector<uint32_t> Screen() { return {GetScreenBuffer(), GetScreenBuffer() + kScreenW * kScreenH}; }
  // The scene with its grey background and the effect's layers, the effect not started.
  static void Build(EffectSystem& system, const Scene& scene) {
    ShowPictureOn(system, 0, kScreenW, kScreenH, Flat(0x404040));
    scene.build(system);
  }
};

TEST_F(DrawnEffectsRoundTrip, RestoredLayersCarryOnAsTheUninterruptedRun) {
  for (const Scene& scene : Scenes()) {
    std::vector<uint8_t> effect, names;
    std::vector<uint32_t> screenAtSnapshot, withoutEffect;
    std::vector<std::vector<uint32_t>> uninterrupted;
    {
      // A baseline frame of the same scene with no effect started, used to prove the effect shows.
      EffectSystem plain;
      Build(plain, scene);
      RunLayerFrame(plain);
      withoutEffect = Screen();
    }
    {
      EffectSystem system;
      Build(system, scene);
      ASSERT_EQ(system.SetLayerEffect(kLayer, scene.id, static_cast<int>(scene.params.size()), scene.params.data()), 1);
      // Three frames first, so the checkpoint falls in the middle of the effect rather than at its
      // start.
      for (int f = 0; f < 3; ++f) RunLayerFrame(system);
      system.SnapshotLayers();
      effect = system.WriteEffectSection();
      names = EffectSystem::WriteNameSection(system.GetPictureNames());
      screenAtSnapshot = Screen();
      // The same seed is set again before the restored run, so effects that draw random values
      // repeat them.
      SeedRandom(99);
      for (int f = 0; f < kFrames; ++f) {
        RunLayerFrame(system);
        uninterrupted.push_back(Screen());
      }
    }
    // The effect shows in the run: some frame differs from the scene without it, and frames change.
    bool shows = false, changes = false;
    for (const auto& frame : uninterrupted) {
      shows |= frame != withoutEffect;
      changes |= frame != uninterrupted.front();
    }
    EXPECT_TRUE(shows) << scene.id;
    EXPECT_TRUE(changes) << scene.id;

    EffectSystem restored;
    // The pictures are loaded before the save is applied, as the two sections carry only layer
    // records and picture names.
    Build(restored, scene);
    ASSERT_TRUE(restored.RestoreFromSave(effect, names)) << scene.id;
    // The screen as it stood at the snapshot is put back, because the layers draw over what is
    // already on the screen.
    std::copy(screenAtSnapshot.begin(), screenAtSnapshot.end(), GetScreenBuffer());
    SeedRandom(99);
    for (int f = 0; f < kFrames; ++f) {
      RunLayerFrame(restored);
      // Stops at the first frame that differs, so one divergence reports once instead of for every
      // later frame.
      ASSERT_TRUE(Screen() == uninterrupted[static_cast<size_t>(f)]) << "effect " << scene.id << " frame " << f;
    }
  }
}

}  // namespace
}  // namespace qvx
