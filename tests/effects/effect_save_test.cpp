// The layers' checkpoint and the two save sections: byte-identical round trips, damaged sections
// refused, and restored values that are checked where they are used.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "effects/effect_system.h"
#include "graphics/graphics_startup.h"
#include "graphics/picture.h"
#include "graphics/screen.h"

namespace qvx {
namespace {

constexpr int kW = 64;
constexpr int kH = 48;

class EffectSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitGraphics(kW, kH));
    system_ = std::make_unique<EffectSystem>();
  }
  void TearDown() override {
    system_.reset();
    ShutdownGraphics();
  }
  // A scene worth saving: pictures, moves, effects with parameters, a hidden layer.
  void BuildScene(EffectSystem& s) {
    s.GetLayerPicture(0)->Create(kW, kH);
    s.SetLayerPicture(0, 0);
    s.GetLayerPicture(5)->Create(8, 8);
    s.SetLayerPicture(5, 5);
    s.SetLayerRect(5, layer_rect::kMoveEnd, {-300, 2000000000, 8, 8});
    const int32_t move[] = {7};
    s.SetLayerEffect(5, 52, 1, move);
    const int32_t trans[] = {20, 35};
    s.SetLayerEffect(7, 8, 2, trans);
    const int32_t offsets[] = {30, -40, 50, 60, 1, 2, 3, 0, 5, 6};
    s.SetLayerEffect(9, 99, 10, offsets);
    s.SetLayerEffect(12, 11, 0, nullptr);
    s.AdvanceLayers(3);
    s.UpdateLayerMoves();
  }
  std::unique_ptr<EffectSystem> system_;
};

TEST_F(EffectSaveTest, SnapshotRestoresByteIdentical) {
  BuildScene(*system_);
  system_->SnapshotLayers();
  const std::vector<uint8_t> effect = system_->WriteEffectSection();
  ASSERT_EQ(effect.size(), 16u * 1024u);
  const std::vector<uint8_t> names = EffectSystem::WriteNameSection({});
  ASSERT_EQ(names.size(), 16u * 256u);

  // Into a fresh system: the live layers equal the saved ones, and saving again gives the same bytes.
  EffectSystem other;
  ASSERT_TRUE(other.RestoreFromSave(effect, names));
  for (int i = 0; i < kEffectLayerCount; ++i) EXPECT_EQ(other.GetLayer(i).words, system_->GetLayer(i).words) << i;
  other.SnapshotLayers();
  EXPECT_EQ(other.WriteEffectSection(), effect);

  // Within one system: the scene moves on, the restore puts it back.
  system_->AdvanceLayers(10);
  system_->CheckFinishedLayers();
  system_->RestoreLayers();
  system_->SnapshotLayers();
  EXPECT_EQ(system_->WriteEffectSection(), effect);
}

TEST_F(EffectSaveTest, SectionsAreLittleEndian) {
  system_->GetLayer(0)[0] = 0x01020304;
  system_->GetLayer(15)[255] = -2;
  system_->SnapshotLayers();
  const std::vector<uint8_t> effect = system_->WriteEffectSection();
  EXPECT_EQ((std::vector<uint8_t>(effect.begin(), effect.begin() + 4)), (std::vector<uint8_t>{4, 3, 2, 1}));
  EXPECT_EQ((std::vector<uint8_t>(effect.end() - 4, effect.end())), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
}

TEST_F(EffectSaveTest, DamagedSectionsAreRefusedAndChangeNothing) {
  BuildScene(*system_);
  const std::vector<int32_t> before(system_->GetLayer(5).words.begin(), system_->GetLayer(5).words.end());
  const std::vector<uint8_t> names(16 * 256, 0);
  const std::vector<uint8_t> effect(16 * 1024, 0);
  EXPECT_FALSE(system_->RestoreFromSave(std::span(effect).first(16 * 1024 - 1), names));
  EXPECT_FALSE(system_->RestoreFromSave(std::vector<uint8_t>(16 * 1024 + 4, 0), names));
  EXPECT_FALSE(system_->RestoreFromSave({}, names));
  EXPECT_FALSE(system_->RestoreFromSave(effect, std::span(names).first(255)));
  EXPECT_FALSE(system_->RestoreFromSave(effect, {}));
  EXPECT_EQ(std::vector<int32_t>(system_->GetLayer(5).words.begin(), system_->GetLayer(5).words.end()), before);
  std::array<std::string, kEffectLayerCount> read;
  EXPECT_FALSE(EffectSystem::ReadNameSection(std::vector<uint8_t>(100, 'a'), &read));
}

TEST_F(EffectSaveTest, NameCellsRoundTripAndAreTerminated) {
  std::array<std::string, kEffectLayerCount> names;
  names[0] = "bg\\bg01";
  names[3] = std::string(300, 'x');  // longer than a cell keeps
  names[15] = "ta\\ta_hero";
  const std::vector<uint8_t> bytes = EffectSystem::WriteNameSection(names);
  EXPECT_EQ(bytes[3 * 256 + 253], 'x');
  EXPECT_EQ(bytes[3 * 256 + 254], 0);
  EXPECT_EQ(bytes[3 * 256 + 255], 0);
  std::array<std::string, kEffectLayerCount> read;
  ASSERT_TRUE(EffectSystem::ReadNameSection(bytes, &read));
  EXPECT_EQ(read[0], "bg\\bg01");
  EXPECT_EQ(read[3], std::string(254, 'x'));
  EXPECT_EQ(read[15], "ta\\ta_hero");
  EXPECT_EQ(EffectSystem::WriteNameSection(read), bytes);

  // A damaged cell without any terminator still gives a name of at most 254 bytes.
  std::vector<uint8_t> damaged(16 * 256, 'y');
  ASSERT_TRUE(EffectSystem::ReadNameSection(damaged, &read));
  for (const std::string& name : read) EXPECT_EQ(name.size(), 254u);
}

TEST_F(EffectSaveTest, RestoredRecordsAreCheckedWhereTheyAreUsed) {
  // Records a damaged or hostile save could hold: effect ids outside the table, counters and totals
  // at the ends of the int range, rectangles far outside the picture and the screen.
  system_->GetLayerPicture(4)->Create(8, 8);
  system_->GetLayerPicture(6)->Create(8, 8);
  const int32_t ids[] = {300, -5, 3, INT_MAX, 8, 99, 52, 10};
  for (int i = 0; i < 8; ++i) {
    EffectLayer& layer = system_->GetLayer(i);
    layer[layer_word::kActive] = 1;
    layer[layer_word::kPicture] = i;
    layer[layer_word::kEffectId] = ids[i];
    layer[layer_word::kCounter] = i % 2 ? INT_MIN : INT_MAX - 1;
    layer[layer_word::kTotal] = i % 2 ? INT_MAX : -7;
    layer.SetRect(layer_rect::kSource, {INT_MIN, INT_MAX - 2, INT_MAX, INT_MAX});
    layer.SetRect(layer_rect::kMoveStart, {INT_MIN, INT_MIN, 8, 8});
    layer.SetRect(layer_rect::kMoveEnd, {INT_MAX, INT_MAX, 8, 8});
    layer.SetParam(2, i % 2 ? 1000 : -1000);  // percentages far outside 0..100
  }
  system_->GetLayer(6).SetRect(layer_rect::kSource, {-4, -4, 8, 8});
  system_->GetLayer(6).SetRect(layer_rect::kDestination, {-2, -2, 8, 8});
  system_->SnapshotLayers();
  EffectSystem other;
  ASSERT_TRUE(other.RestoreFromSave(system_->WriteEffectSection(), EffectSystem::WriteNameSection({})));
  for (int frame = 0; frame < 3; ++frame) {
    other.AdvanceLayers(INT_MAX);
    other.UpdateLayerEffects();
    other.UpdateLayerMoves();
    other.CheckFinishedLayers();
    other.CheckLayerRedraw();
    other.DrawLayers(0, 0);
    other.DrawLayers(1, 0);
  }
  other.CompleteLayerMoves();
  // The move of layer 7 ended at its far end rectangle without wrapping around.
  EXPECT_EQ(other.GetLayer(7).Rect(layer_rect::kDestination).x, INT_MAX);
}

}  // namespace
}  // namespace qvx
