// The game mouse: hot spot, rows and patterns of its picture, designs, trail settings, and the
// save-under that keeps it from leaving trails.
#include "ui/game_mouse.h"

#include <gtest/gtest.h>

#include "ui/floating_layer_store.h"
#include "ui_test_support.h"

namespace qvx {
namespace {

using testing::ListFromText;
using testing::PaintRect;

class GameMouseTest : public testing::ScreenTest {
 protected:
  void SetUp() override { InitScreen(80, 60); }
  // A pointer sheet of 8 x 6 pointers: 2 patterns across, 2 rows; the top-left pixel of each is the
  // colour key, the rest a colour per pattern and row.
  std::unique_ptr<CPicture> Sheet() {
    auto p = std::make_unique<CPicture>(16, 12);
    const uint32_t colours[2][2] = {{0xA00000, 0x00A000}, {0x0000A0, 0xA0A000}};
    for (int row = 0; row < 2; ++row) {
      for (int pattern = 0; pattern < 2; ++pattern) PaintRect(*p, pattern * 8, row * 6, 8, 6, colours[row][pattern]);
    }
    p->GetPixels()[0] = 0x000001;  // colour key at the top-left corner only
    return p;
  }
  FloatingLayerStore store_;
};

TEST_F(GameMouseTest, DrawnWithItsHotSpotAtThePointerAndRestoredAfter) {
  auto list = ListFromText("sizeX 8\nsizeY 6\nhotPointX 2\nhotPointY 3\nanime 2\nanimeSpeed 2\n");
  CGameMouse mouse(&store_, list.get());
  auto sheet = Sheet();
  mouse.SetPicture(sheet.get());
  FillScreenWithNoise(8);
  auto original = ScreenCopy();
  mouse.Draw(30, 20, 0, true);
  EXPECT_EQ(Pixel(28 + 1, 17 + 1), 0xA00000u) << "the top-left of the pointer is at the pointer minus the hot spot";
  EXPECT_EQ(Pixel(35, 22), 0xA00000u);
  EXPECT_EQ(Pixel(36, 22), original[22 * 80 + 36]);
  // Moving on: the store puts the screen back before the next drawing.
  for (int i = 0; i < 6; ++i) {
    store_.RestoreAll();
    mouse.Draw(30 + i * 5, 20 + i, 1, true);
  }
  store_.RestoreAll();
  EXPECT_EQ(ScreenCopy(), original);
}

TEST_F(GameMouseTest, PatternsAnimateAndRowsChooseThePointer) {
  auto list = ListFromText("sizeX 8\nsizeY 6\nanime 2\nanimeSpeed 2\n");
  CGameMouse mouse(&store_, list.get());
  auto sheet = Sheet();
  mouse.SetPicture(sheet.get());
  const uint32_t want[] = {0x0000A0, 0x0000A0, 0xA0A000, 0xA0A000, 0x0000A0};
  for (uint32_t colour : want) {
    mouse.Draw(10, 10, 1, false);
    EXPECT_EQ(Pixel(12, 12), colour);
  }
  mouse.Draw(10, 10, 7, false);  // a row the sheet does not hold: the first row
  EXPECT_EQ(Pixel(12, 12), 0xA00000u);
}

TEST_F(GameMouseTest, TrailLengthIsHeldToOneToTen) {
  struct Case {
    const char* list;
    int trail;
  } cases[] = {{"zanzouNumber 20\n", 10}, {"zanzouNumber 0\n", 1}, {"zanzouNumber -3\n", 1}, {"x 1\n", 5}};
  for (const Case& c : cases) {
    auto list = ListFromText(c.list);
    CGameMouse mouse(&store_, list.get());
    EXPECT_EQ(mouse.GetTrailLength(), c.trail) << c.list;
  }
}

TEST_F(GameMouseTest, SpecialModesDrawAndAskForAFullRedraw) {
  for (const char* text :
       {"specialMode 1\nzanzouNumber 0\nsizeX 8\nsizeY 6\n", "specialMode 2\nzanzouNumber 3\nsizeX 8\nsizeY 6\n",
        "specialMode 2\nzanzouNumber 0\nanimeSpeed 0\nanimePattern 0\n"}) {
    SCOPED_TRACE(text);
    auto list = ListFromText(text);
    CGameMouse mouse(&store_, list.get());
    auto sheet = Sheet();
    mouse.SetPicture(sheet.get());
    for (int i = 0; i < 40; ++i) {
      BeginDirtyFrame();
      // Near and beyond the edges, so sparkles and after-images fall off the screen.
      mouse.Draw(-5 + i * 3, 58 - i, 0, false);
      EXPECT_TRUE(IsFullRedrawPending());
    }
  }
}

TEST_F(GameMouseTest, TrailShowsFadingAfterImages) {
  auto list = ListFromText("specialMode 1\nzanzouNumber 2\nsizeX 8\nsizeY 6\n");
  CGameMouse mouse(&store_, list.get());
  auto sheet = Sheet();
  mouse.SetPicture(sheet.get());
  for (int i = 0; i < 4; ++i) {
    // The full redraw the trail asks for: a fresh screen each frame.
    std::fill(GetScreenBuffer(), GetScreenBuffer() + 80 * 60, 0u);
    mouse.Draw(10 + i * 10, 10, 0, false);
  }
  // The pointer is at (40, 10), whole; three stored places back, (10, 10), holds an after-image at
  // (2 - 1) x 60 / 2 + 10 = 40 % over the black screen; the places between are not drawn.
  EXPECT_EQ(Pixel(42, 12), 0xA00000u);
  const uint32_t red = (Pixel(12, 12) >> 16) & 0xFF;
  EXPECT_NEAR(static_cast<int>(red), 0xA0 * 40 / 100, 2);
  EXPECT_EQ(Pixel(12, 12) & 0xFFFF, 0u);
  EXPECT_EQ(Pixel(22, 12), 0u);
}

TEST_F(GameMouseTest, DesignNamesFollowTheScriptAndConfigNumbers) {
  auto list = ListFromText(
      "mouseNumberConfig 2\nmouseNumberScript 3\nfileNameMouse base\nfilenameMouse2_1 s2c1\nfilenameMouse3_2 s3c2\n");
  CGameMouse mouse(&store_, list.get());
  EXPECT_EQ(mouse.PictureName(), "base");  // script 1, config 1 has no name of its own
  mouse.SetScriptNumber(1);
  EXPECT_EQ(mouse.PictureName(), "s2c1");
  mouse.SetScriptNumber(2);
  mouse.SetConfigNumber(1);
  EXPECT_EQ(mouse.PictureName(), "s3c2");
  mouse.SetScriptNumber(99);  // beyond the designs: the last one
  EXPECT_EQ(mouse.PictureName(), "s3c2");
  auto single = ListFromText("mouseNumberConfig 2\nfilenameMouse2 c2\n");
  CGameMouse configOnly(&store_, single.get());
  configOnly.SetConfigNumber(1);
  EXPECT_EQ(configOnly.PictureName(), "c2");
  configOnly.SetConfigNumber(0);
  EXPECT_EQ(configOnly.PictureName(), "ta_mouse");
}

}  // namespace
}  // namespace qvx
