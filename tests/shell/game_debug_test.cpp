// The game's debugging aids: the error log named by "errorLogFlag" takes the script errors and the
// reports shown in boxes; in debug mode ("debug.txt" beside the game) the debug text lines are drawn on
// green, numeric '+' shows the variable panel, and Left/Right change the selected variable.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "graphics/dwq_format.h"
#include "graphics/screen.h"
#include "persist/system_file.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "platform/win_messages.h"
#include "script/script_assembler.h"
#include "shell/game.h"
#include "shell/headless_run.h"
#include "shell/test_game_folder.h"

namespace qvx {
namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr int32_t kLoadPicture = 0x33330015;
constexpr uint32_t kDebugGreen = 0x008000;

class GameDebugTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_ = CreateHeadlessPlatform();
    WindowSpec spec;
    ASSERT_TRUE(platform_->window->Create(spec));
    folder_.WriteList("spt/project.xtx", "sys\n");
    ScriptAssembler idle;
    IdleForever(idle);
    WriteScript(idle);
  }
  static void IdleForever(ScriptAssembler& a) {
    int loop = a.Label();
    a.Yield();
    a.Jump(loop);
  }
  void WriteScript(const ScriptAssembler& script) {
    std::vector<uint8_t> bytes = script.FinishFile();
    folder_.WriteBytes("spt/sys.spt", std::string(bytes.begin(), bytes.end()));
  }
  std::unique_ptr<CGame> StartGame(const std::string& gameList = "") {
    folder_.WriteList("init/game.xtx", "frameTime 50\nnoSceneListFlag 1\n" + gameList);
    systemFile_.SetScriptCount(1);
    systemFile_.ComputeFlagLayout();
    auto game = std::make_unique<CGame>(*platform_, &systemFile_, kWidth, kHeight, 32);
    EXPECT_TRUE(game->Setup());
    game->PrepareFirstFrame();
    return game;
  }
  // The window's messages, then a frame.
  void Frame(CGame& game) {
    WindowMessage message;
    int64_t result = 0;
    while (platform_->window->PeekMessage(&message)) game.WindowProc(message, &result);
    game.FrameStep(50);
  }
  static void Key(CGame& game, int key, bool down = true) {
    int64_t result = 0;
    game.WindowProc({down ? win::WM_KEYDOWN : win::WM_KEYUP, static_cast<uint64_t>(key), 0}, &result);
  }
  static int PixelsOf(uint32_t colour, int x0, int y0, int x1, int y1) {
    const uint32_t* screen = GetScreenBuffer();
    int count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) count += (screen[y * kWidth + x] & 0xFFFFFF) == colour ? 1 : 0;
    }
    return count;
  }
  static std::vector<uint32_t> Screen() {
    const uint32_t* screen = GetScreenBuffer();
    return std::vector<uint32_t>(screen, screen + kWidth * kHeight);
  }

  testing::TestGameFolder folder_;
  testing::RecordingMessageBoxes boxes_;
  std::unique_ptr<Platform> platform_;
  CCommonSystemFile systemFile_;
};

// With "errorLogFlag" the script's errors and the reports of the boxes (a picture the script names
// that is not there) are appended to the log, one CR LF line each; without it no log is written.
TEST_F(GameDebugTest, ErrorLogTakesScriptErrorsAndReports) {
  ScriptAssembler a;
  a.CommandLayerName(kLoadPicture, 3, "nothere");
  a.Return();  // a return without a call
  IdleForever(a);
  WriteScript(a);
  auto* clock = dynamic_cast<VirtualClock*>(platform_->clock.get());
  ASSERT_NE(clock, nullptr);
  ASSERT_TRUE(clock->SetLocalTime({2031, 8, 9, 7, 6, 5, 4, 0}));
  const std::filesystem::path log = folder_.game() / "2031年8月9日7時6分5秒.txt";
  for (bool on : {true, false}) {
    std::filesystem::remove(log);
    std::unique_ptr<CGame> game = StartGame(on ? "errorLogFlag 1\n" : "errorLogFlag 0\n");
    for (int frame = 0; frame < 3; ++frame) game->FrameStep(50);
    game.reset();
    if (!on) {
      EXPECT_FALSE(std::filesystem::exists(log));
      continue;
    }
    ASSERT_TRUE(std::filesystem::exists(log));
    const std::string text = Cp932ToUtf8(testing::ReadWholeFile(log));
    EXPECT_NE(text.find("SystemCommand LOADDWQ ERROR: no\\nothere\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("spt\\sys.spt: return without subエラー\r\n"), std::string::npos) << text;
  }
}

// Two games in one process each keep their own log of the boxes, and either may close first: the one
// left open still logs, and once both are closed a box reaches neither (nor a game that is gone).
TEST_F(GameDebugTest, EachOpenGameLogsTheBoxesWhicheverClosesFirst) {
  auto* clock = dynamic_cast<VirtualClock*>(platform_->clock.get());
  ASSERT_NE(clock, nullptr);
  const std::filesystem::path logA = folder_.game() / "2031年8月9日7時6分1秒.txt";
  const std::filesystem::path logB = folder_.game() / "2031年8月9日7時6分2秒.txt";
  ASSERT_TRUE(clock->SetLocalTime({2031, 8, 9, 7, 6, 1, 0, 0}));
  std::unique_ptr<CGame> a = StartGame("errorLogFlag 1\n");
  ASSERT_TRUE(clock->SetLocalTime({2031, 8, 9, 7, 6, 2, 0, 0}));
  std::unique_ptr<CGame> b = StartGame("errorLogFlag 1\n");
  ASSERT_TRUE(std::filesystem::exists(logA));  // the start-up's own reports (files not found)
  ASSERT_TRUE(std::filesystem::exists(logB));
  const std::string startA = testing::ReadWholeFile(logA);
  const std::string startB = testing::ReadWholeFile(logB);
  ShowMessageBox("both", "Report");
  a.reset();
  ShowMessageBox("only b", "Report");
  b.reset();
  ShowMessageBox("neither", "Report");
  EXPECT_EQ(testing::ReadWholeFile(logA), startA + "Report: both\r\n");
  EXPECT_EQ(testing::ReadWholeFile(logB), startB + "Report: both\r\nReport: only b\r\n");
}

// The debug text lines are drawn at x 16, y 32 + 26 x line, white on green, only in debug mode.
TEST_F(GameDebugTest, DebugLinesAreDrawnInDebugMode) {
  for (bool debug : {true, false}) {
    if (debug) {
      folder_.WriteList("debug.txt", "");
    } else {
      std::filesystem::remove(folder_.game() / "debug.txt");
    }
    std::unique_ptr<CGame> game = StartGame();
    ASSERT_EQ(game->IsDebugMode(), debug);
    game->AddDebugLine("first");
    game->AddDebugLine("second line");
    game->FrameStep(50);
    const int firstGreen = PixelsOf(kDebugGreen, 16, 32, 16 + 40, 32 + 16);
    const int secondGreen = PixelsOf(kDebugGreen, 16, 58, 16 + 88, 58 + 16);
    const int firstWhite = PixelsOf(0xFFFFFF, 16, 32, 16 + 40, 32 + 16);
    if (debug) {
      EXPECT_GT(firstGreen, 200);
      EXPECT_GT(secondGreen, 400);
      EXPECT_GT(firstWhite, 10);
      EXPECT_EQ(PixelsOf(kDebugGreen, 0, 0, kWidth, 31), 0) << "nothing above the first line";
      EXPECT_EQ(PixelsOf(kDebugGreen, 0, 0, 15, kHeight), 0) << "nothing left of the lines";
    } else {
      EXPECT_EQ(PixelsOf(kDebugGreen, 0, 0, kWidth, kHeight), 0);
    }
  }
}

// Numeric '+' shows the panel of variables over the game and a second step past 100 hides it again,
// leaving the screen as it was.
TEST_F(GameDebugTest, VariablePanelShowsAndLeavesNoTrace) {
  folder_.WriteSolidPicture("ta/ta_cover", kWidth, kHeight, 0x3070B0);  // a scene of one colour under the panel
  std::unique_ptr<CGame> game = StartGame();
  ScriptData picture;
  picture.text = "ta_cover";
  game->OnCommand(kLoadPicture, 0, picture, 0);
  game->GetVariables().Set(3, 12345);
  game->FrameStep(50);
  game->FrameStep(50);
  const std::vector<uint32_t> before = Screen();
  Key(*game, win::VK_ADD);  // 75 -> 100: shown
  ASSERT_TRUE(game->GetDebugParam().IsShown());
  game->FrameStep(50);
  const std::vector<uint32_t> shown = Screen();
  int changed = 0;
  for (size_t i = 0; i < shown.size(); ++i) changed += shown[i] != before[i] ? 1 : 0;
  EXPECT_GT(changed, kWidth * kHeight / 2) << "the panel covers a good part of the screen";
  Key(*game, win::VK_ADD);  // past 100: hidden
  ASSERT_FALSE(game->GetDebugParam().IsShown());
  game->FrameStep(50);
  game->FrameStep(50);
  EXPECT_EQ(Screen(), before);
}

// The game mouse passing under the panel leaves no pointer behind once the panel goes: the areas the
// two saved are put back in the reverse order of their saving.
TEST_F(GameDebugTest, PointerUnderThePanelLeavesNoTrail) {
  constexpr uint32_t kScene = 0x3070B0, kPointer = 0xE00000;
  folder_.WriteSolidPicture("ta/ta_cover", kWidth, kHeight, kScene);
  folder_.WriteSolidPicture("sys/ta_mouse", 32, 32, kPointer);
  std::unique_ptr<CGame> game = StartGame();
  ASSERT_NE(game->GetGameMouse(), nullptr);
  ScriptData picture;
  picture.text = "ta_cover";
  game->OnCommand(kLoadPicture, 0, picture, 0);
  Key(*game, win::VK_ADD);  // the panel at full opacity
  for (int x : {100, 140, 180, 220}) {
    platform_->window->WarpCursor(x, 100);
    Frame(*game);
  }
  Key(*game, win::VK_ADD);  // hidden
  platform_->window->WarpCursor(-100, -100);
  Frame(*game);
  Frame(*game);
  EXPECT_EQ(PixelsOf(kScene, 0, 0, kWidth, kHeight), kWidth * kHeight);
}

// In debug mode Up/Down pick the variable and Left/Right change it by 1, by 10 with Shift, by 100 with
// Ctrl; outside debug mode the keys leave the variables alone.
TEST_F(GameDebugTest, LeftAndRightChangeTheSelectedVariableInDebugMode) {
  struct Step {
    std::vector<int> down;  // keys held for the step (released after it)
    int key;
    int expected;  // variable 2 afterwards
  };
  const std::vector<Step> steps = {
      {{}, win::VK_RIGHT, 1},
      {{}, win::VK_RIGHT, 2},
      {{win::VK_SHIFT}, win::VK_RIGHT, 12},
      {{}, win::VK_LEFT, 11},
      {{win::VK_CONTROL}, win::VK_LEFT, -89},
      {{}, win::VK_NUMPAD6, -88},
  };
  for (bool debug : {true, false}) {
    std::unique_ptr<CGame> game = StartGame();
    game->SetDebugMode(debug);
    Key(*game, win::VK_DOWN);
    Key(*game, win::VK_DOWN);
    for (const Step& step : steps) {
      for (int held : step.down) Key(*game, held);
      Key(*game, step.key);
      for (int held : step.down) Key(*game, held, false);
      EXPECT_EQ(game->GetVariable(2), debug ? step.expected : 0) << "key " << step.key << " debug " << debug;
    }
    for (int n : {0, 1, 3}) EXPECT_EQ(game->GetVariable(n), 0) << n;
  }
}

}  // namespace
}  // namespace qvx
