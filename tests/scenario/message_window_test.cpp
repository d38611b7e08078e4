// The message window and the message cursor: design keys, rectangles, drawing on full redraws only,
// and the cursor's settings, animation, blink and placement.
#include "scenario/message_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/dwq_format.h"
#include "graphics/graphics_startup.h"
#include "graphics/screen.h"
#include "scenario/message_cursor.h"
#include "scenario/window_design_painter.h"
#include "shell/test_game_folder.h"
#include "ui/floating_layer_store.h"

namespace qvx {
namespace {

// Wraps the text's bytes unchanged into a CNameList; the reinterpret_cast only reinterprets chars
// as bytes, and the size is the byte length, so multibyte text keeps every byte.
CNameList ListOf(const std::string& text) {
  CNameList list;
  list.LoadFromBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return list;
}

// The expected keys show the rule: with both design counts at 1 the base key stands alone; when
// only one count exceeds 1, that number plus one is appended; when both do, the script number plus
// one comes first, then "_", then the config number plus one. For example, config 1 with script 0
// gives "1_2".
TEST(MessageWindowTest, DesignKeys) {
  struct Case {
    int config, script, configNumber, scriptNumber;
    const char* key;
  };
  const Case cases[] = {
      {1, 1, 0, 0, "filenameWindow"},    {2, 1, 1, 0, "filenameWindow2"},   {1, 3, 0, 2, "filenameWindow3"},
      {2, 2, 0, 0, "filenameWindow1_1"}, {2, 2, 1, 0, "filenameWindow1_2"}, {2, 2, 0, 1, "filenameWindow2_1"},
      {2, 2, 1, 1, "filenameWindow2_2"},
  };
  for (const Case& c : cases) {
    DesignChoice d;
    d.designsConfig = c.config;
    d.designsScript = c.script;
    d.SetConfigNumber(c.configNumber);
    d.SetScriptNumber(c.scriptNumber);
    EXPECT_EQ(DesignKey("filenameWindow", d), c.key) << c.config << "x" << c.script;
  }
}

TEST(MessageWindowTest, EveryDesignReadsItsOwnPictureWithTheBaseAsDefault) {
  CNameList list = ListOf(
      "windowNumberConfig 2\r\nwindowNumberScript 2\r\nfilenameWindow base\r\n"
      "filenameWindow1_1 a\r\nfilenameWindow1_2 b\r\nfilenameWindow2_1 c\r\n"
      "nameWindowFlag 1\r\nfilenameNameWindow2_2 nm\r\n");
  CCommonMessageWindow window(&list);
  // Design script 1, config 1 looks for filenameWindow2_2, which the list lacks, so it falls back
  // to the base picture. Only filenameNameWindow2_2 is listed among the name-window keys, so every
  // other design gets "ta_namewin".
  const char* expected[2][2] = {{"a", "b"}, {"c", "base"}};  // [script][config]
  for (int script = 0; script < 2; ++script) {
    for (int config = 0; config < 2; ++config) {
      window.SetScriptNumber(script);
      window.SetConfigNumber(config);
      EXPECT_EQ(window.WindowPictureName(), expected[script][config]) << script << "," << config;
      EXPECT_EQ(window.NamePictureName(), script == 1 && config == 1 ? "nm" : "ta_namewin");
    }
  }
}

TEST(MessageWindowTest, DesignNumbersOutsideTheDesignsFallBackToTheFirst) {
  // The list repeats windowNumberConfig and never sets windowNumberScript, so the config count is
  // 2 and any script number reads back as 0. The values 2, -1 and 1000000 all lie outside [0, 2),
  // so they fall back to 0, while 1 is kept.
  CNameList list = ListOf("windowNumberConfig 2\r\nwindowNumberConfig 2\r\n");
  CCommonMessageWindow window(&list);
  for (int n : {2, -1, 1000000}) {
    window.SetConfigNumber(n);
    EXPECT_EQ(window.GetConfigNumber(), 0) << n;
    window.SetScriptNumber(n);
    EXPECT_EQ(window.GetScriptNumber(), 0) << n;
  }
  window.SetConfigNumber(1);
  EXPECT_EQ(window.GetConfigNumber(), 1);
}

TEST(MessageWindowTest, HitTestCoversTheNameWindowOnlyWhenAsked) {
  CNameList list = ListOf(
      "printX 10\r\nprintY 300\r\nsizeX 600\r\nsizeY 100\r\n"
      "nameWindowFlag 1\r\nnamePrintX 20\r\nnamePrintY 260\r\nnameSizeX 120\r\nnameSizeY 30\r\n");
  CCommonMessageWindow window(&list);
  struct Case {
    int x, y;
    bool withName, inside;
  };
  // The main window spans x 10..609 and y 300..399 inclusive, so 609 is inside and 610 is not. The
  // name window spans x 20..139 and y 260..289, so 140 is just outside it. The most negative case
  // checks that adding the width does not wrap the point inside.
  const Case cases[] = {
      {10, 300, false, true},  {609, 399, false, true}, {610, 300, false, false}, {9, 300, false, false},
      {30, 270, false, false}, {30, 270, true, true},   {140, 270, true, false},  {-2147483647, 0, true, false},
  };
  for (const Case& c : cases) EXPECT_EQ(window.HitTest(c.x, c.y, c.withName), c.inside) << c.x << "," << c.y;
}

class MessageWindowDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen is 64 x 48, which is why Pixel below indexes row-major with a stride of 64.
    ASSERT_TRUE(InitGraphics(64, 48, GraphicsSettings{}));
    // A 16 x 8 window picture: opaque red, with a transparent left half.
    dwq::Picture32 picture;
    picture.width = 16;
    picture.height = 8;
    picture.pixels.assign(16 * 8, 0xFF0000);
    picture.mask.assign(16 * 8, 255);
    // The mask is cleared for columns 0..7 of every row, so only columns 8..15 of the picture are
    // opaque.
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) picture.mask[static_cast<size_t>(y * 16 + x)] = 0;
    }
    std::vector<uint8_t> bytes = dwq::WritePlain24(picture, {});
    // The file is written where the window's default picture name is looked for under the test
    // game folder.
    folder_.WriteBytes("dwq/sys/ta_meswin.dwq", std::string(bytes.begin(), bytes.end()));
  }
  void TearDown() override { ShutdownGraphics(); }
  uint32_t Pixel(int x, int y) { return GetScreenBuffer()[y * 64 + x]; }

  testing::TestGameFolder folder_;
};

TEST_F(MessageWindowDrawTest, DrawsOnlyOnFullRedrawsWithTheMask) {
  CNameList list = ListOf("printX 4\r\nprintY 30\r\nsizeX 16\r\nsizeY 8\r\n");
  CCommonMessageWindow window(&list);
  // Draw is called before anything has touched the screen, so the pixel must still read 0.
  window.Draw(false, false);
  EXPECT_EQ(Pixel(14, 32), 0u) << "not a full redraw: nothing drawn";
  // The window sits at printX 4, printY 30 and is shifted by the offset (2, 1), so it covers x
  // 6..21 and y 31..38. The first opaque column, picture column 8, lands at x 14. Screen x 7 is
  // picture column 1, which is masked out.
  window.Draw(true, false, 2, 1);
  EXPECT_EQ(Pixel(14, 31), 0xFF0000u) << "opaque half at position + offset";
  EXPECT_EQ(Pixel(7, 31), 0u) << "the transparent half leaves the screen";
}

// The wait cursor floats: drawn only on frames that ask for it, of the type the page and the automatic
// mode give, and the screen under it comes back when the store restores.
TEST_F(MessageWindowDrawTest, PendingCursorDrawsItsTypeAndLeavesNoTrail) {
  // Four 4 x 4 cursor frames side by side in one picture; every type uses its own picture name.
  dwq::Picture32 picture;
  picture.width = 16;
  picture.height = 4;
  const uint32_t colours[4] = {0x112233, 0x445566, 0x778899, 0xAABBCC};
  for (int y = 0; y < 4; ++y) {
    // x / 4 picks the frame, so columns 0..3 take colours[0], columns 4..7 take colours[1], and so
    // on.
    for (int x = 0; x < 16; ++x) picture.pixels.push_back(colours[x / 4]);
  }
  std::vector<uint8_t> bytes = dwq::WritePlain24(picture, {});
  for (const char* name : {"c0", "c1", "c2", "c3"}) {
    folder_.WriteBytes(std::string("dwq/sys/") + name + ".dwq", std::string(bytes.begin(), bytes.end()));
  }
  CNameList windowList = ListOf("sizeX 0\r\n");
  // Type 0 shows frame 0, type 1 frame 1 (animated by one step each frame it is drawn), types 2 and
  // 3 sit at an offset from the placed position.
  CNameList cursorList = ListOf(
      "filenameCursor1 c0\r\nfilenameCursor2 c1\r\nfilenameCursor3 c2\r\nfilenameCursor4 c3\r\n"
      "sizeX1 4\r\nsizeY1 4\r\nprintX1 10\r\nprintY1 10\r\nanimePattern1 4\r\n"
      "printX3 2\r\nprintY3 1\r\n");
  FloatingLayerStore store;
  WindowDesignPainter painter(&store, &windowList, &cursorList);
  // The screen is cleared to black so that pixels restored by the store compare equal to 0.
  std::fill(GetScreenBuffer(), GetScreenBuffer() + 64 * 48, 0x000000u);

  painter.DrawPendingCursor(false);
  EXPECT_EQ(Pixel(10, 10), 0u) << "nothing asked for: nothing drawn";

  painter.PlaceWaitCursor(false, 0, 0);
  painter.DrawPendingCursor(false);  // type 0, advanced to frame 1 first
  EXPECT_EQ(Pixel(10, 10), 0x445566u);
  // Drawing consumes the request, so the next DrawPendingCursor draws nothing until another Place.
  EXPECT_FALSE(painter.IsCursorPending());
  store.RestoreAll();
  EXPECT_EQ(Pixel(10, 10), 0u) << "the store puts the screen back";

  painter.PlaceWaitCursor(true, 30, 20);
  // The placed position (30, 20) plus type 3's inherited offset (2, 1) lands the cursor's top-left
  // at (32, 21).
  painter.DrawPendingCursor(true);  // full page in automatic mode: type 3 at placed + offset
  EXPECT_EQ(Pixel(32, 21), 0x778899u) << "type 3, one more step on: frame 2";
  EXPECT_EQ(Pixel(10, 10), 0u);
  store.RestoreAll();
  EXPECT_EQ(Pixel(32, 21), 0u);
}

TEST(MessageCursorTest, TypesTakeTheirDefaultsFromTheTypeBefore) {
  CNameList list = ListOf(
      "filenameCursor1 cur\r\nsizeX1 24\r\nprintX1 500\r\nprintY1 400\r\nanimePattern1 4\r\n"
      "printX2 520\r\nprintX3 8\r\npercentLoop4 0\r\nanimeSpeed2 0\r\n");
  CursorSettings s = ReadCursorSettings(&list);
  EXPECT_EQ(s.types[1].picture, "cur");
  EXPECT_EQ(s.types[1].sizeX, 24);
  EXPECT_EQ(s.types[1].printX, 520);
  EXPECT_EQ(s.types[1].printY, 400);
  EXPECT_EQ(s.types[2].printX, 8) << "type 2's position is its own offset";
  EXPECT_EQ(s.types[2].printY, 0) << "and does not inherit type 1's";
  EXPECT_EQ(s.types[3].printX, 8) << "type 3 takes type 2's";
  EXPECT_EQ(s.types[3].animePattern, 4);
  EXPECT_EQ(s.types[1].animeSpeed, 1) << "a speed of 0 would divide by zero";
  EXPECT_EQ(s.types[3].percentLoop, 1) << "a blink cycle of 0 would divide by zero";
}

TEST(MessageCursorTest, PerDesignPictureKeys) {
  CNameList list =
      ListOf("cursorNumberConfig 2\r\nfilenameCursor1 c\r\nfilenameCursor0_2 second\r\nfilenameCursor2_1 x\r\n");
  CursorSettings s = ReadCursorSettings(&list);
  ASSERT_EQ(s.types[0].designPictures.size(), 2u);
  EXPECT_EQ(s.types[0].designPictures[0], "c");
  EXPECT_EQ(s.types[0].designPictures[1], "second");
  EXPECT_EQ(s.types[2].designPictures[0], "x") << "type counted from 0, design from 1";
}

TEST(MessageCursorTest, ReversedAnimationRunsForwardThenBack) {
  CursorTypeSettings s;
  s.animePattern = 4;
  s.animeReverse = true;
  CursorTypeState state;
  std::vector<int> shown;
  for (int i = 0; i < 8; ++i) {
    shown.push_back(ShownCursorFrame(s, state));
    AdvanceCursor(s, &state, 1);
  }
  // With 4 patterns the back-and-forth cycle is 0,1,2,3,2,1, six steps long, so step 6 is 0 again
  // and step 7 is 1.
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1}));
}

TEST(MessageCursorTest, AnimationSpeedCountsDrawnFrames) {
  CursorTypeSettings s;
  s.animePattern = 3;
  s.animeSpeed = 2;
  CursorTypeState state;
  std::vector<int> shown;
  for (int i = 0; i < 7; ++i) {
    shown.push_back(ShownCursorFrame(s, state));
    AdvanceCursor(s, &state, 1);
  }
  // Each pattern is held for animeSpeed (2) advances, so the 3 patterns make a 6-step cycle and
  // step 6 wraps to 0.
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 2, 2, 0}));
}

TEST(MessageCursorTest, BlinkFadesOutAndBackIn) {
  CursorTypeSettings s;
  s.percentStart = 100;
  s.percentEnd = 0;
  s.percentLoop = 30;
  s.percentReverse = true;
  CursorTypeState state;
  std::vector<int> opacity;
  for (int i = 0; i < 61; ++i) {
    opacity.push_back(CursorOpacity(s, state));
    AdvanceCursor(s, &state, 1);
  }
  EXPECT_EQ(opacity[0], 100);
  // The fade is linear over percentLoop frames: 15 of 30 frames from 100 toward 0 gives 50. The
  // reverse half then takes another 30 frames back to 100.
  EXPECT_EQ(opacity[15], 50);
  EXPECT_EQ(opacity[30], 0);
  EXPECT_EQ(opacity[45], 50);
  EXPECT_EQ(opacity[60], 100) << "the cycle is 60 frames";
  for (int i = 1; i <= 30; ++i) EXPECT_LE(opacity[static_cast<size_t>(i)], opacity[static_cast<size_t>(i - 1)]);
}

TEST(MessageCursorTest, FullPageTypesAreDrawnRelativeToThePlacedPosition) {
  CNameList list = ListOf("printX1 600\r\nprintY1 440\r\nprintX3 4\r\nprintY3 -2\r\nfullFixY 1\r\n");
  // A null first argument is enough here, since only the settings and the placed position are
  // used.
  CMessageCursor cursor(nullptr, &list);
  cursor.Place(100, 200);
  const WindowRect window = cursor.ScreenRect(0);
  // Type 0 keeps its own print position, 600 and 440, whatever Place was given.
  EXPECT_EQ(window.x, 600);
  EXPECT_EQ(window.y, 440);
  const WindowRect full = cursor.ScreenRect(2);
  // Type 2 is drawn relative to the placed position: 100 + 4 = 104. With fullFixY its y is printY3
  // alone, so it is -2 and not 200 - 2.
  EXPECT_EQ(full.x, 104);
  EXPECT_EQ(full.y, -2) << "fullFixY: the print position alone";
}

}  // namespace
}  // namespace qvx
