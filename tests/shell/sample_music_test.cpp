// The sample game's control script starts its theme (music 1 of spt\bgmlist.xtx, packed from a
// synthesised WAV by qvxpack wgq): the music stream's samples reach the (offline) audio device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "persist/system_file.h"
#include "platform/audio/offline_audio_device.h"
#include "platform/path_resolver.h"
#include "shell/game.h"
#include "test_game_folder.h"

namespace qvx {
namespace {

int PeakOf(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

TEST(SampleMusic, ControlScriptPlaysTheTheme) {
  testing::TestGameFolder folder;  // XDG folders inside a temporary folder
  testing::RecordingMessageBoxes boxes;
  SetGameFolder(QVX_SAMPLE_GAME_DIR);
  std::unique_ptr<Platform> platform = CreateHeadlessPlatform();
  auto offline = std::make_unique<OfflineAudioDevice>();
  OfflineAudioDevice* device = offline.get();
  platform->audio = std::move(offline);
  WindowSpec spec;
  ASSERT_TRUE(platform->window->Create(spec));
  CCommonSystemFile systemFile;
  systemFile.ComputeFlagLayout();
  {
    CGame game(*platform, &systemFile, 800, 600, 32);
    ASSERT_TRUE(game.Setup());
    game.PrepareFirstFrame();
    game.SetSystemParameter(201, 0);  // sound effects off: what is heard is the music
    EXPECT_EQ(PeakOf(device->Render(2205)), 0) << "silence before the script runs";
    game.FrameStep(50);  // the control script starts and starts the music
    // The play command fills the first second of the ring before it is acknowledged.
    EXPECT_GT(PeakOf(device->Render(4410)), 2000);
    device->Render(17640);
    EXPECT_GT(PeakOf(device->Render(4410)), 2000) << "the theme goes on after the chime would have ended";
  }
  platform.reset();
}

}  // namespace
}  // namespace qvx
