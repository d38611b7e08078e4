// The sample game's control script plays its chime: through the game, the sound channels and the
// mixer, the samples reach the (offline) audio device.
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

TEST(SampleSound, ControlScriptPlaysTheChime) {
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
    game.SetSystemParameter(200, 0);  // music off: only the chime is heard, not the theme under it
    EXPECT_EQ(PeakOf(device->Render(2205)), 0) << "silence before the script runs";
    game.FrameStep(50);  // the control script starts and plays the chime
    std::vector<int16_t> chime = device->Render(4410);
    EXPECT_GT(PeakOf(chime), 3000);
    // The chime dies away: half a second later it is over.
    device->Render(22050);
    EXPECT_EQ(PeakOf(device->Render(2205)), 0);
    // Turning sound effects off (system parameter 201) keeps the next chime silent.
    game.SetSystemParameter(201, 0);
    EXPECT_FALSE(game.IsSoundKindOn(SoundKind::kSound));
  }
  platform.reset();
}

}  // namespace
}  // namespace qvx
