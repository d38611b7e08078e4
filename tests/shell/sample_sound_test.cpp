// The sample game's control script starts its theme (music 1 of spt\bgmlist.xtx, made from a
// synthesised WAV by qvxpack wgq) and plays its chime (sound effect 0 of spt\selist.xtx): through the
// game, the sound channels, the music stream and the mixer, the samples reach the (offline) device.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "modes/mode_registry.h"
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

class SampleAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetGameFolder(QVX_SAMPLE_GAME_DIR);
    platform_ = CreateHeadlessPlatform();
    auto offline = std::make_unique<OfflineAudioDevice>();
    device_ = offline.get();
    platform_->audio = std::move(offline);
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

  testing::TestGameFolder folder_;  // XDG folders inside a temporary folder
  testing::RecordingMessageBoxes boxes_;
  std::unique_ptr<Platform> platform_;
  OfflineAudioDevice* device_ = nullptr;
  CCommonSystemFile systemFile_;
  std::unique_ptr<CGame> game_;
};

TEST_F(SampleAudioTest, ControlScriptPlaysTheChime) {
  game_->SetSystemParameter(200, 0);  // music and voices off: what is heard is the chime
  game_->SetSystemParameter(202, 0);
  EXPECT_EQ(PeakOf(device_->Render(2205)), 0) << "silence before the script runs";
  game_->FrameStep(50);  // the control script starts and plays the chime
  EXPECT_GT(PeakOf(device_->Render(4410)), 3000);
  // The chime dies away: half a second later it is over.
  device_->Render(22050);
  EXPECT_EQ(PeakOf(device_->Render(2205)), 0);
  // Turning sound effects off (system parameter 201) is seen by the sound side.
  game_->SetSystemParameter(201, 0);
  EXPECT_FALSE(game_->IsSoundKindOn(SoundKind::kSound));
}

TEST_F(SampleAudioTest, TheStoryFadesFromTheThemeIntoItsPlaylist) {
  game_->SetSystemParameter(201, 0);  // sound effects and voices off: what is heard is the music
  game_->SetSystemParameter(202, 0);
  game_->FrameStep(50);  // the control script starts the theme, the story switches to its playlist
  CMusicPlayer& player = game_->GetSound()->GetMusicPlayer();
  CMusicStream* story = player.GetStream(player.GetCurrent());
  CMusicStream* theme = player.GetStream(1 - player.GetCurrent());
  ASSERT_NE(story, nullptr);
  ASSERT_NE(theme, nullptr);
  ASSERT_NE(story, theme);
  EXPECT_TRUE(story->IsPlaying());
  // Four seconds in tenths, the game running beside them. The music workers time their fades by the
  // clock, so the audio is pulled at the pace it would be heard: the theme's one-second fade-out ends,
  // and the playlist goes on past its 1.8-second opening phrase into its loop.
  int lastSecondPeak = 0;
  for (int tenth = 0; tenth < 40; ++tenth) {
    std::vector<int16_t> out = device_->Render(4410);
    if (tenth >= 30) lastSecondPeak = std::max(lastSecondPeak, PeakOf(out));
    game_->FrameStep(50);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (tenth == 25) {
      EXPECT_FALSE(theme->IsPlaying()) << "the theme has faded out";
    }
  }
  EXPECT_TRUE(story->IsPlaying()) << "the playlist goes on after its opening phrase";
  EXPECT_GT(lastSecondPeak, 1000);
}

TEST_F(SampleAudioTest, NatsumesLinesAreVoiced) {
  game_->SetSystemParameter(200, 0);  // music and sound effects off: what is heard is the voice
  game_->SetSystemParameter(201, 0);
  EXPECT_EQ(PeakOf(device_->Render(2205)), 0) << "silence before the script runs";
  game_->FrameStep(50);  // the story's first message comes with nt0001 on voice channel 0
  SoundChannels& channels = game_->GetSound()->GetChannels();
  EXPECT_EQ(channels.GetVoiceName(0), "nt0001");
  ASSERT_TRUE(channels.GetVoiceSlot(0)->IsPlaying());
  EXPECT_GT(PeakOf(device_->Render(22050)), 2000) << "the voice is heard";
}

TEST_F(SampleAudioTest, TheNoticeSlidesInWithItsSystemSound) {
  SoundChannels& channels = game_->GetSound()->GetChannels();
  EXPECT_FALSE(channels.GetSystemSlot(0)->IsPlaying() || channels.GetSystemSlot(1)->IsPlaying());
  game_->FrameStep(50);  // the control script shows notice 1, whose start plays system sound 1
  game_->FrameStep(50);
  EXPECT_TRUE(channels.GetSystemSlot(0)->IsPlaying() || channels.GetSystemSlot(1)->IsPlaying());
}

TEST_F(SampleAudioTest, ControlScriptPlaysTheTheme) {
  game_->SetSystemParameter(201, 0);  // sound effects off: what is heard is the music
  EXPECT_EQ(PeakOf(device_->Render(2205)), 0) << "silence before the script runs";
  game_->FrameStep(50);  // the control script starts the music
  // The play command fills the first second of the ring before it is acknowledged.
  EXPECT_GT(PeakOf(device_->Render(4410)), 2000);
  device_->Render(17640);
  EXPECT_GT(PeakOf(device_->Render(4410)), 2000) << "the theme goes on after the chime would have ended";
}

TEST_F(SampleAudioTest, PausingScreensStopTheChannelsAndTheStoryResumesItsLoops) {
  SoundChannels& channels = game_->GetSound()->GetChannels();
  const int loopingChime[] = {0, 3, 0, 1};  // sound 0 on channel 3, looping
  channels.SoundEffectCommand(4, loopingChime);
  ASSERT_TRUE(channels.GetEffectSlot(3)->IsPlaying());
  for (int pausing : {mode::kConfig, mode::kSystemMenu, mode::kBacklog, mode::kSave}) {
    game_->SetNextMode(pausing);
    game_->SwitchMode();
    EXPECT_FALSE(channels.GetEffectSlot(3)->IsPlaying()) << "mode " << pausing;
    game_->SetNextMode(mode::kPrintMessage);
    game_->SwitchMode();
    EXPECT_TRUE(channels.GetEffectSlot(3)->IsPlaying()) << "back from mode " << pausing;
  }
  // Screens that do not pause the story leave the sound alone.
  game_->SetNextMode(mode::kSelectCg);
  game_->SwitchMode();
  EXPECT_TRUE(channels.GetEffectSlot(3)->IsPlaying());
}

}  // namespace
}  // namespace qvx
