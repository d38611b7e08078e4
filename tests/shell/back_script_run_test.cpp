// A game whose back script counts frame steps, run headless by the real program: the small game of
// tests/shell/fixtures/back_script_count (readable lists and script sources, the scripts compiled by
// the compiler qvxc uses) shows how many frame steps a back script is given over a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "headless_run.h"
#include "persist/system_file.h"
#include "platform/platform.h"
#include "script/compiler/game_project.h"
#include "shell/game.h"
#include "test_game_folder.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

const fs::path kFixture = fs::path(QVX_SOURCE_DIR) / "tests" / "shell" / "fixtures" / "back_script_count";

// The value of variable `n` in a state dump (0 when the dump does not list it).
int DumpedVariable(const std::string& json, int n) {
  const std::string key = "\"" + std::to_string(n) + "\": ";
  const size_t at = json.find(key);
  return at == std::string::npos ? 0 : std::stoi(json.substr(at + key.size()));
}

class BackScriptRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lists are readable UTF-8 beside the test; the game reads them as CP932.
    for (const char* list : {"mainControl.xtx", "game.xtx", "nothing.xtx"}) {
      folder_.WriteList(std::string("init/") + list, testing::ReadWholeFile(kFixture / "init" / list));
    }
    CompileErrors errors;
    ASSERT_TRUE(BuildProjectIntoFolder((kFixture / "scripts").string(), folder_.game().string(), &errors))
        << (errors.empty() ? std::string() : errors.front().Format());
  }
  // Runs the game headless for `frames` frames (with the extra arguments) and gives the state dump.
  std::string Run(int frames, const std::string& extra = "") {
    const fs::path state = folder_.root() / "state.json";
    testing::QvxRun run = testing::RunQvx("--headless --frames " + std::to_string(frames) + " --dump-state " +
                                          testing::ShellQuote(state.string()) + " " + extra + " " +
                                          testing::ShellQuote(folder_.game().string()));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return testing::ReadWholeFile(state);
  }

  testing::TestGameFolder folder_;
  testing::RecordingMessageBoxes boxes_;  // the system variables this small game does not name
};

// Entering mode 1 loads the back script, which counts 1 and waits 10 frame steps. A frame step is one
// frame at the game's pace, so the wait is over on frames 10, 20, ..., 100: 11 after 101 frames.
TEST_F(BackScriptRunTest, BackScriptWaitsCountOneFrameStepAFrame) {
  const std::string state = Run(101);
  EXPECT_NE(state.find("\"frames\": 101"), std::string::npos) << state;
  EXPECT_EQ(DumpedVariable(state, 100), 11) << state;
}

// The same game in this process, with slow frames: the frame-skip control offers several frame steps a
// frame ("skipAdjustFrame" 1 lets the count rise by one each late frame, up to "maxSkipFrame"), and
// "maxSkipFrameBackScript" caps the back script's share.
TEST_F(BackScriptRunTest, SlowFramesGiveTheBackScriptUpToItsOwnMaximum) {
  struct Case {
    const char* settings;  // added to init\game.xtx
    uint32_t frameMs;
    int frames;
    int count;
  };
  const Case cases[] = {
      // One step a frame: as in the headless run.
      {"", 50, 101, 11},
      // 1, 2, then 3 steps a frame: the first wait is over on frame 4, and each later wait of 10 takes
      // four frames (3 + 3 + 3 + 1, a step never carries over), so the script counts on frames 5, 9,
      // 13 and 17.
      {"maxSkipFrame 3\nskipAdjustFrame 1\n", 150, 20, 5},
      // The back script's own maximum of 1: one step a frame however late the frames are.
      {"maxSkipFrame 3\nskipAdjustFrame 1\nmaxSkipFrameBackScript 1\n", 150, 20, 3},
      // 0 is raised to 1, as "maxSkipFrame" is: a back script is never frozen.
      {"maxSkipFrameBackScript 0\n", 50, 101, 11},
  };
  const std::string baseSettings = testing::ReadWholeFile(kFixture / "init" / "game.xtx");
  for (const Case& c : cases) {
    folder_.WriteList("init/game.xtx", baseSettings + c.settings);
    std::unique_ptr<Platform> platform = CreateHeadlessPlatform();
    ASSERT_TRUE(platform->window->Create(WindowSpec{}));
    CCommonSystemFile systemFile;
    systemFile.ComputeFlagLayout();
    CGame game(*platform, &systemFile, 64, 48, 32);
    ASSERT_TRUE(game.Setup());
    game.PrepareFirstFrame();
    for (int frame = 0; frame < c.frames; ++frame) game.FrameStep(c.frameMs);
    EXPECT_EQ(game.GetVariable(100), c.count) << c.settings << c.frameMs << " ms";
  }
}

}  // namespace
}  // namespace qvx
