// Layer records as saves bring them back, for every effect id: damaged words (the far ends of the
// int range, -1, 0, layer indexes 16 and -2, destinations off the screen) draw nothing outside the
// screen and crash nothing; a record written and restored into a fresh system carries on exactly
// as the uninterrupted run.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/random.h"
#include "effects/effect_catalogue.h"
#include "effects/effect_system.h"
#include "graphics/graphics_startup.h"
#include "graphics/picture.h"
#include "graphics/screen.h"

namespace qvx {
namespace {

constexpr int kW = 32;
constexpr int kH = 24;
constexpr int kLayer = 5;
constexpr uint32_t kGuard = 0xDEADBEEF;

// Parameters that let every id start; the layers they name hold pictures.
std::vector<int32_t> StartParameters(int id) {
  switch (id) {
    case 40:
    case 59:
    case 123:
      return {6, 12};
    case 60:
    case 101:
      return {6, 12, 13};
    default:
      return {};
  }
}

// A background, a small masked sprite on the effect's layer and screen-sized masked pictures on the
// layers effects read by default (12, 13) and on others.
void BuildScene(EffectSystem& system, int layer) {
  const struct {
    int index, w, h;
    int r, g, b;
  } pictures[] = {{0, kW, kH, 40, 60, 80},    {layer, 8, 8, 250, 20, 20},  {7, kW, kH, 10, 200, 10},
                  {12, kW, kH, 200, 200, 10}, {13, kW, kH, 128, 128, 128}, {15, 6, 6, 1, 2, 250}};
  for (const auto& p : pictures) {
    auto* picture = system.GetLayerPicture(p.index);
    picture->Release();
    ASSERT_TRUE(picture->Create(p.w, p.h));
    picture->Fill(p.r, p.g, p.b);
    picture->GetPixels()[0] = 0;
    system.SetLayerPicture(p.index, p.index);
  }
  system.SetLayerRect(layer, layer_rect::kDestination, {10, 6, 8, 8});
  system.SetLayerRect(layer, layer_rect::kMoveStart, {10, 6, 8, 8});
  system.SetLayerRect(layer, layer_rect::kMoveEnd, {14, 8, 8, 8});
}

void RunFrame(EffectSystem& system, int frames) {
  system.AdvanceLayers(frames);
  system.UpdateLayerEffects();
  system.UpdateLayerMoves();
  system.CheckFinishedLayers();
  system.CheckLayerRedraw();
  system.DrawLayers(0, 0);
  system.DrawLayers(1, 0);
}

class EffectRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(InitGraphics(kW, kH)); }
  void TearDown() override { ShutdownGraphics(); }
  // The two spare rows after the screen: nothing may draw there.
  static std::span<uint32_t> SpareRows() { return {GetScreenBuffer() + kW * kH, static_cast<size_t>(kW) * 2}; }
  static void GuardSpareRows() {
    for (uint32_t& p : SpareRows()) p = kGuard;
  }
  static bool SpareRowsUntouched() {
    for (uint32_t p : SpareRows()) {
      if (p != kGuard) return false;
    }
    return true;
  }
  // Starts `id` with its defaults on a fresh scene, damages one word, and runs frames, a checkpoint
  // restore and more frames; false when something was drawn outside the screen. The system is
  // reused from one damage to the next, as a game goes on after a bad record.
  static bool SurvivesDamage(EffectSystem& system, int id, int word, int32_t value) {
    system.ResetAllLayers(1);
    BuildScene(system, kLayer);
    const std::vector<int32_t> params = StartParameters(id);
    if (id != 1 && system.SetLayerEffect(kLayer, id, static_cast<int>(params.size()), params.data()) != 1) {
      ADD_FAILURE() << id << " did not start";
      return false;
    }
    EffectLayer& layer = system.GetLayer(kLayer);
    layer[layer_word::kEffectId] = id;
    layer[word] = value;
    GuardSpareRows();
    RunFrame(system, 1);
    RunFrame(system, INT_MAX);
    system.SnapshotLayers();
    system.RestoreLayers();
    RunFrame(system, 1);
    system.CompleteLayerMoves();
    RunFrame(system, 0);
    return SpareRowsUntouched();
  }
};

TEST_F(EffectRecordTest, DamagedWordsOfEveryEffectStayInsideTheScreen) {
  const int32_t values[] = {INT_MIN, -1, 0, INT_MAX, 16, -2};
  for (const EffectCatalogueRow& row : GetEffectCatalogue()) {
    // The layer's own words (active, picture, the six rectangles), counter, total, the parameters
    // and the state words the row names.
    std::vector<int> words = {layer_word::kActive, layer_word::kPicture};
    for (int w = layer_word::kRectType4; w <= layer_word::kTotal; ++w) words.push_back(w);
    for (int n = 1; n <= row.lastStored; ++n) words.push_back(layer_word::kFirstParameter + n - 1);
    EffectSystem system;
    for (int word : words) {
      for (int32_t value : values) {
        ASSERT_TRUE(SurvivesDamage(system, row.id, word, value))
            << "effect " << row.id << " word " << word << " = " << value;
      }
    }
  }
}

TEST_F(EffectRecordTest, DestinationsOffTheScreen) {
  const LayerRect destinations[] = {{-1000, -1000, 8, 8},
                                    {INT_MAX - 4, INT_MAX - 4, 8, 8},
                                    {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                                    {kW - 1, kH - 1, INT_MAX, INT_MAX},
                                    {5, 5, -8, -8},
                                    {-4, -4, kW + 8, kH + 8}};
  for (const EffectCatalogueRow& row : GetEffectCatalogue()) {
    for (const LayerRect& d : destinations) {
      for (int layer : {kLayer, 2, 12}) {
        EffectSystem system;
        BuildScene(system, kLayer);
        const std::vector<int32_t> params = StartParameters(row.id);
        if (row.id != 1) {
          ASSERT_EQ(system.SetLayerEffect(kLayer, row.id, static_cast<int>(params.size()), params.data()), 1);
        }
        // The effect's layer and the layers it reads are moved away from the screen.
        for (int type : {layer_rect::kDestination, layer_rect::kMoveStart, layer_rect::kMoveEnd, layer_rect::kSecond,
                         layer_rect::kSecondEnd}) {
          system.SetLayerRect(layer, type, d);
        }
        GuardSpareRows();
        RunFrame(system, 1);
        RunFrame(system, 1);
        ASSERT_TRUE(SpareRowsUntouched()) << "effect " << row.id << " layer " << layer << " at " << d.x << ", " << d.y;
      }
    }
  }
}

// The ids whose state lives outside the layer record (in the effect instance, rebuilt or lost at a
// restore): their frames after a restore are their own.
const std::set<int> kStateOutsideTheRecord = {12, 13, 14, 15, 24, 26, 29, 42, 51, 56,  57,
                                              69, 70, 71, 80, 81, 85, 86, 93, 96, 102, 108};

TEST_F(EffectRecordTest, RestoredRecordsCarryOnAsTheUninterruptedRun) {
  constexpr int kFrames = 30;
  for (const EffectCatalogueRow& row : GetEffectCatalogue()) {
    if (row.id == 1 || kStateOutsideTheRecord.count(row.id) != 0) continue;
    std::vector<uint8_t> effect, names;
    std::vector<uint32_t> screenAtSnapshot;
    std::vector<std::vector<uint32_t>> uninterrupted;
    {
      EffectSystem system;
      BuildScene(system, kLayer);
      const std::vector<int32_t> params = StartParameters(row.id);
      ASSERT_EQ(system.SetLayerEffect(kLayer, row.id, static_cast<int>(params.size()), params.data()), 1);
      for (int f = 0; f < 3; ++f) RunFrame(system, 1);
      system.SnapshotLayers();
      effect = system.WriteEffectSection();
      names = EffectSystem::WriteNameSection(system.GetPictureNames());
      screenAtSnapshot.assign(GetScreenBuffer(), GetScreenBuffer() + kW * kH);
      SeedRandom(1234);
      for (int f = 0; f < kFrames; ++f) {
        RunFrame(system, 1);
        uninterrupted.emplace_back(GetScreenBuffer(), GetScreenBuffer() + kW * kH);
      }
    }
    EffectSystem restored;
    BuildScene(restored, kLayer);
    ASSERT_TRUE(restored.RestoreFromSave(effect, names)) << row.id;
    std::copy(screenAtSnapshot.begin(), screenAtSnapshot.end(), GetScreenBuffer());
    SeedRandom(1234);
    for (int f = 0; f < kFrames; ++f) {
      RunFrame(restored, 1);
      const std::vector<uint32_t> screen(GetScreenBuffer(), GetScreenBuffer() + kW * kH);
      ASSERT_TRUE(screen == uninterrupted[static_cast<size_t>(f)]) << "effect " << row.id << " frame " << f;
    }
  }
}

}  // namespace
}  // namespace qvx
