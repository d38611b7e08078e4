// The scene option button: a button with decorations, each on its own floating slot, drawn from the
// last decoration to the first and then the button, and put back cleanly.
#include "ui/scene_option_button.h"

#include <gtest/gtest.h>

#include "ui/button_code.h"
#include "ui/floating_layer_store.h"
#include "ui_test_support.h"

namespace qvx {
namespace {

using testing::FakeInput;
using testing::FrameInput;
using testing::ListFromText;
using testing::SolidPicture;

// Each test gets a 64 x 48 screen and its own store.
class SceneOptionButtonTest : public testing::ScreenTest {
 protected:
  void SetUp() override { InitScreen(64, 48); }
  FloatingLayerStore store_;
};

// There are three slots: one for each of the two decorations and one for the button. Each
// decoration's colour key is its top-left pixel.
TEST_F(SceneOptionButtonTest, DecorationsThenTheButtonAndAllComeBack) {
  auto list = ListFromText(
      "optPrintX 20\noptPrintY 20\noptSizeX 8\noptSizeY 8\noptPrintMode 0\noptClickTime 0\n"
      "addPartsNumber 2\nkazari1PrintX -4\nkazari1PrintY -4\nkazari1SizeX 6\nkazari1SizeY 6\n"
      "kazari2PrintX 4\nkazari2PrintY 4\nkazari2SizeX 10\nkazari2SizeY 10\n");
  CSceneOptionButton option(&store_, list.get(), "opt");
  ASSERT_EQ(option.GetDecorationCount(), 2);
  EXPECT_EQ(option.GetSlotCount(), 3);
  auto first = SolidPicture(6, 6, 0x00FF00);
  first->GetPixels()[0] = 0x000001;  // colour key
  auto second = SolidPicture(10, 10, 0x0000FF);
  second->GetPixels()[0] = 0x000001;
  auto face = SolidPicture(32, 8, 0xFF0000);
  option.GetDecoration(0).picture = first.get();
  option.GetDecoration(1).picture = second.get();
  option.GetButton().SetPicture(face.get());
  FillScreenWithNoise(21);
  const auto original = ScreenCopy();
  option.Draw(true);
  EXPECT_EQ(Pixel(17, 17), 0x00FF00u) << "the first decoration, over the second";
  EXPECT_EQ(Pixel(21, 21), 0xFF0000u) << "the button over both";
  EXPECT_EQ(Pixel(30, 30), 0x0000FFu) << "the second decoration beyond the button";
  // After the last pass the button is at (20 + 14, 20 - 10) = (34, 10). Restoring between draws
  // must leave no trace of any earlier place.
  for (int frame = 0; frame < 3; ++frame) {
    store_.RestoreAll();
    option.GetButton().SetPosition(20 + frame * 7, 20 - frame * 5);
    option.Draw(true);
  }
  store_.RestoreAll();
  EXPECT_EQ(ScreenCopy(), original);
  // The button inside answers as any button does.
  FakeInput input;
  FrameInput click;
  click.x = 35;
  click.y = 12;
  click.left = true;
  EXPECT_EQ(button_code::KindByte(option.Calc(input.Frame(click))), button_code::kKindResult);
  option.Reset();
  EXPECT_EQ(option.GetButton().GetState(), CCommonButton::kNormal);
}

// A count of 500 is held to kMaxDecorations. The first button's slots then fill the shared store,
// so the second, with a negative count held to 0, gets no slots at all.
TEST_F(SceneOptionButtonTest, MoreDecorationsThanTheStoreCanHoldAreCut) {
  auto list = ListFromText("addPartsNumber 500\n");
  CSceneOptionButton option(&store_, list.get(), "opt");
  EXPECT_EQ(option.GetDecorationCount(), CSceneOptionButton::kMaxDecorations);
  EXPECT_TRUE(option.HasSlots());
  auto negative = ListFromText("addPartsNumber -3\n");
  CSceneOptionButton another(&store_, negative.get(), "opt");
  EXPECT_EQ(another.GetDecorationCount(), 0);
  EXPECT_FALSE(another.HasSlots()) << "the first took the whole store";
  another.Draw(true);  // without slots it still draws, saving nothing
}

}  // namespace
}  // namespace qvx
