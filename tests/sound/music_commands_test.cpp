// A thousand music commands in a row against the real worker threads: every command is acknowledged
// (a lost acknowledgement would make it wait its 10 seconds and fail), and nothing hangs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/offline_audio_device.h"
#include "platform/clock.h"
#include "shell/test_game_folder.h"
#include "sound/music_player.h"
#include "sound/music_stream.h"
#include "sound/ogg_vorbis_encoder.h"
#include "sound_test_support.h"

namespace qvx {
namespace {

TEST(MusicCommands, AThousandRapidCommandsAreAllAnswered) {
  testing::TestGameFolder folder;
  std::vector<uint8_t> file(CMusicStream::kFileHeaderBytes, 0);
  std::vector<uint8_t> ogg = EncodeOggVorbis(testing::MakeTone(22050, 2, 44100, 441, 8000), 2, 44100, 0.3f);
  file.insert(file.end(), ogg.begin(), ogg.end());
  testing::WriteFileBytes(folder.game() / "wgq" / "tone.wgq", file);

  OfflineAudioDevice device;
  SystemClock clock;
  CMusicStream stream(&device, &clock);
  ASSERT_TRUE(stream.IsReady());
  int failures = 0;
  for (int i = 0; i < 1000; ++i) {
    bool ok = true;
    switch (i % 6) {
      case 0:
        ok = stream.Start("tone", 0, (i / 6) % 2 == 0, 3);
        break;
      case 1:
        ok = stream.SetVolume(i % 101);
        break;
      case 2:
        ok = stream.Pause();
        break;
      case 3:
        ok = stream.Resume();
        break;
      case 4:
        device.Render(441);  // the mixer runs between commands and raises notifications
        ok = stream.IsPlaying();
        break;
      case 5:
        ok = stream.Stop(i % 12 == 5, 2);
        break;
    }
    if (!ok) ++failures;
  }
  EXPECT_EQ(failures, 0);
  // The stream still answers normally afterwards.
  EXPECT_TRUE(stream.Start("tone", 1, false, 0));
  device.Render(4410);
  EXPECT_TRUE(stream.IsPlaying());
}

TEST(MusicCommands, ThePlayerSwitchesRapidlyBetweenItsTwoStreams) {
  testing::TestGameFolder folder;
  std::vector<uint8_t> file(CMusicStream::kFileHeaderBytes, 0);
  std::vector<uint8_t> ogg = EncodeOggVorbis(testing::MakeTone(22050, 2, 44100, 441, 8000), 2, 44100, 0.3f);
  file.insert(file.end(), ogg.begin(), ogg.end());
  testing::WriteFileBytes(folder.game() / "wgq" / "tone.wgq", file);

  OfflineAudioDevice device;
  SystemClock clock;
  CMusicPlayer player(&device, &clock);
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(player.PlayMusic("tone", 0, 80, i % 3, i % 4)) << i;
    device.Render(441);
  }
  player.StopMusic(0);
  device.Render(4410);
}

}  // namespace
}  // namespace qvx
