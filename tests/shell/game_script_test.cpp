// The game running its control script: variables, functions, system calls and picture loading.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "headless_run.h"
#include "modes/common_general.h"
#include "persist/system_file.h"
#include "platform/headless/headless_window.h"
#include "platform/log.h"
#include "platform/text_codec.h"
#include "script/compiler/game_project.h"
#include "script/script_assembler.h"
#include "shell/game.h"
#include "shell/game_message_host.h"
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
  // Compiles a project and its scripts (UTF-8 sources, "<name>.qvs") into the game folder, as
  // "qvxc build" does.
  void BuildScripts(const std::string& project, const std::vector<std::pair<std::string, std::string>>& scripts) {
    const std::filesystem::path sources = folder_.root() / "scripts";
    std::filesystem::create_directories(sources);
    std::ofstream(sources / "project.qvp") << project;
    for (const auto& [name, text] : scripts) std::ofstream(sources / (name + ".qvs")) << text;
    CompileErrors errors;
    ASSERT_TRUE(BuildProjectIntoFolder(sources.string(), folder_.game().string(), &errors))
        << (errors.empty() ? std::string() : errors.front().Format());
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

// A system call whose key names no mode the game has changes nothing, and the script stays stopped
// after it (nothing resumes it); the log says which key it was.
TEST_F(GameScriptTest, SystemCallWithoutAModeStopsTheScriptWithAWarningNamingTheKey) {
  folder_.WriteList("spt/command.xtx", "title 0 config 0 mycommand 0\n");
  struct Case {
    int32_t key;
    const char* says;
  };
  const Case cases[] = {
      {0, "system call 0 (title) names mode 4, which this game does not have"},
      {2, "system call 2 (mycommand) names no mode"},
      {7, "system call 7 (not in spt\\command.xtx) names no mode"},
  };
  for (const Case& c : cases) {
    ScriptAssembler a;
    a.SystemCall(c.key, {a.Number(3)});
    a.Statement(a.Expression({ExprToken::Word(a.Variable(5)[0]), ExprToken::Number(1), ExprOp::kAssign}));
    IdleForever(a);
    WriteControlScript(a);
    std::vector<std::string> warnings;
    LogSink previous = SetLogSink([&](LogLevel level, const std::string& text) {
      if (level == LogLevel::kWarning) warnings.push_back(text);
    });
    auto game = StartGame();
    for (int i = 0; i < 3; ++i) game->FrameStep(50);
    SetLogSink(previous);
    EXPECT_EQ(game->GetCurrentMode(), mode::kNothing) << c.key;
    EXPECT_EQ(game->GetVariable(5), 0) << c.key << ": the script goes no further";
    const int named = static_cast<int>(std::count_if(warnings.begin(), warnings.end(), [&](const std::string& text) {
      return text.find(c.says) != std::string::npos;
    }));
    EXPECT_EQ(named, 1) << c.key << "\n" << ::testing::PrintToString(warnings);
  }
}

// Closing keeps the player's names in the system file: the project's defaults when nothing else gave
// them, the names the player entered, and nothing where the game only has its placeholders.
TEST_F(GameScriptTest, ClosingKeepsThePlayersNamesInTheSystemFile) {
  struct Case {
    std::string gameList;
    std::string enteredFamily, enteredGiven;  // UTF-8; empty: nothing entered
    std::string family, given;                // what the system file holds afterwards
  };
  const Case cases[] = {
      {"seiInitData 春日\nmeiInitData ハルカ\n", "", "", "春日", "ハルカ"},
      {"seiInitData 春日\nmeiInitData ハルカ\n", "山田", "", "山田", "ハルカ"},
      {"", "", "太郎", "", "太郎"},
      {"", "", "", "", ""},
  };
  ScriptAssembler a;
  IdleForever(a);
  WriteControlScript(a);
  for (const Case& c : cases) {
    systemFile_.SetText(sysfile::kFamilyName, sysfile::kNameSize, "");
    systemFile_.SetText(sysfile::kGivenName, sysfile::kNameSize, "");
    folder_.WriteList("init/game.xtx", "frameTime 50\n" + c.gameList);
    auto game = StartGame();
    game->FrameStep(50);
    MarkupStrings& strings = game->GetMessageParts()->strings;
    if (!c.enteredFamily.empty()) strings.SetFamilyName(Cp932FromUtf8Literal(c.enteredFamily));
    if (!c.enteredGiven.empty()) strings.SetGivenName(Cp932FromUtf8Literal(c.enteredGiven));
    int64_t result = 0;
    game->WindowProc({win::WM_CLOSE, 0, 0}, &result);
    EXPECT_EQ(Cp932ToUtf8(systemFile_.GetText(sysfile::kFamilyName, sysfile::kNameSize)), c.family) << c.gameList;
    EXPECT_EQ(Cp932ToUtf8(systemFile_.GetText(sysfile::kGivenName, sysfile::kNameSize)), c.given) << c.gameList;
  }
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
  // The start-up's reports of the files this small game lacks come first.
  const std::string log = testing::ReadWholeFile(folder_.game() / "2031年8月9日7時6分5秒.txt");
  EXPECT_TRUE(log.ends_with("\r\nchecked\r\n")) << log;
}

// A system variable may have any number. Read as a single operand (a condition, a function argument)
// it gives its computed value; inside an expression a number above 99 reads the plain variable.
TEST_F(GameScriptTest, SystemVariablesNumberedFrom100ReadAsSystemVariablesAlone) {
  BuildScripts(
      "script sys\nvar 150 mode\nvar 250 mousex\nvar 160 modeSeen\nvar 161 modeCopied\n"
      "var 162 mouseSeen\nfunction stopf5\n",
      {{"sys",
        "mode = -5\n"
        "mousex = -5\n"
        "if mode { modeSeen = 1 }\n"
        "if mousex { mouseSeen = 1 }\n"
        "modeCopied = mode\n"}});
  auto game = StartGame();
  dynamic_cast<HeadlessWindow&>(*platform_->window).InjectMouseMove(30, 20);
  game->FrameStep(50);
  EXPECT_EQ(game->GetVariable(160), 1) << "if mode: the current mode, 1";
  EXPECT_EQ(game->GetVariable(162), 1) << "if mousex: the pointer at x 30";
  EXPECT_EQ(game->GetVariable(161), -5) << "mode inside an expression: the plain variable 150";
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

// Lists from 100 on have letter names (list 100 is "spt\cglistA0.xtx", 101 "spt\cglistA1.xtx"); the
// game reads them as it reads the first 99.
TEST_F(GameScriptTest, PictureListsFrom100OnAreRead) {
  ScriptAssembler a;
  IdleForever(a);
  WriteControlScript(a);
  folder_.WriteList("spt/cglist01.xtx", "a b\n");
  folder_.WriteList("spt/cglistA0.xtx", "c d e f\n");
  folder_.WriteList("spt/cglistA1.xtx", "g h\n");
  systemFile_.SetPictureListCount(101);
  auto game = StartGame();
  ASSERT_EQ(game->GetPictureListSizes().size(), 101u);
  EXPECT_EQ(game->GetPictureListSizes()[0], 2);
  EXPECT_EQ(game->GetPictureListSizes()[99], 4);
  EXPECT_EQ(game->GetPictureListSizes()[100], 2);
  systemFile_.SetPictureFlag(99, 0);
  systemFile_.SetPictureFlag(100, 1);
  EXPECT_EQ(game->PicturePercent(), 25);  // 2 of 8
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

// System parameters 300 + i and 400 + i are the configuration screen's extra radio groups and check
// buttons: as many of each as "init\Config.xtx" counts ("expRadioNumber", "expCheckNumber"), read
// from and written to the system file; 420 and 422 start at 2. Numbers past a count read 0 and are
// not written; counts too large for their area of the settings record are cut to it (16 and 48),
// so the first kind never writes into the second.
TEST_F(GameScriptTest, ExtraSettingsFollowTheConfigurationCounts) {
  struct Case {
    const char* config;  // nullptr: no configuration list
    int parameter;
    int32_t read;  // before writing
    bool written;  // whether writing 7 lands in the system file
  };
  const Case cases[] = {
      {"expRadioNumber 3\nexpCheckNumber 23\n", 300, 0, true},
      {"expRadioNumber 3\nexpCheckNumber 23\n", 302, 0, true},
      {"expRadioNumber 3\nexpCheckNumber 23\n", 303, 0, false},
      {"expRadioNumber 3\nexpCheckNumber 23\n", 400, 0, true},
      {"expRadioNumber 3\nexpCheckNumber 23\n", 420, 2, true},
      {"expRadioNumber 3\nexpCheckNumber 23\n", 421, 0, true},
      {"expRadioNumber 3\nexpCheckNumber 23\n", 422, 2, true},
      {"expRadioNumber 3\nexpCheckNumber 23\n", 423, 0, false},
      {"expRadioNumber 3\nexpCheckNumber 2\n", 420, 0, false},
      {nullptr, 300, 0, false},
      {nullptr, 400, 0, false},
      {"expRadioNumber 40\nexpCheckNumber 100\n", 315, 0, true},
      {"expRadioNumber 40\nexpCheckNumber 100\n", 316, 0, false},  // would be parameter 400's place
      {"expRadioNumber 40\nexpCheckNumber 100\n", 447, 0, true},   // the last word of the record
      {"expRadioNumber 40\nexpCheckNumber 100\n", 448, 0, false},
      {"expRadioNumber -5\nexpCheckNumber -1\n", 300, 0, false},
  };
  ScriptAssembler a;
  IdleForever(a);
  WriteControlScript(a);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.config ? c.config : "(no list)") << " parameter " << c.parameter);
    std::filesystem::remove(folder_.game() / "init" / "Config.xtx");
    if (c.config != nullptr) folder_.WriteList("init/Config.xtx", c.config);
    systemFile_.Reset();
    auto game = StartGame();
    EXPECT_EQ(game->GetSystemParameter(c.parameter), c.read);
    const std::vector<uint8_t> before = systemFile_.Image();
    game->SetSystemParameter(c.parameter, 7);
    EXPECT_EQ(game->GetSystemParameter(c.parameter), c.written ? 7 : c.read);
    if (!c.written) {
      EXPECT_TRUE(systemFile_.Image() == before) << "a refused write changed the system file";
    } else {
      const size_t offset =
          c.parameter < 400 ? sysfile::Params300Offset(c.parameter) : sysfile::Params400Offset(c.parameter);
      EXPECT_EQ(systemFile_.GetInt(offset), 7);
    }
  }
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
