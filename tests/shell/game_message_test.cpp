// The message mode inside the game: the script's wait and messages reach mode 10 with their ids, a
// click lets the script go on, and the lines land in the game's backlog store.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/my_font.h"
#include "graphics/user_font.h"
#include "persist/system_file.h"
#include "platform/text_codec.h"
#include "platform/win_messages.h"
#include "shell/game_message_host.h"
#include "modes/print_message.h"
#include "script/script_assembler.h"
#include "shell/game.h"
#include "modes/mode_registry.h"
#include "shell/test_game_folder.h"

namespace qvx {
namespace {

std::string Sjis(const std::string& utf8) { return Cp932FromUtf8Literal(utf8); }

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
    auto game = std::make_unique<CGame>(*platform_, &systemFile_, 320, 240, 32);
    EXPECT_TRUE(game->Setup());
    game->PrepareFirstFrame();
    return game;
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

  // Both messages are in the backlog, the names in their list colour.
  const BacklogStore& backlog = game->GetMessageParts()->backlog;
  EXPECT_EQ(backlog.GetValidCount(), 4);
  EXPECT_EQ(backlog.GetRecent(4).Text(), Sjis("ナツメ"));
  EXPECT_EQ(backlog.GetRecent(4).colour, 0xFF8000u);
  EXPECT_EQ(backlog.GetRecent(1).Text(), Sjis("またね"));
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
  EXPECT_EQ(painter->GetWindow().GetScriptNumber(), 1);
  EXPECT_EQ(painter->GetWindow().WindowPictureName(), "night");
  EXPECT_EQ(painter->GetCursor().GetSettings().design.scriptNumber, 1);
  EXPECT_EQ(game->GetForcedAuto(), 3);
  EXPECT_TRUE(game->AreClicksDisabled());

  game->ResetPlayState();
  EXPECT_EQ(painter->GetWindow().GetScriptNumber(), 0);
  EXPECT_EQ(painter->GetWindow().WindowPictureName(), "plain");
  EXPECT_EQ(game->GetForcedAuto(), 0);
  EXPECT_FALSE(game->AreClicksDisabled());
}

}  // namespace
}  // namespace qvx
