// The four script layers, the control-script service loop and restoring the layers from a save.
#include "script/script_layers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/path_resolver.h"
#include "script/script_assembler.h"
#include "script_test_support.h"

namespace qvx {
namespace {

using testing::Cp932;
using testing::RecordingCallback;
namespace fs = std::filesystem;

// The game side: forwards script changes to the layers and answers the service loop's questions.
class LayeredGame : public RecordingCallback, public ScriptServiceHost {
 public:
  // Records every command as the base class does, then carries out script calls and jumps on the
  // layers, so these tests see the layer changes a game would make. The layers pointer must be set
  // before any script runs.
  void OnCommand(int32_t code, int32_t countOrValue, const ScriptData& data, int32_t extra) override {
    RecordingCallback::OnCommand(code, countOrValue, data, extra);
    if (code == static_cast<int32_t>(kCodeCallScript) || code == static_cast<int32_t>(kCodeCallScriptAlt)) {
      layers->CallScript(data.text);
    } else if (code == static_cast<int32_t>(kCodeJumpScript)) {
      layers->JumpScript(data.text);
    }
  }
  void ReturnToTitle() override { ++titleReturns; }
  bool IsSceneReplay() const override { return replay; }
  // Counts each part played. With replayParts 2, the first call gives 1 < 2, true, and the second
  // gives 2 < 2, false, which ends the replay.
  bool NextScenePart() override { return ++partsPlayed < replayParts; }
  void EndSceneReplay() override { ++replayEnds; }
  void OnSceneEnd() override { ++sceneEnds; }
  bool IsFastForwarding() const override { return fastForward; }
  // Script numbers are positions in the project list, so sys is 0 and scene1 to scene4 are 1 to 4;
  // a name not in the list gives -1.
  int FindScriptNumber(std::string_view name) override {
    for (size_t i = 0; i < project.size(); ++i) {
      if (project[i] == name) return static_cast<int>(i);
    }
    return -1;
  }
  std::string GetScriptName(int number) override {
    // The reverse look-up; a number outside the list gives an empty name.
    return number >= 0 && number < static_cast<int>(project.size()) ? project[static_cast<size_t>(number)] : "";
  }

  // The messages shown so far, in order.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& call : calls) {
      // Only message calls of kind 1 count, which is how every test script here shows its
      // messages.
      if (call.code == static_cast<int32_t>(kCodeMessageKind1)) out.push_back(call.text);
    }
    return out;
  }

  ScriptLayers* layers = nullptr;
  std::vector<std::string> project = {"sys", "scene1", "scene2", "scene3", "scene4"};
  bool fastForward = false;
  bool replay = false;
  int replayParts = 0;
  int partsPlayed = 0;
  int titleReturns = 0;
  int replayEnds = 0;
  int sceneEnds = 0;
};

class RecordingBoxes : public MessageBoxPresenter {
 public:
  // Records the text and caption and returns the default answer it was given, so no box waits for
  // input.
  MessageBoxAnswer Show(std::string_view text, std::string_view caption, MessageBoxButtons, MessageBoxIcon,
                        MessageBoxAnswer answer) override {
    boxes.emplace_back(std::string(text), std::string(caption));
    return answer;
  }
  std::vector<std::pair<std::string, std::string>> boxes;
};

class ScriptLayersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saves the game folder and box presenter for TearDown, then recreates an empty folder with
    // its spt subfolder.
    previous_ = GetGameFolder();
    folder_ = testing::MakeTestFolder("qvx_script_layers");
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "spt");
    SetGameFolder(folder_.string());
    previousBoxes_ = SetMessageBoxPresenter(&boxes_);
    // game_ serves as both the callback and the service host, and each of the four layers is given
    // 1024. game_.layers is set right after, before any script can call back into it.
    layers_ = std::make_unique<ScriptLayers>(&game_, &game_, std::array<int, 4>{1024, 1024, 1024, 1024});
    game_.layers = layers_.get();
  }
  void TearDown() override {
    // Puts back what SetUp replaced, then deletes the folder so the next test starts empty.
    SetMessageBoxPresenter(previousBoxes_);
    SetGameFolder(previous_);
    fs::remove_all(folder_);
  }
  void Write(const std::string& name, const ScriptAssembler& script) {
    // Writes the finished, scrambled file as spt/<name>.spt, the file the layers open for that
    // script name.
    std::vector<uint8_t> bytes = script.FinishFile();
    std::ofstream out(folder_ / "spt" / (name + ".spt"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // A script that shows `message` and then returns to the layer above.
  void WriteCallee(const std::string& name, const std::string& message) {
    ScriptAssembler script;
    script.Message(1, message, 1);
    script.ReturnScript();
    Write(name, script);
  }
  void Start() {
    // The control script must load before anything runs; RequestRun then lets the next Service
    // execute.
    ASSERT_TRUE(layers_->LoadControlScript());
    layers_->RequestRun();
  }

  LayeredGame game_;
  RecordingBoxes boxes_;
  std::unique_ptr<ScriptLayers> layers_;
  fs::path folder_;
  std::string previous_;
  MessageBoxPresenter* previousBoxes_ = nullptr;
};

TEST_F(ScriptLayersTest, ControlScriptCallsAScriptOneLayerDownAndGoesOnAfterItsReturn) {
  ScriptAssembler sys;
  sys.CallScript("scene1");
  sys.Message(1, "back in control", 2);
  sys.EndTitle();
  Write("sys", sys);
  WriteCallee("scene1", "in scene1");
  Start();

  // The first Service runs sys up to its call, then runs scene1 in layer 1 up to its message. It
  // stops there with no run requested, waiting for the click.
  layers_->Service();
  EXPECT_EQ(layers_->GetCurrentLayer(), 1);
  EXPECT_EQ(layers_->GetScriptNumber(1), 1);
  EXPECT_FALSE(layers_->IsRunRequested());
  EXPECT_EQ(game_.Messages(), std::vector<std::string>{"in scene1"});

  layers_->RequestRun();  // the message mode's click
  layers_->Service();
  EXPECT_EQ(layers_->GetCurrentLayer(), 0);
  EXPECT_EQ(game_.Messages(), (std::vector<std::string>{"in scene1", "back in control"}));

  // The third run reaches EndTitle, which calls ReturnToTitle once and leaves no run requested.
  layers_->RequestRun();
  layers_->Service();
  EXPECT_EQ(game_.titleReturns, 1);
  EXPECT_FALSE(layers_->IsRunRequested());
}

// There is no layer below layer 3: a call from there shows a box, and the called script takes the
// place of the caller in layer 3. Its closing return goes up to layer 2.
TEST_F(ScriptLayersTest, CallFromTheDeepestLayerLoadsTheScriptIntoThatLayerWithABox) {
  ScriptAssembler sys;
  sys.CallScript("scene1");
  sys.EndTitle();
  Write("sys", sys);
  for (int i = 1; i <= 3; ++i) {
    ScriptAssembler scene;
    scene.CallScript("scene" + std::to_string(i + 1));
    scene.Message(1, "after the call in scene" + std::to_string(i), i);
    scene.ReturnScript();
    Write("scene" + std::to_string(i), scene);
  }
  WriteCallee("scene4", "in scene4");
  Start();
  // sys calls scene1 into layer 1, scene1 calls scene2 into layer 2, and scene2 calls scene3 into
  // layer 3. scene3's call to scene4 has no layer left, so scene4 replaces scene3, and the box
  // shows scene4's name.
  layers_->Service();
  EXPECT_EQ(layers_->GetCurrentLayer(), 3);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].first, "scene4");
  EXPECT_EQ(boxes_.boxes[0].second, Cp932("これ以上、下のスクリプトはよべません"));
  EXPECT_EQ(std::string(layers_->GetInterpreter(3).GetErrors().GetLast()),
            Cp932("これ以上、下のスクリプトはよべません"));
  EXPECT_EQ(layers_->GetInterpreter(3).GetName(), "spt\\scene4.spt");
  EXPECT_EQ(layers_->GetScriptNumber(3), 4);
  EXPECT_EQ(game_.Messages(), std::vector<std::string>{"in scene4"});

  layers_->RequestRun();  // the message mode's click
  layers_->Service();
  EXPECT_EQ(layers_->GetCurrentLayer(), 2);
  EXPECT_EQ(game_.Messages(), (std::vector<std::string>{"in scene4", "after the call in scene2"}));
}

TEST_F(ScriptLayersTest, CallOfAMissingScriptKeepsTheLayerAndTheCallerGoesOn) {
  ScriptAssembler sys;
  sys.CallScript("nothere");
  sys.Message(1, "still here", 1);
  Write("sys", sys);
  Start();
  // The failed call is recorded as an error, but layer 0 keeps its script, and the message after
  // the call still runs.
  layers_->Service();
  EXPECT_EQ(layers_->GetCurrentLayer(), 0);
  EXPECT_EQ(game_.Messages(), std::vector<std::string>{"still here"});
  EXPECT_TRUE(layers_->GetInterpreter(0).GetErrors().HasError());
}

TEST_F(ScriptLayersTest, ScriptNamesStayInsideTheScriptFolder) {
  struct Case {
    std::string name;
    std::optional<std::string> fileName;
  };
  // Names map to spt\name.spt; any '..' step, an empty name or a name of 248 characters is refused
  // with an error. 247 characters give a 255-character file name (4 + 247 + 4), and 248 would give
  // 256.
  for (const Case& c : {Case{"a", "spt\\a.spt"}, Case{"sub\\b", "spt\\sub\\b.spt"}, Case{"..\\init\\game", {}},
                        Case{"x\\..\\..\\y", {}}, Case{"", {}}, Case{std::string(248, 'n'), {}},
                        Case{std::string(247, 'n'), "spt\\" + std::string(247, 'n') + ".spt"}}) {
    ScriptErrorRecord errors;
    EXPECT_EQ(MakeScriptFileName(c.name, errors), c.fileName) << c.name;
    EXPECT_EQ(errors.HasError(), !c.fileName.has_value()) << c.name;
  }
}

TEST_F(ScriptLayersTest, JumpScriptReplacesTheCurrentLayersScript) {
  ScriptAssembler sys;
  sys.CallScript("scene1");
  Write("sys", sys);
  ScriptAssembler scene1;
  scene1.JumpScript("scene2");
  Write("scene1", scene1);
  WriteCallee("scene2", "in scene2");
  Start();
  // scene1 jumps at once, so scene2 takes over layer 1: the current layer stays 1 and the layer's
  // script number becomes 2.
  layers_->Service();
  EXPECT_EQ(layers_->GetCurrentLayer(), 1);
  EXPECT_EQ(layers_->GetScriptNumber(1), 2);
  EXPECT_EQ(layers_->GetCurrent().GetName(), "spt\\scene2.spt");
  EXPECT_EQ(game_.Messages(), std::vector<std::string>{"in scene2"});
}

TEST_F(ScriptLayersTest, EndRestartGoesBackToTheStartOfTheControlScript) {
  ScriptAssembler sys;
  sys.Message(1, "start", 1);
  sys.EndRestart();
  Write("sys", sys);
  Start();
  // Two runs with a click between them show "start" twice, because EndRestart sends execution back
  // to the start of sys instead of ending.
  layers_->Service();
  layers_->RequestRun();
  layers_->Service();
  EXPECT_EQ(game_.Messages(), (std::vector<std::string>{"start", "start"}));
}

TEST_F(ScriptLayersTest, EndOfSceneInAReplayPlaysTheNextPartOrEndsTheReplay) {
  ScriptAssembler sys;
  sys.EndScene();
  sys.Message(1, "after the scene", 1);
  Write("sys", sys);
  game_.replay = true;
  game_.replayParts = 2;
  Start();
  layers_->Service();  // part 1 follows (the fake does not move the position): the message runs
  EXPECT_EQ(game_.partsPlayed, 1);
  EXPECT_EQ(game_.Messages(), std::vector<std::string>{"after the scene"});

  // Position 0 makes the next run meet EndScene again. The second part call answers false, so
  // EndSceneReplay runs and nothing further is requested.
  layers_->GetCurrent().SetPosition(0);
  layers_->RequestRun();
  layers_->Service();  // the last part ended: the replay ends
  EXPECT_EQ(game_.replayEnds, 1);
  EXPECT_FALSE(layers_->IsRunRequested());

  // Outside a replay, the end of scene calls OnSceneEnd and execution goes on to the message,
  // which becomes the second one recorded.
  game_.replay = false;
  layers_->GetCurrent().SetPosition(0);
  layers_->RequestRun();
  layers_->Service();
  EXPECT_EQ(game_.sceneEnds, 1);
  EXPECT_EQ(game_.Messages().size(), 2u);
}

TEST_F(ScriptLayersTest, FastForwardRunsThroughMessagesInOneFrame) {
  ScriptAssembler sys;
  sys.Message(1, "one", 1);
  sys.Message(1, "two", 2);
  sys.Message(1, "three", 3);
  sys.EndTitle();
  Write("sys", sys);
  game_.fastForward = true;
  Start();
  // With fast forward on, a single Service runs through all three messages and reaches EndTitle.
  layers_->Service();
  EXPECT_EQ(game_.Messages().size(), 3u);
  EXPECT_EQ(game_.titleReturns, 1);
}

TEST_F(ScriptLayersTest, EndlessScriptUsesTheFrameBudgetAndGoesOnNextFrame) {
  ScriptAssembler sys;
  int head = sys.Here();
  sys.Statement(sys.Expression({Var(150), Num(1), ExprOp::kAddAssign}));
  sys.Jump(head);
  Write("sys", sys);
  std::vector<std::string> warnings;
  // The sink keeps warnings only and is swapped back for the previous one before the check, so
  // later tests log as usual.
  LogSink previous = SetLogSink([&](LogLevel level, const std::string& text) {
    if (level == LogLevel::kWarning) warnings.push_back(text);
  });
  Start();
  // The loop never ends, so Service stops at its step budget of 10000 and keeps the run requested;
  // more than 4000 increments must fit into that one frame.
  layers_->Service(10000);
  int32_t first = game_.vars[150];
  EXPECT_GT(first, 4000);
  EXPECT_TRUE(layers_->IsRunRequested());
  // Each budget-limited frame in a row raises the streak: 1 after the first frame, 2 after the
  // second.
  EXPECT_EQ(layers_->GetBudgetStreak(), 1);
  layers_->Service(10000);
  EXPECT_GT(game_.vars[150], first);
  EXPECT_EQ(layers_->GetBudgetStreak(), 2);
  SetLogSink(previous);
  ASSERT_EQ(warnings.size(), 1u);  // the first frame of a streak is logged, then every 100th
  EXPECT_NE(warnings[0].find("step budget"), std::string::npos);
}

TEST_F(ScriptLayersTest, LayersRestoreFromASaveAndGoOnWhereTheyWere) {
  // sys calls scene1; scene1 calls sub (a subroutine) which shows a message; after the return,
  // scene1 shows another message and returns to sys.
  ScriptAssembler sys;
  sys.CallScript("scene1");
  sys.Message(1, "sys after scene1", 9);
  sys.EndTitle();
  Write("sys", sys);
  ScriptAssembler scene1;
  int sub = scene1.ReserveEntry();
  scene1.Call(sub);
  scene1.Message(1, "scene1 after sub", 2);
  scene1.ReturnScript();
  scene1.PlaceEntry(sub);
  scene1.Message(1, "in sub", 1);
  scene1.Return();
  Write("scene1", scene1);
  Start();
  layers_->Service();
  ASSERT_EQ(game_.Messages(), std::vector<std::string>{"in sub"});
  // The save is taken while scene1 waits inside sub. Layer 1 is current, and its interpreter is
  // one call deep, with the return into scene1 still pending.
  ScriptLayersState saved = layers_->SaveState();
  EXPECT_EQ(saved.layer, 1);
  EXPECT_EQ(saved.interpreters[1].depth, 1);

  LayeredGame otherGame;
  // A second set of layers with its own game, as a loaded save would use; only the control script
  // is loaded before restoring.
  ScriptLayers restored(&otherGame, &otherGame, {1024, 1024, 1024, 1024});
  otherGame.layers = &restored;
  ASSERT_TRUE(restored.LoadControlScript());
  ScriptRestorePlan plan;
  // The plan describes the message as already shown. The two runs after restoring must go on after
  // "in sub" without showing it again.
  plan.mode = ScriptRestorePlan::Mode::kMessage;
  plan.messagesShown = true;
  plan.messageNumber = 1;
  ASSERT_TRUE(restored.RestoreState(saved, plan));
  EXPECT_EQ(restored.GetCurrentLayer(), 1);
  restored.RequestRun();
  restored.Service();
  restored.RequestRun();
  restored.Service();
  EXPECT_EQ(otherGame.Messages(), (std::vector<std::string>{"scene1 after sub", "sys after scene1"}));
}

TEST_F(ScriptLayersTest, DamagedSavedLayersAreRefused) {
  ScriptAssembler sys;
  sys.EndTitle();
  Write("sys", sys);
  ASSERT_TRUE(layers_->LoadControlScript());
  ScriptRestorePlan plan;
  ScriptLayersState state;
  // Layer numbers outside 0 to 3 are refused, and the current layer stays 0.
  state.layer = 7;
  EXPECT_FALSE(layers_->RestoreState(state, plan));
  EXPECT_EQ(layers_->GetCurrentLayer(), 0);
  state.layer = -1;
  EXPECT_FALSE(layers_->RestoreState(state, plan));
  // A script number that names nothing in the project list.
  state.layer = 1;
  state.scriptNumbers[1] = 99;
  EXPECT_FALSE(layers_->RestoreState(state, plan));
  // Positions and depths out of range are replaced, not used.
  state.layer = 0;
  // Position 2^30 and depth 100000 are out of range for this script; the restore fails, and both
  // read 0 afterwards.
  state.interpreters[0].position = 1 << 30;
  state.interpreters[0].depth = 100000;
  EXPECT_FALSE(layers_->RestoreState(state, plan));
  EXPECT_EQ(layers_->GetInterpreter(0).GetPosition(), 0);
  EXPECT_EQ(layers_->GetInterpreter(0).GetDepth(), 0);
}

TEST(ScriptCapacity, SizeSettingsGiveCapacityInWords) {
  // Each unit of the setting gives 256 words: 64 * 256 = 16384 and 2048 * 256 = 524288. Zero and
  // negative settings fall back to 262144, and a huge setting stops at the largest file size
  // divided by 4.
  EXPECT_EQ(ScriptCapacityFromSetting(64), 16384);
  EXPECT_EQ(ScriptCapacityFromSetting(2048), 524288);
  EXPECT_EQ(ScriptCapacityFromSetting(0), 262144);
  EXPECT_EQ(ScriptCapacityFromSetting(-5), 262144);
  EXPECT_EQ(ScriptCapacityFromSetting(INT32_MAX), static_cast<int>(kMaxScriptFileBytes / 4));
}

}  // namespace
}  // namespace qvx
