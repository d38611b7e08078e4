// The game running its control script: variables, functions, system calls and picture loading.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "headless_run.h"
#include "modes/common_general.h"
#include "persist/system_file.h"
#include "script/script_assembler.h"
#include "shell/game.h"
#include "test_game_folder.h"

namespace qvx {
namespace {

class IdleMode : public CCommonGeneral {
 public:
  explicit IdleMode(CGame* game) : CCommonGeneral(game, "") {}
  int Init() override { return -1; }
  int Calculate() override { return -1; }
  void Print() override {}
  void OnSystemCallValues(int a, int b) override {
    first = a;
    second = b;
  }
  int first = -100, second = -100;
};

class GameScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_ = CreateHeadlessPlatform();
    WindowSpec spec;
    ASSERT_TRUE(platform_->window->Create(spec));
    folder_.WriteList("init/game.xtx", "frameTime 50\n");
    folder_.WriteList("spt/project.xtx", "sys\n");
    folder_.WriteList("spt/function.xtx", "stopf5 0 layer 0 savesystemfile 0\n");
    folder_.WriteList("spt/command.xtx", "title 0 config 0\n");
  }
  // Ends a control script with an endless wait, so it stops after its statements.
  static void IdleForever(ScriptAssembler& a) {
    int loop = a.Label();
    a.Yield();
    a.Jump(loop);
  }
  void WriteControlScript(const ScriptAssembler& script) {
    std::vector<uint8_t> bytes = script.FinishFile();
    folder_.WriteBytes("spt/sys.spt", std::string(bytes.begin(), bytes.end()));
  }
  std::unique_ptr<CGame> StartGame() {
    systemFile_.ComputeFlagLayout();
    auto game = std::make_unique<CGame>(*platform_, &systemFile_, 64, 48, 32);
    EXPECT_TRUE(game->Setup());
    game->PrepareFirstFrame();
    return game;
  }

  testing::TestGameFolder folder_;
  testing::RecordingMessageBoxes boxes_;
  std::unique_ptr<Platform> platform_;
  CCommonSystemFile systemFile_;
};

TEST_F(GameScriptTest, ControlScriptSetsVariablesAndSwitchesMode) {
  ScriptAssembler a;
  // v[5] = 6 * 7; v[250] = v[5] + 1; system call "title"(3, 4); then wait for ever.
  a.Statement(a.Expression(
      {ExprToken::Word(a.Variable(5)[0]), ExprToken::Number(6), ExprToken::Number(7), ExprOp::kMul, ExprOp::kAssign}));
  a.Statement(a.Expression({ExprToken::Word(a.Variable(250)[0]), ExprToken::Word(a.Variable(5)[0]),
                            ExprToken::Number(1), ExprOp::kAdd, ExprOp::kAssign}));
  a.SystemCall(0, {a.Number(3), a.Number(4)});
  IdleForever(a);
  WriteControlScript(a);

  auto game = StartGame();
  auto title = std::make_unique<IdleMode>(game.get());
  IdleMode* titleMode = title.get();
  game->SetModeObject(4, std::move(title));
  for (int i = 0; i < 3; ++i) game->FrameStep(50);
  EXPECT_EQ(game->GetVariable(5), 42);
  EXPECT_EQ(game->GetVariable(250), 43);
  EXPECT_EQ(game->GetCurrentMode(), 4);
  EXPECT_EQ(titleMode->first, 3);
  EXPECT_EQ(titleMode->second, 4);
  // Closing copies the game-wide variables into the system file.
  int64_t result = 0;
  game->WindowProc({win::WM_CLOSE, 0, 0}, &result);
  EXPECT_EQ(systemFile_.GetGameWideVariable(50), 43);
}

TEST_F(GameScriptTest, DateVariablesReadThePlatformClock) {
  // Variables 0..7 are the date and time system variables; each frame the control script copies
  // them into 100..107.
  std::string names =
      "systemyear systemmonth systemday systemhour systemminute systemsecond systemweek "
      "systemmillisecond";
  for (char& c : names) c = static_cast<char>(c ^ kListMask);
  folder_.WriteBytes("spt/var.fxf", names);
  ScriptAssembler a;
  int loop = a.Label();
  for (int n = 0; n < 8; ++n) {
    a.Statement(
        a.Expression({ExprToken::Word(a.Variable(100 + n)[0]), ExprToken::Word(a.Variable(n)[0]), ExprOp::kAssign}));
  }
  a.Wait(1);
  a.Jump(loop);
  WriteControlScript(a);
  auto* clock = dynamic_cast<VirtualClock*>(platform_->clock.get());
  ASSERT_NE(clock, nullptr);
  ASSERT_TRUE(clock->SetLocalTime({2031, 8, 9, 7, 6, 5, 4, 0}));

  auto game = StartGame();
  auto copied = [&] {
    std::array<int32_t, 8> values{};
    for (int n = 0; n < 8; ++n) values[n] = game->GetVariable(100 + n);
    return values;
  };
  game->FrameStep(50);
  EXPECT_EQ(copied(), (std::array<int32_t, 8>{2031, 8, 9, 7, 6, 5, 6, 4}));  // a Saturday
  // Virtual time moves the seconds and milliseconds on, and nothing else does.
  clock->Advance(1996);
  game->FrameStep(50);
  EXPECT_EQ(copied(), (std::array<int32_t, 8>{2031, 8, 9, 7, 6, 7, 6, 0}));
  game->FrameStep(50);
  EXPECT_EQ(copied(), (std::array<int32_t, 8>{2031, 8, 9, 7, 6, 7, 6, 0}));
}

TEST_F(GameScriptTest, ErrorLogIsNamedAfterThePlatformClock) {
  folder_.WriteList("init/game.xtx", "frameTime 50\nerrorLogFlag 1\n");
  ScriptAssembler a;
  IdleForever(a);
  WriteControlScript(a);
  auto* clock = dynamic_cast<VirtualClock*>(platform_->clock.get());
  ASSERT_NE(clock, nullptr);
  ASSERT_TRUE(clock->SetLocalTime({2031, 8, 9, 7, 6, 5, 4, 0}));
  auto game = StartGame();
  game->WriteErrorLog("checked");
  EXPECT_EQ(testing::ReadWholeFile(folder_.game() / "2031年8月9日7時6分5秒.txt"), "checked\r\n");
}

TEST_F(GameScriptTest, FunctionsByName) {
  ScriptAssembler a;
  a.Function(1, {a.Number(3), a.Number(0)});   // layer(3, 0): hide layer 3
  a.Function(1, {a.Number(5)});                // layer(5): show layer 5
  a.Function(1, {a.Number(99), a.Number(0)});  // out of range: nothing
  IdleForever(a);
  WriteControlScript(a);
  auto game = StartGame();
  game->FrameStep(50);
  EXPECT_EQ(game->GetHiddenLayerMask(), 1 << 3);
}

TEST_F(GameScriptTest, PercentagesOverPictureListsAndScenes) {
  ScriptAssembler a;
  IdleForever(a);
  WriteControlScript(a);
  folder_.WriteList("spt/cglist01.xtx", "a b c d\n");  // 4 pictures in list 1
  systemFile_.SetPictureListCount(1);
  auto game = StartGame();
  EXPECT_EQ(game->PicturePercent(), 0);
  for (int i = 0; i < 3; ++i) systemFile_.SetPictureFlag(0, i);
  EXPECT_EQ(game->PicturePercent(), 75);
  // No scene list: one scene of script 2 with entry 0, and the missing list was reported.
  EXPECT_NE(std::find(boxes_.captions.begin(), boxes_.captions.end(), "ERROR"), boxes_.captions.end());
  EXPECT_EQ(game->ScenePercent(), 0);
  systemFile_.SetSceneReplayFlag(2, 0);
  EXPECT_TRUE(game->IsSceneSeen(0, 0));
  EXPECT_EQ(game->ScenePercent(), 100);
  EXPECT_FALSE(game->IsSceneSeen(0, 1));
  EXPECT_FALSE(game->IsSceneSeen(-1, 0));
}

TEST_F(GameScriptTest, NewGameClearsGameVariablesAndRestartsTheControlScript) {
  ScriptAssembler a;
  a.Statement(a.Expression({ExprToken::Word(a.Variable(7)[0]), ExprToken::Number(1), ExprOp::kAddAssign}));
  IdleForever(a);
  WriteControlScript(a);
  auto game = StartGame();
  game->FrameStep(50);
  ASSERT_EQ(game->GetVariable(7), 1);
  for (int n : {100, 250, 300, 999}) game->SetVariable(n, 5);
  game->StartNewGame(false, 101, 9);
  EXPECT_EQ(game->GetVariable(100), 0);
  EXPECT_EQ(game->GetVariable(101), 9);
  EXPECT_EQ(game->GetVariable(250), 5);  // game-wide values stay
  EXPECT_EQ(game->GetVariable(300), 0);
  EXPECT_EQ(game->GetVariable(999), 0);
  game->FrameStep(50);  // the control script runs again from its start
  EXPECT_EQ(game->GetVariable(7), 2);
}

TEST_F(GameScriptTest, MusicCommandAndVolumeSettingsReachTheSoundSide) {
  ScriptAssembler a;
  a.CommandValues(0x33330007, {3, 1});  // music 3, once
  IdleForever(a);
  WriteControlScript(a);
  auto game = StartGame();
  game->FrameStep(50);
  EXPECT_TRUE(systemFile_.IsMusicHeard(2));
  EXPECT_EQ(game->GetSystemParameter(100), 90);  // music volume default
  game->SetSystemParameter(100, 40);
  EXPECT_EQ(game->GetSystemParameter(100), 40);
  EXPECT_EQ(systemFile_.GetInt(sysfile::kMusicVolume), 40);
  game->SetSystemParameter(200, 0);  // music off
  EXPECT_FALSE(game->IsSoundKindOn(SoundKind::kMusic));
}

TEST_F(GameScriptTest, PictureNamesMapToTheirFolder) {
  EXPECT_EQ(CGame::PictureFileName("bg01a"), "bg\\bg01a");
  EXPECT_EQ(CGame::PictureFileName("BG01a"), "bg\\BG01a");
  EXPECT_EQ(CGame::PictureFileName("Ta_hero"), "ta\\Ta_hero");
  EXPECT_EQ(CGame::PictureFileName("x"), "x_\\x");
  // A name starting with a double-byte character (ア 0x83 0x41): its folder is that character; the
  // second byte is not a letter to lower.
  EXPECT_EQ(CGame::PictureFileName("\x83\x41\x83\x43"), "\x83\x41\\\x83\x41\x83\x43");
}

TEST_F(GameScriptTest, MissingPictureKeepsTheLayerAndReports) {
  ScriptAssembler a;
  a.CommandLayerName(0x33330015, 2, "bgnothing");
  a.CommandLayerName(0x33330015, 77, "bg01");  // layer out of range: refused
  IdleForever(a);
  WriteControlScript(a);
  auto game = StartGame();
  game->FrameStep(50);
  ASSERT_FALSE(boxes_.captions.empty());
  EXPECT_EQ(boxes_.captions.back(), "SystemCommand LOADDWQ ERROR");
  EXPECT_EQ(boxes_.texts.back(), "bg\\bgnothing");
  EXPECT_EQ(game->GetLayerPictureName(2), "");
}

// A game that keeps the ids of the functions it is handed and answers 100 + id.
class FunctionRecordingGame : public CGame {
 public:
  using CGame::CGame;
  int32_t OnGameFunction(int32_t id, std::span<const int32_t>) override {
    handedOver.push_back(id);
    return 100 + id;
  }
  std::vector<int32_t> handedOver;
};

// Function ids: stopf5 0, layer 1, savesystemfile 2, setresult 3, getresult 4, setscene 5, mine 6.
constexpr char kResultFunctionList[] = "stopf5 0 layer 0 savesystemfile 0 setresult 0 getresult 0 setscene 0 mine 0\n";

TEST_F(GameScriptTest, ResultFunctionsGoToTheDerivedGameWithoutAResultFile) {
  folder_.WriteList("spt/function.xtx", kResultFunctionList);
  ScriptAssembler a;
  IdleForever(a);
  WriteControlScript(a);
  systemFile_.ComputeFlagLayout();
  FunctionRecordingGame game(*platform_, &systemFile_, 64, 48, 32);
  ASSERT_TRUE(game.Setup());
  game.PrepareFirstFrame();
  const int32_t args[] = {4, 9};
  EXPECT_EQ(game.OnFunction(3, args), 103);  // setresult
  EXPECT_EQ(game.OnFunction(4, args), 104);  // getresult
  EXPECT_EQ(game.OnFunction(5, args), 105);  // setscene: bound, with no behaviour of its own
  EXPECT_EQ(game.OnFunction(6, args), 106);  // a name the game does not know
  const int32_t hide[] = {4, 0};
  EXPECT_EQ(game.OnFunction(1, hide), 0);  // layer(4, 0) is built in
  EXPECT_EQ(game.GetHiddenLayerMask(), 1 << 4);
  EXPECT_EQ(game.handedOver, (std::vector<int32_t>{3, 4, 5, 6}));
}

TEST_F(GameScriptTest, ResultFunctionsKeepTheirRowsWhenTheGameHasAResultFile) {
  folder_.WriteList("init/game.xtx", "frameTime 50\nresultFlag 1\n");
  folder_.WriteList("spt/function.xtx", kResultFunctionList);
  ScriptAssembler a;
  IdleForever(a);
  WriteControlScript(a);
  systemFile_.ComputeFlagLayout();
  FunctionRecordingGame game(*platform_, &systemFile_, 64, 48, 32);
  ASSERT_TRUE(game.Setup());
  game.PrepareFirstFrame();
  const int32_t set[] = {4, 9};
  EXPECT_EQ(game.OnFunction(3, set), 0);  // setresult(4, 9)
  const int32_t get[] = {4};
  EXPECT_EQ(game.OnFunction(4, get), 9);  // getresult(4)
  EXPECT_TRUE(game.handedOver.empty());
}

TEST_F(GameScriptTest, EndlessScriptDoesNotFreezeTheFrame) {
  ScriptAssembler a;
  int loop = a.Label();
  a.Statement(a.Expression({ExprToken::Word(a.Variable(1)[0]), ExprToken::Number(1), ExprOp::kAddAssign}));
  a.Jump(loop);
  WriteControlScript(a);
  auto game = StartGame();
  game->FrameStep(50);  // returns: the service loop has a step budget
  game->FrameStep(50);
  EXPECT_GT(game->GetVariable(1), 0);
}

}  // namespace
}  // namespace qvx
