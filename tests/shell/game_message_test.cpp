// The message mode inside the game: the script's wait and messages reach mode 10 with their ids, a
// click lets the script go on, and the lines land in the game's backlog store. On the screen: layer
// 15 lies over the page and the choice rows, layers 0 to 14 under them, and a full-screen page leaves
// the scene under it as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "graphics/dwq_format.h"
#include "graphics/my_font.h"
#include "graphics/screen.h"
#include "graphics/user_font.h"
#include "modes/mode_registry.h"
#include "modes/print_message.h"
#include "persist/system_file.h"
#include "platform/text_codec.h"
#include "platform/win_messages.h"
#include "script/script_assembler.h"
#include "shell/game.h"
#include "shell/game_message_host.h"
#include "shell/test_game_folder.h"

namespace qvx {
namespace {

std::string Sjis(const std::string& utf8) { return Cp932FromUtf8Literal(utf8); }

constexpr int32_t kLoadPicture = 0x33330015;
constexpr int kWidth = 320, kHeight = 240;
constexpr uint32_t kCoverColour = 0x3070B0;

class GameMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_ = CreateHeadlessPlatform();
    WindowSpec spec;
    ASSERT_TRUE(platform_->window->Create(spec));
    folder_.WriteList("init/game.xtx", "frameTime 50\nnoSceneListFlag 1\n");
    folder_.WriteList("init/PrintMessage.xtx", "printY 100\n");
    folder_.WriteList("spt/project.xtx", "sys\n");
    folder_.WriteList("spt/namecol.xtx", "ナツメ 255 128 0\n");
  }
  std::unique_ptr<CGame> StartGame(const ScriptAssembler& script) {
    std::vector<uint8_t> bytes = script.FinishFile();
    folder_.WriteBytes("spt/sys.spt", std::string(bytes.begin(), bytes.end()));
    systemFile_.SetScriptCount(1);
    systemFile_.ComputeFlagLayout();
    auto game = std::make_unique<CGame>(*platform_, &systemFile_, kWidth, kHeight, 32);
    EXPECT_TRUE(game->Setup());
    game->PrepareFirstFrame();
    return game;
  }
  static void LoadLayerPicture(CGame& game, int layer, const char* name) {
    ScriptData data;
    data.text = name;
    game.OnCommand(kLoadPicture, layer, data, 0);
  }
  // Pixels of the box [x0, x1) x [y0, y1) of the screen buffer that are not `colour`.
  static int PixelsOtherThan(uint32_t colour, int x0, int y0, int x1, int y1) {
    const uint32_t* screen = GetScreenBuffer();
    int count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) count += (screen[y * kWidth + x] & 0xFFFFFF) != colour ? 1 : 0;
    }
    return count;
  }
  static void Click(CGame& game) {
    int64_t result = 0;
    game.WindowProc({win::WM_LBUTTONDOWN, win::MK_LBUTTON, MakePointParam(10, 10)}, &result);
    game.WindowProc({win::WM_LBUTTONUP, 0, MakePointParam(10, 10)}, &result);
  }

  testing::TestGameFolder folder_;
  testing::RecordingMessageBoxes boxes_;
  std::unique_ptr<Platform> platform_;
  CCommonSystemFile systemFile_;
};

TEST_F(GameMessageTest, WaitThenMessagesThroughModeTen) {
  ScriptAssembler a;
  a.Wait(3);
  a.Message(1, Sjis("ナツメ\r\nこんにちは"), 5);
  a.Message(1, Sjis("ナツメ\r\nまたね"), 6);
  int loop = a.Label();
  a.Yield();
  a.Jump(loop);
  std::unique_ptr<CGame> game = StartGame(a);
  auto* mode = dynamic_cast<CCommonPrintMessage*>(game->GetMode(mode::kPrintMessage));
  ASSERT_NE(mode, nullptr);

  // The wait: the game sits in mode 10 counting frame steps, then the message arrives.
  game->FrameStep(50);
  game->FrameStep(50);
  EXPECT_EQ(game->GetCurrentMode(), mode::kPrintMessage);
  EXPECT_EQ(mode->GetKind(), message_kind::kWait);
  int frame = 2;
  for (; frame < 20 && mode->GetLineCount() == 0; ++frame) game->FrameStep(50);
  EXPECT_GE(frame, 4);  // the wait took its three frame steps first
  ASSERT_EQ(mode->GetLineCount(), 2);
  EXPECT_EQ(mode->GetLineText(1), Sjis("こんにちは"));
  EXPECT_EQ(mode->GetMessageId(), (0 << 16) | 5);  // script 0 (the control script), message 5

  // The page prints over the next frames; two clicks (complete, then go on) bring the next message.
  for (int i = 0; i < 10; ++i) game->FrameStep(50);
  EXPECT_FALSE(mode->IsPrinting());
  EXPECT_FALSE(systemFile_.IsMessageRead(0, 5));
  Click(*game);
  game->FrameStep(50);
  game->FrameStep(50);
  EXPECT_TRUE(systemFile_.IsMessageRead(0, 5));
  EXPECT_EQ(mode->GetLineText(1), Sjis("またね"));
  EXPECT_EQ(mode->GetMessageId(), 6);

  // Both messages are in the backlog after its two opening lines, the names in their list colour.
  const BacklogStore& backlog = game->GetMessageParts()->backlog;
  EXPECT_EQ(backlog.GetValidCount(), 2 + 4);
  EXPECT_EQ(backlog.GetRecent(4).Text(), Sjis("ナツメ"));
  EXPECT_EQ(backlog.GetRecent(4).colour, 0xFF8000u);
  EXPECT_EQ(backlog.GetRecent(1).Text(), Sjis("またね"));
}

// The backlog store takes its lines shown, its first message and its bar line from
// "init\BackLog.xtx", and the game starts with them in it.
TEST_F(GameMessageTest, BacklogStoreFollowsItsListAndStartsWithItsOpeningLines) {
  folder_.WriteList("init/BackLog.xtx",
                    "printLines 4\nfirstMessageNumber 2\nfirstMessage1 はじめ\n"
                    "firstMessage2 まして\nbarMessage ＝＝＝\n");
  ScriptAssembler a;
  int loop = a.Label();
  a.Yield();
  a.Jump(loop);
  std::unique_ptr<CGame> game = StartGame(a);
  ASSERT_NE(game->GetMessageParts(), nullptr);
  const BacklogStore& backlog = game->GetMessageParts()->backlog;
  EXPECT_EQ(backlog.GetPrintLines(), 4);
  ASSERT_EQ(backlog.GetValidCount(), 2);
  EXPECT_EQ(backlog.GetRecent(2).Text(), Sjis("はじめまして"));
  EXPECT_EQ(backlog.GetRecent(1).Text(), Sjis("＝＝＝"));
}

// "userFontNumber" n picks the game's own bitmap font "userFont<n>FileName" from kiv\<name>.mft; a name
// that is missing leaves the system font (and says so in a box).
TEST_F(GameMessageTest, UserFontComesFromTheNumberedSetting) {
  std::vector<uint8_t> mft;
  std::string error;
  ASSERT_TRUE(mft::BuildUserFont(24, 8, {}, &mft, &error)) << error;
  folder_.WriteBytes("kiv/hand.mft", std::string(mft.begin(), mft.end()));
  struct Case {
    const char* settings;
    bool loaded;
  };
  const Case cases[] = {
      {"userFontNumber 2\nuserFont1FileName nothere\nuserFont2FileName hand\n", true},
      {"userFontNumber 0\nuserFont1FileName hand\n", false},
      {"userFontNumber 1\nuserFont1FileName nothere\n", false},
  };
  for (const Case& c : cases) {
    folder_.WriteList("init/game.xtx", std::string("frameTime 50\nnoSceneListFlag 1\n") + c.settings);
    ScriptAssembler a;
    int loop = a.Label();
    a.Yield();
    a.Jump(loop);
    std::unique_ptr<CGame> game = StartGame(a);
    ASSERT_NE(game->GetMessageParts(), nullptr);
    EXPECT_EQ(game->GetMessageParts()->font->HasUserFont(), c.loaded) << c.settings;
  }
}

// The name "userFont<n>FileName" gives is the game's user font of either kind, told apart by folder:
// the picture "sys\<name>" is its user picture font (pictograms 21 to 50, drawn from the sheet) and
// "kiv\<name>.mft" its bitmap font. Each is taken when it is there; only a name found in neither
// place is reported (the box names the missing .mft, as for a game without a picture font).
TEST_F(GameMessageTest, UserPictureFontComesFromTheNumberedSetting) {
  std::vector<uint8_t> mft;
  std::string error;
  ASSERT_TRUE(mft::BuildUserFont(24, 8, {}, &mft, &error)) << error;
  folder_.WriteBytes("kiv/hand.mft", std::string(mft.begin(), mft.end()));
  folder_.WriteBytes("kiv/both.mft", std::string(mft.begin(), mft.end()));
  // A user sheet whose pictogram 21 (the sheet's second cell, x = 50) is solid.
  dwq::Picture32 sheet;
  sheet.width = 50 * 31;
  sheet.height = 48;
  sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, 0);
  for (int y = 0; y < 48; ++y) {
    for (int x = 50; x < 100; ++x) sheet.pixels[static_cast<size_t>(y) * sheet.width + x] = 0xFFFFFF;
  }
  const std::vector<uint8_t> sheetBytes = dwq::WritePlain24(sheet, {});
  for (const char* name : {"marks", "both"}) {
    folder_.WriteBytes(std::string("dwq/sys/") + name + ".dwq", std::string(sheetBytes.begin(), sheetBytes.end()));
  }
  struct Case {
    const char* settings;
    bool pictograms;  // pictogram 21 draws
    bool userFont;    // the .mft is loaded
    long boxes;       // user font load errors reported
  };
  const Case cases[] = {
      {"userFontNumber 1\nuserFont1FileName marks\n", true, false, 0},
      {"userFontNumber 2\nuserFont1FileName hand\nuserFont2FileName marks\n", true, false, 0},
      {"userFontNumber 1\nuserFont1FileName both\n", true, true, 0},
      {"userFontNumber 1\nuserFont1FileName hand\n", false, true, 0},
      {"userFontNumber 0\nuserFont1FileName marks\n", false, false, 0},
      {"userFontNumber 1\nuserFont1FileName nothere\n", false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    folder_.WriteList("init/game.xtx", std::string("frameTime 50\nnoSceneListFlag 1\n") + c.settings);
    testing::RecordingMessageBoxes boxes;
    ScriptAssembler a;
    int loop = a.Label();
    a.Yield();
    a.Jump(loop);
    std::unique_ptr<CGame> game = StartGame(a);
    ASSERT_NE(game->GetMessageParts(), nullptr);
    CMyFont& font = *game->GetMessageParts()->font;
    EXPECT_EQ(font.HasUserFont(), c.userFont);
    EXPECT_EQ(std::count(boxes.captions.begin(), boxes.captions.end(), "ユーザーフォントLOADエラー"), c.boxes);
    font.BeginLine(24);
    MyFontLineSize size = font.RenderLine("pictogram 21", std::string("\x80\x15", 2));
    const CPicture& line = font.GetLinePicture();
    int covered = 0;
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) covered += line.GetMask()[y * line.GetWidth() + x] != 0 ? 1 : 0;
    }
    EXPECT_EQ(covered > 0, c.pictograms) << covered << " pixels covered";
  }
}

// The script's window design picks the window's and the cursor's design; a new play (the title's
// reset) takes it back with the other per-play switches.
TEST_F(GameMessageTest, WindowDesignFromTheScriptAndThePlayReset) {
  folder_.WriteList("init/messageWindow.xtx", "windowNumberScript 2\nfilenameWindow1 plain\nfilenameWindow2 night\n");
  folder_.WriteList("init/messageCursor.xtx", "cursorNumberScript 2\n");
  ScriptAssembler a;
  a.Command(0x33330054, {1});  // window design 2 (counted from 0)
  a.Command(0x33330057, {3});  // forced automatic messages
  a.Command(0x33330058, {1});  // clicks off
  int loop = a.Label();
  a.Yield();
  a.Jump(loop);
  std::unique_ptr<CGame> game = StartGame(a);
  game->FrameStep(50);
  WindowDesignPainter* painter = game->GetMessageParts()->windowPainter.get();
  ASSERT_NE(painter, nullptr);
  ASSERT_NE(painter->GetWindow(), nullptr);
  ASSERT_NE(painter->GetCursor(), nullptr);
  EXPECT_EQ(painter->GetWindow()->GetScriptNumber(), 1);
  EXPECT_EQ(painter->GetWindow()->WindowPictureName(), "night");
  EXPECT_EQ(painter->GetCursor()->GetSettings().design.scriptNumber, 1);
  EXPECT_EQ(game->GetForcedAuto(), 3);
  EXPECT_TRUE(game->AreClicksDisabled());

  game->ResetPlayState();
  EXPECT_EQ(painter->GetWindow()->GetScriptNumber(), 0);
  EXPECT_EQ(painter->GetWindow()->WindowPictureName(), "plain");
  EXPECT_EQ(game->GetForcedAuto(), 0);
  EXPECT_FALSE(game->AreClicksDisabled());
}

// Layers 0 to 14 are drawn before the page and layer 15 after it, on every frame: a cover picture in
// layer 15 hides every character as it appears, one in layer 14 shows them all.
TEST_F(GameMessageTest, LayerFifteenLiesOverThePageAndTheOthersUnder) {
  folder_.WriteSolidPicture("ta/ta_cover", kWidth, kHeight, kCoverColour);
  struct Case {
    int layer;
    bool textSeen;
  };
  for (const Case c : {Case{15, false}, Case{14, true}}) {
    ScriptAssembler a;
    a.Message(1, Sjis("ナツメ\r\nあいうえおか"), 5);
    int loop = a.Label();
    a.Yield();
    a.Jump(loop);
    std::unique_ptr<CGame> game = StartGame(a);
    LoadLayerPicture(*game, c.layer, "ta_cover");
    int framesWithText = 0;
    for (int frame = 0; frame < 12; ++frame) {
      game->FrameStep(50);
      // The name and the text line: from x 90, y 60 to the screen's right edge, y 140.
      if (PixelsOtherThan(kCoverColour, 90, 60, kWidth, 140) > 0) ++framesWithText;
    }
    auto* mode = dynamic_cast<CCommonPrintMessage*>(game->GetMode(mode::kPrintMessage));
    ASSERT_NE(mode, nullptr);
    EXPECT_FALSE(mode->IsPrinting()) << "layer " << c.layer;
    if (c.textSeen) {
      EXPECT_GT(framesWithText, 0) << "layer " << c.layer;
    } else {
      EXPECT_EQ(framesWithText, 0) << "layer " << c.layer;
    }
  }
}

// The choice rows sit between the passes too when the choice keeps the scene ("backPrintMode" 2); a
// choice over its own background (mode 0) draws no layer at all.
TEST_F(GameMessageTest, LayerFifteenLiesOverTheChoiceRowsThatKeepTheScene) {
  folder_.WriteSolidPicture("ta/ta_cover", kWidth, kHeight, kCoverColour);
  struct Case {
    int backPrintMode;
    bool rowsSeen;
    bool coverSeen;
  };
  for (const Case c : {Case{2, false, true}, Case{0, true, false}}) {
    folder_.WriteList("init/SelectMessage.xtx",
                      "messagePrintX 20\nmessagePrintY 100\nmessageNextY 30\n"
                      "windowPrintFlag 0\nbackPrintMode " +
                          std::to_string(c.backPrintMode) + "\n");
    ScriptAssembler a;
    a.Choice({Sjis("みぎへいく"), Sjis("ひだりへいく")}, 0);
    int loop = a.Label();
    a.Yield();
    a.Jump(loop);
    std::unique_ptr<CGame> game = StartGame(a);
    LoadLayerPicture(*game, 15, "ta_cover");
    int framesWithRows = 0, framesWithCover = 0;
    for (int frame = 0; frame < 10; ++frame) {
      game->FrameStep(50);
      if (game->GetCurrentMode() != mode::kSelectMessage) continue;
      if (PixelsOtherThan(kCoverColour, 20, 95, 200, 160) > 0) ++framesWithRows;
      if (PixelsOtherThan(kCoverColour, 0, 0, kWidth, kHeight) < kWidth * kHeight) ++framesWithCover;
    }
    EXPECT_EQ(game->GetCurrentMode(), mode::kSelectMessage);
    EXPECT_EQ(framesWithRows > 0, c.rowsSeen) << "backPrintMode " << c.backPrintMode;
    EXPECT_EQ(framesWithCover > 0, c.coverSeen) << "backPrintMode " << c.backPrintMode;
  }
}

// A full-screen page has no window: the scene under it keeps its colours.
TEST_F(GameMessageTest, FullScreenPageLeavesTheSceneUnderItAsItIs) {
  folder_.WriteSolidPicture("ta/ta_cover", kWidth, kHeight, kCoverColour);
  ScriptAssembler a;
  a.Message(2, Sjis("あいう\r\nえお"), 5);
  int loop = a.Label();
  a.Yield();
  a.Jump(loop);
  std::unique_ptr<CGame> game = StartGame(a);
  LoadLayerPicture(*game, 0, "ta_cover");
  for (int frame = 0; frame < 6; ++frame) game->FrameStep(50);
  auto* mode = dynamic_cast<CCommonPrintMessage*>(game->GetMode(mode::kPrintMessage));
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->GetKind(), message_kind::kFull);
  // Away from the text (which starts at 100, 100) the screen is the picture of layer 0.
  EXPECT_EQ(PixelsOtherThan(kCoverColour, 0, 0, kWidth, 90), 0);
  EXPECT_EQ(PixelsOtherThan(kCoverColour, 0, 0, 90, kHeight), 0);
  // The page itself is there.
  EXPECT_GT(PixelsOtherThan(kCoverColour, 100, 100, kWidth, 170), 0);
}

}  // namespace
}  // namespace qvx
