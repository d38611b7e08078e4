// The sample game's floating layers as a player sees them: the game mouse follows the pointer
// without leaving a trail, and the control script's notice slides in at the top right. The screens
// are also written as PNG files (QVX_UI_SHOTS=FOLDER, default the build folder) for a look by eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/png_file.h"
#include "graphics/screen.h"
#include "persist/system_file.h"
#include "platform/path_resolver.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "shell/game.h"
#include "shell/test_game_folder.h"

namespace qvx {
namespace {

class SampleFloatingLayers : public ::testing::Test {
 protected:
  void SetUp() override {
    SetGameFolder(QVX_SAMPLE_GAME_DIR);
    platform_ = CreateHeadlessPlatform();
    WindowSpec spec;
    ASSERT_TRUE(platform_->window->Create(spec));
    systemFile_.ComputeFlagLayout();
    game_ = std::make_unique<CGame>(*platform_, &systemFile_, 800, 600, 32);
    ASSERT_TRUE(game_->Setup());
    game_->PrepareFirstFrame();
  }
  void TearDown() override {
    game_.reset();
    platform_.reset();
  }
  // One frame as the main loop runs it: the window's messages, then the frame step.
  void Frame() {
    WindowMessage message;
    int64_t result = 0;
    while (platform_->window->PeekMessage(&message)) game_->WindowProc(message, &result);
    game_->FrameStep(50);
  }
  static uint32_t Pixel(int x, int y) { return GetScreenBuffer()[static_cast<size_t>(y) * 800 + x]; }
  static std::vector<uint32_t> Region(int x, int y, int w, int h) {
    std::vector<uint32_t> out;
    for (int row = y; row < y + h; ++row) {
      for (int col = x; col < x + w; ++col) out.push_back(Pixel(col, row));
    }
    return out;
  }
  static void Shot(const std::string& name) {
    const char* folder = std::getenv("QVX_UI_SHOTS");
    std::string path = std::string(folder ? folder : QVX_BINARY_DIR) + "/" + name;
    EXPECT_TRUE(WritePngFile(path, GetScreenBuffer(), 800, 600)) << path;
  }

  testing::TestGameFolder folder_;
  testing::RecordingMessageBoxes boxes_;
  std::unique_ptr<Platform> platform_;
  CCommonSystemFile systemFile_;
  std::unique_ptr<CGame> game_;
};

TEST_F(SampleFloatingLayers, GameMouseFollowsThePointerWithoutATrail) {
  ASSERT_NE(game_->GetGameMouse(), nullptr);
  for (int i = 0; i < 3; ++i) Frame();
  const std::vector<uint32_t> before = Region(380, 280, 40, 40);
  platform_->window->WarpCursor(400, 300);
  Frame();
  Shot("ui_game_mouse.png");
  // The arrow's tip is the hot spot: its outline at the pointer, its light fill just inside.
  EXPECT_EQ(Pixel(400, 300), 0x141428u) << "the dark outline at the tip";
  const uint32_t fill = Pixel(401, 305);
  EXPECT_GT(fill & 0xFF, 0xB0u) << "the light fill of the arrow";
  EXPECT_GT((fill >> 16) & 0xFF, 0xB0u);
  EXPECT_EQ(Pixel(399, 299), before[19 * 40 + 19]) << "nothing above and left of the hot spot";

  // Moving away: the old place shows what was under the pointer again.
  platform_->window->WarpCursor(200, 150);
  Frame();
  EXPECT_EQ(Region(380, 280, 40, 40), before) << "the pointer left a trail";
  EXPECT_EQ(Pixel(200, 150), 0x141428u);

  // The game mouse mode chooses the second row of the sheet: the amber arrow.
  systemFile_.SetInt(sysfile::kParams400 + 4 * 6, 1);
  Frame();
  const uint32_t amber = Pixel(201, 155);
  EXPECT_GT((amber >> 16) & 0xFF, 0xB0u);
  EXPECT_LT(amber & 0xFF, 0x60u);
}

TEST_F(SampleFloatingLayers, ControlScriptsNoticeSlidesIn) {
  ASSERT_NE(game_->GetNotice(), nullptr);
  Frame();  // the control script asks for notice 1
  EXPECT_EQ(game_->GetNotice()->GetRunningKind(), 0);
  for (int i = 0; i < 14; ++i) Frame();  // 10 frames to slide in, then it waits at (624, 16)
  EXPECT_EQ(game_->GetNotice()->GetPhase(), CNotice::kWait);
  Shot("ui_notice.png");
  EXPECT_EQ(Pixel(624, 16), 0x5A3C14u) << "the tag's frame";
  EXPECT_EQ(Pixel(783, 55), 0x5A3C14u);
  const uint32_t plate = Pixel(700, 40);
  EXPECT_EQ((plate >> 16) & 0xFF, 0xFFu) << "the warm plate";
  // After its 60 frames and the slide out, the tag is gone and the picture is whole again.
  for (int i = 0; i < 80; ++i) Frame();
  EXPECT_EQ(game_->GetNotice()->GetRunningKind(), -1);
  EXPECT_NE(Pixel(700, 40), plate);
}

}  // namespace
}  // namespace qvx
