// The back-script runner: loading by project-list name, waits and transitions counted in frame
// steps, the closing return with and without looping.
#include "script/back_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/message_box.h"
#include "platform/path_resolver.h"
#include "script/script_assembler.h"
#include "script_test_support.h"

namespace qvx {
namespace {

using testing::RecordingCallback;
namespace fs = std::filesystem;

// The game side: waits and transitions of the back script go to the runner; frame steps come one at
// a time unless set otherwise.
class BackScriptGame : public RecordingCallback, public BackScriptHost {
 public:
  void OnCommand(int32_t code, int32_t countOrValue, const ScriptData& data, int32_t extra) override {
    RecordingCallback::OnCommand(code, countOrValue, data, extra);
    if (code == static_cast<int32_t>(kCodeWait)) runner->BeginWait(data.values[0]);
    if (code == static_cast<int32_t>(kCodeTransition) && data.values.size() >= 2) {
      runner->BeginTransition(data.values[0], data.values[1]);
    }
  }
  int FindBackScript(std::string_view name) override { return name == "bs_title" ? 3 : name == "bs_other" ? 4 : -1; }
  int GetBackScriptSteps(int requested) override { return std::min(requested, framesPerStep); }
  void RequestFullRedraw() override { ++redraws; }
  void DrawEffectLayers(int steps) override { layerDraws.push_back(steps); }
  void DrawTransition(int number, int step, int steps) override { transitionDraws.push_back({number, step, steps}); }

  CBackScript* runner = nullptr;
  int framesPerStep = 1;
  int redraws = 0;
  std::vector<int> layerDraws;
  std::vector<std::array<int, 3>> transitionDraws;
};

class BackScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = GetGameFolder();
    folder_ = testing::MakeTestFolder("qvx_back_script");
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "spt");
    SetGameFolder(folder_.string());
    previousBoxes_ = SetMessageBoxPresenter(&boxes_);
    runner_ = std::make_unique<CBackScript>(&game_, &game_, 4096);
    game_.runner = runner_.get();
  }
  void TearDown() override {
    SetMessageBoxPresenter(previousBoxes_);
    SetGameFolder(previous_);
    fs::remove_all(folder_);
  }
  void Write(const std::string& name, const ScriptAssembler& script) {
    std::vector<uint8_t> bytes = script.FinishFile();
    std::ofstream out(folder_ / "spt" / (name + ".spt"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // counter += 1; wait 3; return to the mode (closing return).
  void WriteCounting(const std::string& name) {
    ScriptAssembler script;
    script.Statement(script.Expression({Var(150), Num(1), ExprOp::kAddAssign}));
    script.Wait(3);
    script.ReturnScript();
    Write(name, script);
  }

  class Boxes : public MessageBoxPresenter {
   public:
    MessageBoxAnswer Show(std::string_view text, std::string_view caption, MessageBoxButtons, MessageBoxIcon,
                          MessageBoxAnswer answer) override {
      shown.emplace_back(std::string(text), std::string(caption));
      return answer;
    }
    std::vector<std::pair<std::string, std::string>> shown;
  };

  BackScriptGame game_;
  Boxes boxes_;
  std::unique_ptr<CBackScript> runner_;
  fs::path folder_;
  std::string previous_;
  MessageBoxPresenter* previousBoxes_ = nullptr;
};

TEST_F(BackScriptTest, UnknownNameShowsABoxAndGivesZero) {
  EXPECT_EQ(runner_->LoadBackScript("nope"), 0);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].first, "nope");
  EXPECT_EQ(boxes_.shown[0].second, "LOAD BACK SCRIPT ERROR");
}

TEST_F(BackScriptTest, ListedNameWhoseFileIsMissingGivesZeroAndIsTriedAgain) {
  EXPECT_EQ(runner_->LoadBackScript("bs_title"), 0);
  EXPECT_EQ(runner_->GetScriptNumber(), -1);
  WriteCounting("bs_title");
  EXPECT_EQ(runner_->LoadBackScript("bs_title"), 1);
  EXPECT_EQ(runner_->GetScriptNumber(), 3);
}

TEST_F(BackScriptTest, WaitCountsFrameStepsThenTheScriptRunsOnAndLoops) {
  WriteCounting("bs_title");
  ASSERT_EQ(runner_->LoadBackScript("bs_title"), 1);
  // Loading ran it once up to the wait of 3 and counted the first frame step.
  EXPECT_EQ(game_.vars[150], 1);
  EXPECT_EQ(runner_->GetWait(), 2);
  EXPECT_EQ(runner_->RunBackScript(true), 0);
  EXPECT_EQ(runner_->GetWait(), 1);
  EXPECT_EQ(runner_->RunBackScript(true), 0);
  EXPECT_EQ(runner_->GetWait(), 0);
  EXPECT_EQ(game_.vars[150], 1);
  // Ready: the closing return ends the pass; looping restarts the script, which counts and waits.
  EXPECT_EQ(runner_->RunBackScript(true), 0);
  EXPECT_EQ(game_.vars[150], 2);
  EXPECT_EQ(runner_->GetWait(), 2);
}

TEST_F(BackScriptTest, WithoutLoopTheClosingReturnFinishes) {
  WriteCounting("bs_title");
  game_.framesPerStep = 5;  // a slow frame offers all the steps the wait needs
  ASSERT_EQ(runner_->LoadBackScript("bs_title"), 1);
  EXPECT_EQ(runner_->GetWait(), 0);
  EXPECT_EQ(runner_->RunBackScript(false), 1);
  EXPECT_EQ(game_.vars[150], 1);
}

TEST_F(BackScriptTest, LoadingTheLoadedScriptAgainRewindsWithoutReading) {
  WriteCounting("bs_title");
  ASSERT_EQ(runner_->LoadBackScript("bs_title"), 1);
  ScriptAssembler other;
  other.ReturnScript();
  Write("bs_title", other);  // changed on disk: not read again
  ASSERT_EQ(runner_->LoadBackScript("bs_title"), 1);
  EXPECT_EQ(game_.vars[150], 2);
}

TEST_F(BackScriptTest, TransitionStepsUntilItsLastStepAndDrawsEachStep) {
  ScriptAssembler script;
  script.Transition({12, 3});
  script.ReturnScript();
  Write("bs_other", script);
  ASSERT_EQ(runner_->LoadBackScript("bs_other"), 1);
  EXPECT_EQ(runner_->GetState(), CBackScript::kStateTransition);
  EXPECT_EQ(runner_->GetStep(), 1);
  runner_->DrawBackScript();
  EXPECT_EQ(runner_->RunBackScript(false), 0);  // step 1 of 3: not ready
  runner_->DrawBackScript();
  EXPECT_EQ(runner_->RunBackScript(false), 0);  // step 2 of 3 -> 3
  EXPECT_EQ(runner_->RunBackScript(false), 1);  // ready: the closing return
  ASSERT_EQ(game_.transitionDraws.size(), 2u);
  EXPECT_EQ(game_.transitionDraws[0], (std::array<int, 3>{12, 1, 3}));
  EXPECT_EQ(game_.transitionDraws[1], (std::array<int, 3>{12, 2, 3}));
  EXPECT_EQ(game_.redraws, 2);
}

TEST_F(BackScriptTest, TransitionOfZeroStepsTakesOneStep) {
  runner_->BeginTransition(4, 0);
  EXPECT_EQ(runner_->GetSteps(), 1);
  runner_->BeginWait(0);  // a wait of 0 draws at once
  EXPECT_EQ(game_.layerDraws.size(), 1u);
}

}  // namespace
}  // namespace qvx
