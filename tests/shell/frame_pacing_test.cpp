// The main loop's pacing, driven through CMainControl::Run on the headless back end's virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "shell/main_control.h"
#include "test_game_folder.h"

namespace qvx {
namespace {

class TimedGame : public GameLoopClient {
 public:
  TimedGame(VirtualClock& clock, std::function<uint32_t(int)> frameCost) : clock_(clock), cost_(std::move(frameCost)) {}
  bool Setup() override { return true; }
  void PrepareFirstFrame() override {}
  void AttachMainControl(CMainControl*, const VirtualScreen&) override {}
  int GetFrameTime() const override { return frameTime; }
  int FrameStep(uint32_t elapsed) override {
    starts.push_back(clock_.NowMs());
    elapsedValues.push_back(elapsed);
    clock_.Advance(cost_(static_cast<int>(starts.size()) - 1));
    return 0;
  }
  bool WindowProc(const WindowMessage&, int64_t*) override { return false; }

  int frameTime = 50;
  std::vector<uint32_t> starts;
  std::vector<uint32_t> elapsedValues;

 private:
  VirtualClock& clock_;
  std::function<uint32_t(int)> cost_;
};

class FramePacingTest : public ::testing::Test {
 protected:
  // Runs `frames` frames from a clock starting at `start`.
  TimedGame& RunFrames(int frames, std::function<uint32_t(int)> cost, uint32_t start = 0) {
    platform_ = CreateHeadlessPlatform();
    clock_ = dynamic_cast<VirtualClock*>(platform_->clock.get());
    EXPECT_NE(clock_, nullptr);
    clock_->Advance(start - clock_->NowMs());
    game_ = std::make_unique<TimedGame>(*clock_, std::move(cost));
    MainControlOptions options;
    options.maxFrames = frames;
    control_ = std::make_unique<CMainControl>(*platform_, options);
    EXPECT_TRUE(control_->CheckEnvironment());
    EXPECT_TRUE(control_->CreateMainWindow());
    EXPECT_TRUE(control_->Run(game_.get()));
    return *game_;
  }

  testing::TestGameFolder folder_;
  testing::RecordingMessageBoxes boxes_;
  std::unique_ptr<Platform> platform_;
  VirtualClock* clock_ = nullptr;
  std::unique_ptr<TimedGame> game_;
  std::unique_ptr<CMainControl> control_;
};

TEST_F(FramePacingTest, QuickFramesKeepASteadyPeriod) {
  TimedGame& game = RunFrames(20, [](int) { return 0u; });
  ASSERT_EQ(game.starts.size(), 20u);
  EXPECT_EQ(game.starts[0], 0u);  // the first frame at once: nothing is on the screen yet
  for (size_t i = 1; i < game.starts.size(); ++i) {
    EXPECT_EQ(game.starts[i] - game.starts[i - 1], 50u) << i;
    EXPECT_EQ(game.elapsedValues[i], 50u) << i;
  }
}

TEST_F(FramePacingTest, SlowFramesNeverCatchUp) {
  // Frame 3 stalls for ten frame times; the others cost 10 ms.
  TimedGame& game = RunFrames(12, [](int i) { return i == 3 ? 500u : 10u; });
  ASSERT_EQ(game.starts.size(), 12u);
  // Right after the stall one frame runs at once, and from then on the period is normal again:
  // no burst of back-to-back frames making up for the lost time.
  uint32_t afterStall = game.starts[4];
  EXPECT_EQ(afterStall, game.starts[3] + 500u);
  for (size_t i = 5; i < game.starts.size(); ++i) {
    EXPECT_GE(game.starts[i] - game.starts[i - 1], 45u) << i;
    EXPECT_LE(game.starts[i] - game.starts[i - 1], 50u) << i;
  }
}

TEST_F(FramePacingTest, FramesLongerThanTheFrameTimeRunBackToBackWithOneSleep) {
  TimedGame& game = RunFrames(6, [](int) { return 150u; });
  for (size_t i = 2; i < game.starts.size(); ++i) {
    // 150 ms of work plus the one 1 ms sleep every frame gets.
    EXPECT_EQ(game.starts[i] - game.starts[i - 1], 151u) << i;
  }
}

TEST_F(FramePacingTest, ClockWrapAroundIsHarmless) {
  TimedGame& game = RunFrames(
      10, [](int) { return 3u; }, 0xFFFFFF00u);
  ASSERT_EQ(game.starts.size(), 10u);
  for (size_t i = 1; i < game.starts.size(); ++i) {
    EXPECT_EQ(static_cast<uint32_t>(game.starts[i] - game.starts[i - 1]), 50u) << i;
  }
}

TEST(FramePacer, FirstFrameAtOnceThenDueFiveMillisecondsEarly) {
  FramePacer pacer;
  pacer.Start(1000);
  EXPECT_TRUE(pacer.IsFrameDue(1000, 50));
  EXPECT_TRUE(pacer.FinishFrame(1000, 50));  // no sleep happened: one is owed
  EXPECT_EQ(pacer.Reference(), 1005u);
  EXPECT_FALSE(pacer.IsFrameDue(1049, 50));
  EXPECT_TRUE(pacer.IsFrameDue(1050, 50));  // five milliseconds before the reference's frame time
  pacer.NoteSlept();
  EXPECT_FALSE(pacer.FinishFrame(1050, 50));
  EXPECT_EQ(pacer.Reference(), 1055u);
  EXPECT_FALSE(pacer.IsFrameDue(1099, 50));
  EXPECT_TRUE(pacer.IsFrameDue(1100, 50));
}

}  // namespace
}  // namespace qvx
