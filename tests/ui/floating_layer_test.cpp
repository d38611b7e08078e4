// The save-under store: objects drawn at a new place every frame leave the screen as it was.
#include "ui/floating_layer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/floating_layer_store.h"
#include "ui_test_support.h"

namespace qvx {
namespace {

using testing::SolidPicture;

class FloatingLayerTest : public testing::ScreenTest {
 protected:
  void SetUp() override { InitScreen(96, 64); }
};

// Each step restores every saved area first, then places each layer (saving what lies under it)
// before drawing its picture. The sprite runs from x -15 to 108 and the tag the other way, both
// partly off the screen, and the final RestoreAll must give back the noise exactly.
TEST_F(FloatingLayerTest, ObjectMovingAcrossTheScreenLeavesItByteIdentical) {
  FillScreenWithNoise(11);
  const std::vector<uint32_t> original = ScreenCopy();
  FloatingLayerStore store;
  CFloatingLayer sprite(&store, 1, "sprite");
  CFloatingLayer tag(&store, 1, "tag");
  sprite.SetSize(10, 7, 0);
  tag.SetSize(20, 5, 0);
  auto spritePicture = SolidPicture(10, 7, 0xFF0000);
  auto tagPicture = SolidPicture(20, 5, 0x00FF00);
  bool sawSprite = false;
  // From off the left edge to off the right edge, overlapping each other and the screen's edges.
  for (int x = -15; x < 110; x += 3) {
    store.RestoreAll();
    // The tag moves from 115, 67 to -8, 6, so it also crosses both edges.
    const int tagX = 100 - x, tagY = 60 - x / 2;
    // Drawn in the reverse order of their slots, as the game draws its floating objects.
    tag.Place(tagX, tagY, 0);
    tagPicture->Put(tagX, tagY, 0, 0, 20, 5, false);
    sprite.Place(x, x / 3, 0);
    spritePicture->Put(x, x / 3, 0, 0, 10, 7, false);
    // At x = 30 the sprite is at 30, 10, so 32, 11 lies inside its 10 x 7 rectangle.
    if (x == 30) {
      sawSprite = Pixel(32, 11) == 0xFF0000u;
      EXPECT_NE(ScreenCopy(), original);
    }
  }
  EXPECT_TRUE(sawSprite);
  store.RestoreAll();
  EXPECT_EQ(ScreenCopy(), original) << "a trail was left";
}

// Restore draws the saved 8 x 8 area back at 4, 4 and reports it as one dirty rectangle. It also
// clears the slot's active flag.
TEST_F(FloatingLayerTest, RestoreMarksTheAreaChangedAndClearsTheFlag) {
  FloatingLayerStore store;
  ASSERT_TRUE(store.SetSlotSize(3, 8, 8));
  ASSERT_TRUE(store.Save(3, 4, 4));
  EXPECT_TRUE(store.IsActive(3));
  BeginDirtyFrame();
  store.Restore(3);
  EXPECT_FALSE(store.IsActive(3));
  ASSERT_EQ(GetDirtyRectCount(), 1);
  DirtyRect r;
  ASSERT_TRUE(GetDirtyRect(0, &r));
  EXPECT_EQ(r.x, 4);
  EXPECT_EQ(r.w, 8);
  store.Restore(3);  // nothing saved any more: nothing drawn
  EXPECT_EQ(GetDirtyRectCount(), 1);
}

// ForgetAll drops the saved areas without drawing them. A later RestoreAll therefore leaves the
// pixel written after the save.
TEST_F(FloatingLayerTest, ForgetAllDrawsNothingBack) {
  FillScreenWithNoise(2);
  FloatingLayerStore store;
  store.SetSlotSize(0, 4, 4);
  store.Save(0, 0, 0);
  GetScreenBuffer()[0] = 0x123456;
  store.ForgetAll();
  store.RestoreAll();
  EXPECT_EQ(Pixel(0, 0), 0x123456u);
}

// Save is refused for a slot with no size, a zero width, an area wholly off the 96 x 64 screen, or
// an index outside 0 to kSlots - 1. A refused save leaves the slot inactive.
TEST_F(FloatingLayerTest, SaveIsRefusedWithoutASizeOrOffTheScreen) {
  FloatingLayerStore store;
  EXPECT_FALSE(store.Save(0, 0, 0)) << "no size yet";
  store.SetSlotSize(0, 0, 5);
  EXPECT_FALSE(store.Save(0, 0, 0));
  store.SetSlotSize(0, 5, 5);
  EXPECT_FALSE(store.Save(0, 200, 200)) << "nothing of it on the screen";
  EXPECT_FALSE(store.IsActive(0));
  EXPECT_FALSE(store.Save(-1, 0, 0));
  EXPECT_FALSE(store.Save(FloatingLayerStore::kSlots, 0, 0));
  EXPECT_FALSE(store.SetSlotSize(FloatingLayerStore::kSlots, 4, 4));
}

// The backup keeps the largest width and the largest height asked for, each on its own. So 30 x 10
// followed by 10 x 20 leaves 30 x 20.
TEST_F(FloatingLayerTest, BackupGrowsAndNeverShrinks) {
  FloatingLayerStore store;
  store.SetSlotSize(1, 30, 10);
  store.SetSlotSize(1, 10, 20);
  EXPECT_EQ(store.GetAllocatedWidth(1), 30);
  EXPECT_EQ(store.GetAllocatedHeight(1), 20);
  store.SetSlotSize(1, 5, 5);
  EXPECT_EQ(store.GetAllocatedWidth(1), 30);
  // A small area in the large backup still comes back exactly.
  FillScreenWithNoise(9);
  auto original = ScreenCopy();
  // A 5 x 5 area saved in the 30-wide backup must still come back pixel for pixel.
  ASSERT_TRUE(store.Save(1, 40, 30));
  for (int y = 30; y < 35; ++y) {
    for (int x = 40; x < 45; ++x) GetScreenBuffer()[y * 96 + x] = 0;
  }
  store.Restore(1);
  EXPECT_EQ(ScreenCopy(), original);
}

// Ten layers of 3 slots reserve 30 slots. An eleventh layer of 3 gets none, while a layer of 2
// still fits and begins at slot 30.
TEST_F(FloatingLayerTest, MoreLayersThanTheStoreHoldsAreRefused) {
  FloatingLayerStore store;
  std::vector<std::unique_ptr<CFloatingLayer>> layers;
  for (int i = 0; i < 10; ++i) layers.push_back(std::make_unique<CFloatingLayer>(&store, 3, "layer"));
  int held = 0;
  for (auto& layer : layers) held += layer->HasSlots() ? 1 : 0;
  EXPECT_EQ(held, 10);
  EXPECT_EQ(store.GetReservedCount(), 30);
  CFloatingLayer tooLarge(&store, 3, "one too many");
  EXPECT_FALSE(tooLarge.HasSlots());
  // A layer without slots refuses Place, even after SetSize.
  tooLarge.SetSize(4, 4, 0);
  EXPECT_FALSE(tooLarge.Place(0, 0, 0));
  CFloatingLayer fits(&store, 2, "the last two");
  EXPECT_TRUE(fits.HasSlots());
  EXPECT_EQ(fits.GetFirstSlot(), 30);
  // A slot outside the object's own run is refused even when the store has it.
  fits.SetSize(4, 4, 0);
  EXPECT_TRUE(fits.Place(0, 0, 0));
  EXPECT_FALSE(fits.Place(0, 0, 2));
  EXPECT_FALSE(fits.Place(0, 0, -1));
}

// Release clears only the slots of its own layer, and b's saved area stays active.
TEST_F(FloatingLayerTest, ReleaseForgetsOnlyItsOwnSlots) {
  FloatingLayerStore store;
  CFloatingLayer a(&store, 1, "a"), b(&store, 1, "b");
  a.SetSize(4, 4, 0);
  b.SetSize(4, 4, 0);
  a.Place(0, 0, 0);
  b.Place(10, 10, 0);
  a.Release();
  EXPECT_FALSE(store.IsActive(a.GetFirstSlot()));
  EXPECT_TRUE(store.IsActive(b.GetFirstSlot()));
}

}  // namespace
}  // namespace qvx
