// A button on the screen: where its patterns come from in the picture, what it draws frame by
// frame, and the pixel hit test.
#include <gtest/gtest.h>

#include "ui/button_code.h"
#include "ui/common_button.h"
#include "ui_test_support.h"

namespace qvx {
namespace {

using testing::FakeInput;
using testing::FrameInput;
using testing::PaintRect;
using testing::SolidPicture;

class ButtonDrawTest : public testing::ScreenTest {
 protected:
  void SetUp() override { InitScreen(64, 48); }
};

CButtonSetup Setup4x4() {
  CButtonSetup s;
  s.sizeX = s.sizeY = 4;
  s.checkSizeX = s.checkSizeY = 4;
  s.picSrcX = {0, 4, 8, 12};
  return s;
}

TEST_F(ButtonDrawTest, PatternsFollowTheStripsOfThePicture) {
  CCommonButton button(Setup4x4());
  auto picture = SolidPicture(16, 8, 0);  // two patterns fit down each column
  button.SetPicture(picture.get());
  int x = -1, y = -1;
  struct Case {
    int state, pattern, x, y;
  } cases[] = {
      {0, 0, 0, 0}, {0, 1, 0, 4}, {0, 2, 4, 0}, {0, 3, 4, 4}, {0, 4, 8, 0},  // wraps into the next columns
      {1, 0, 4, 0}, {1, 1, 4, 4}, {1, 2, 8, 0},
  };
  for (const Case& c : cases) {
    button.PatternSource(c.state, c.pattern, &x, &y);
    EXPECT_EQ(x, c.x) << "state " << c.state << " pattern " << c.pattern;
    EXPECT_EQ(y, c.y) << "state " << c.state << " pattern " << c.pattern;
  }
  // Side by side: patterns run across and wrap one button lower.
  button.SetSideBySide(true);
  button.PatternSource(1, 2, &x, &y);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 0);
  button.PatternSource(1, 3, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 4);
}

TEST_F(ButtonDrawTest, ZeroSizedButtonHasNoStripsToDivide) {
  CButtonSetup s = Setup4x4();
  s.sizeX = s.sizeY = 0;
  CCommonButton button(s);
  auto picture = SolidPicture(16, 8, 0);
  button.SetPicture(picture.get());
  int x = -1, y = -1;
  button.PatternSource(0, 5, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  button.Draw();  // nothing to draw, no fault
}

TEST_F(ButtonDrawTest, DrawShowsThePatternsInTurn) {
  CButtonSetup s = Setup4x4();
  s.printX = 10;
  s.printY = 20;
  s.printMode = 0;
  s.animePattern = {2, 1, 1, 1};
  s.animeSpeed = {2, 1, 1, 1};
  CCommonButton button(s);
  auto picture = SolidPicture(16, 8, 0);
  PaintRect(*picture, 0, 0, 4, 4, 0x112233);  // state 0, pattern 0
  PaintRect(*picture, 0, 4, 4, 4, 0x445566);  // state 0, pattern 1
  PaintRect(*picture, 4, 0, 4, 4, 0x778899);  // state 1, pattern 0
  button.SetPicture(picture.get());
  const uint32_t want[] = {0x112233, 0x112233, 0x445566, 0x445566, 0x112233};
  for (uint32_t colour : want) {
    BeginDirtyFrame();
    button.Draw();
    EXPECT_EQ(Pixel(10, 20), colour);
    EXPECT_EQ(Pixel(13, 23), colour);
    EXPECT_GE(GetDirtyRectCount(), 1) << "the button's rectangle is marked changed";
  }
  FakeInput input;
  FrameInput over;
  over.x = 11;
  over.y = 21;
  button.Calc(input.Frame(over));
  button.Draw();
  EXPECT_EQ(Pixel(10, 20), 0x778899u) << "the pointed state's pattern";
}

TEST_F(ButtonDrawTest, BackgroundGoesUnderTheButtonFirst) {
  CButtonSetup s = Setup4x4();
  s.printX = 8;
  s.printY = 8;
  CCommonButton button(s);
  auto background = SolidPicture(64, 48, 0x0000FF);
  button.SetBackground(background.get());
  auto picture = SolidPicture(16, 8, 0xFF00FF);  // all colour key: nothing of the button shows
  button.SetPicture(picture.get());
  FillScreenWithNoise(3);
  button.Draw();
  EXPECT_EQ(Pixel(8, 8), 0x0000FFu);
  EXPECT_EQ(Pixel(11, 11), 0x0000FFu);
  EXPECT_NE(Pixel(12, 12), 0x0000FFu) << "only the part under the button";
}

TEST_F(ButtonDrawTest, PixelTestUsesThePictureTestOffset) {
  // A 4 x 8 picture: the top half is the colour key (transparent), the bottom half opaque.
  CButtonSetup s = Setup4x4();
  s.printMode = 1;
  CCommonButton button(s);
  auto picture = SolidPicture(4, 8, 0x000000);
  PaintRect(*picture, 0, 4, 4, 4, 0xFFFFFF);
  button.SetPicture(picture.get());
  EXPECT_FALSE(button.IsPointerOver(1, 1)) << "over a transparent pixel";
  button.SetPictureTestOffset(0, 4);
  EXPECT_TRUE(button.IsPointerOver(1, 1)) << "checkPicY moves the test down into the opaque half";
  // The test rectangle reaching past the picture: outside is not opaque, and nothing is read there.
  button.SetPictureTestOffset(0, 6);
  EXPECT_TRUE(button.IsPointerOver(1, 1));
  EXPECT_FALSE(button.IsPointerOver(1, 3));
  button.SetPictureTestOffset(-10, -10);
  EXPECT_FALSE(button.IsPointerOver(1, 1));
  // Print mode 0 is hit by its rectangle alone.
  button.SetPrintMode(0);
  EXPECT_TRUE(button.IsPointerOver(1, 1));
  EXPECT_FALSE(button.IsPointerOver(4, 1));
}

TEST_F(ButtonDrawTest, ButtonWithoutPictureStillReacts) {
  CButtonSetup s = Setup4x4();
  s.clickTime = 0;
  CCommonButton button(s);
  FakeInput input;
  FrameInput click;
  click.x = 2;
  click.y = 2;
  click.left = true;
  EXPECT_EQ(button.Calc(input.Frame(click)), button_code::Pack(0xF0, 0, 0, 0));
  button.Draw();
}

TEST_F(ButtonDrawTest, AppearingDrawsStayInsideTheButton) {
  CButtonSetup s = Setup4x4();
  s.printX = 20;
  s.printY = 20;
  s.printMode = 0;
  CCommonButton button(s);
  auto picture = SolidPicture(16, 8, 0);
  PaintRect(*picture, 0, 0, 4, 4, 0xABCDEF);
  button.SetPicture(picture.get());
  FillScreenWithNoise(5);
  auto before = ScreenCopy();
  button.DrawSlide(CCommonButton::Slide::kFromRight, 50);
  EXPECT_EQ(Pixel(22, 20), 0xABCDEFu);
  EXPECT_EQ(Pixel(23, 23), 0xABCDEFu);
  EXPECT_EQ(Pixel(21, 20), before[20 * 64 + 21]) << "the left half stays";
  button.DrawOpen(true, 50);
  EXPECT_EQ(Pixel(20, 21), 0xABCDEFu);
  for (int p : {-50, 0, 100, 250}) {
    button.DrawSlide(CCommonButton::Slide::kFromBottom, p);
    button.DrawOpen(false, p);
    button.DrawTranslucent(0, 0, p);
  }
}

}  // namespace
}  // namespace qvx
