// The game's music operations on manually driven streams: by number with counting and the
// remembered music, volume offsets, the script's music command, the music settings' immediate
// effects, and the whole sound set-up of a game.
#include "sound/music_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/name_list.h"
#include "persist/system_file.h"
#include "platform/audio/offline_audio_device.h"
#include "platform/clock.h"
#include "shell/test_game_folder.h"
#include "sound/game_sound.h"
#include "sound/ogg_vorbis_encoder.h"
#include "sound_test_support.h"

namespace qvx {
namespace {

using testing::MakePcmVaw;
using testing::MakeTone;
using testing::WriteFileBytes;

// Builds a name list straight from the text's bytes, so each test states its list inline; this
// file uses it for the music list and for the game settings.
CNameList ListOf(const std::string& text) {
  CNameList list;
  list.LoadFromBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return list;
}

std::vector<uint8_t> MusicFile() {
  // Built once and shared by every test: a 64-byte zeroed header, then an Ogg Vorbis stream of
  // 11025 stereo frames at 44100 Hz, a quarter of a second.
  static const std::vector<uint8_t> file = [] {
    std::vector<uint8_t> bytes(64, 0);
    std::vector<uint8_t> ogg = EncodeOggVorbis(MakeTone(11025, 2, 44100, 441, 8000), 2, 44100, 0.1f);
    bytes.insert(bytes.end(), ogg.begin(), ogg.end());
    return bytes;
  }();
  return file;
}

class MusicControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The three files follow the music list's order, so music number 0 is title, 1 is battle and 2
    // is ending.
    for (const char* name : {"title", "battle", "ending"})
      WriteFileBytes(folder_.game() / "wgq" / (std::string(name) + ".wgq"), MusicFile());
    systemFile_.Reset();
    // Every attenuation checked below starts from this setting: (80 - 100) × 100 = -2000.
    host_.volumes[SoundKind::kMusic] = 80;
  }
  // The player alternates between two streams, so the stream in use is looked up afresh on each
  // call.
  CMusicStream* Current() { return player_.GetStream(player_.GetCurrent()); }
  // Passes a count and a pointer the way the script does; the vector's size becomes the count.
  void Command(std::vector<int> args) { control_.MusicCommand(static_cast<int>(args.size()), args.data()); }

  testing::TestGameFolder folder_;
  OfflineAudioDevice device_;
  VirtualClock clock_;
  // With manual threading the test drives mixing and timeout ticks, so fades advance only when a
  // test calls RunTimeoutTick.
  CMusicPlayer player_{&device_, &clock_, CMusicStream::Threading::kManual};
  testing::FakeSoundHost host_;
  CCommonSystemFile systemFile_;
  CNameList musicList_ = ListOf("title,Title\r\nbattle,Battle\r\nending,Ending\r\n");
  MusicControl control_{&player_, &host_, &systemFile_, &musicList_, MusicOptions{}};
};

TEST_F(MusicControlTest, NumberPlaysCountsAndRemembers) {
  control_.PlayMusicNumber(1, 2, MusicControl::kNoVolumeOffset, 0, 0);
  EXPECT_TRUE(player_.IsMusicPlaying());
  EXPECT_EQ(Current()->GetCurrentName(), "battle");
  EXPECT_EQ(Current()->GetRing()->GetVolume(), -2000);  // the setting 80, unclamped
  EXPECT_EQ(systemFile_.GetMusicCount(1), 1);
  EXPECT_EQ(control_.GetCurrentMusic(), 1);
  // The second argument is the number of plays, which the control keeps after the call.
  EXPECT_EQ(control_.GetLastPlays(), 2);

  control_.PlayMusicNumber(7, 1, 0, 0, 0);  // not in the list: remembered, the music before plays on
  EXPECT_EQ(Current()->GetCurrentName(), "battle");
  EXPECT_TRUE(player_.IsMusicPlaying());
  EXPECT_EQ(control_.GetCurrentMusic(), 7);
  // Stopping sets both the current and the last music to -1.
  control_.StopMusicCommand(0);
  EXPECT_EQ(control_.GetCurrentMusic(), -1);
  EXPECT_EQ(control_.GetLastMusic(), -1);
}

TEST_F(MusicControlTest, VolumeOffsetsClampBetweenOneAndAHundred) {
  // The offset is added to the setting 80 and the sum is clamped to 1..100 before conversion: 80 +
  // 30 = 110 becomes 100, giving 0; 80 - 30 = 50 gives -5000; 80 - 200 becomes 1, giving -9900; no
  // offset leaves 80 and -2000.
  const struct {
    int offset;
    int attenuation;
  } cases[] = {{30, 0}, {-30, -5000}, {-200, -9900}, {MusicControl::kNoVolumeOffset, -2000}};
  for (const auto& c : cases) {
    control_.PlayMusicByName("title", 0, c.offset, 0, 0);
    EXPECT_EQ(Current()->GetRing()->GetVolume(), c.attenuation) << c.offset;
  }
}

TEST_F(MusicControlTest, MusicSwitchOffOnlyRemembers) {
  host_.off[SoundKind::kMusic] = true;
  // With the switch off the music is not started, yet it is remembered as the last music and
  // counted in the system file.
  control_.PlayMusicNumber(0, 0, 0, 0, 0);
  EXPECT_FALSE(player_.IsMusicPlaying());
  EXPECT_EQ(control_.GetLastMusic(), 0);
  EXPECT_EQ(systemFile_.GetMusicCount(0), 1);
  host_.off.clear();
  // Turning the switch back on starts the remembered music again.
  control_.OnSystemParameterSet(kParameterMusicSwitch, 1);
  EXPECT_TRUE(player_.IsMusicPlaying());
  EXPECT_EQ(Current()->GetCurrentName(), "title");
  EXPECT_EQ(systemFile_.GetMusicCount(0), 1);  // a restart is not counted again
  // Turning it off fades instead of cutting; the test expects the default fade to be over 500 ms
  // later, at the next timeout tick, while the music stays remembered.
  control_.OnSystemParameterSet(kParameterMusicSwitch, 0);
  EXPECT_TRUE(player_.IsMusicPlaying());  // fading out with the default fade
  clock_.Advance(500);
  Current()->RunTimeoutTick();
  EXPECT_FALSE(player_.IsMusicPlaying());
  EXPECT_EQ(control_.GetLastMusic(), 0);
}

TEST_F(MusicControlTest, ScriptMusicCommand) {
  // Script numbers count from 1, so 3 plays the list's third name, ending; with no further values
  // the plays left read 0.
  Command({3});
  EXPECT_EQ(Current()->GetCurrentName(), "ending");
  EXPECT_EQ(Current()->GetPlaysLeft(), 0);
  // -2 changes the offset of the playing music: 80 - 30 = 50 gives -5000, and 80 + 90 clamps to
  // 100, giving 0.
  Command({-2, -30});
  EXPECT_EQ(Current()->GetRing()->GetVolume(), -5000);
  Command({-2, 90});
  EXPECT_EQ(Current()->GetRing()->GetVolume(), 0);
  // -1 stops; its second value 0 ends the music at once, so the current music becomes -1.
  Command({-1, 0});
  EXPECT_FALSE(player_.IsMusicPlaying());
  EXPECT_EQ(control_.GetCurrentMusic(), -1);
  // Number 2 is battle, and the third value is the offset: 80 + 5 = 85 gives -1500.
  Command({2, 1, 5});
  EXPECT_EQ(Current()->GetCurrentName(), "battle");
  EXPECT_EQ(Current()->GetRing()->GetVolume(), -1500);
  Command({-1});
  EXPECT_TRUE(player_.IsMusicPlaying());  // the default fade-out runs
}

TEST_F(MusicControlTest, BothFastForwardStatesOnlyCount) {
  // With both states set, the command counts music 0 (script number 1) but plays nothing and
  // leaves no current music.
  host_.fastForward = true;
  host_.skipping = true;
  Command({1});
  EXPECT_FALSE(player_.IsMusicPlaying());
  EXPECT_EQ(systemFile_.GetMusicCount(0), 1);
  EXPECT_EQ(control_.GetCurrentMusic(), -1);
  // A second control on the same player, host and system file, but with mustSetMusic off; in both
  // states it does not count either.
  MusicOptions noMust;
  noMust.mustSetMusic = false;
  MusicControl strict(&player_, &host_, &systemFile_, &musicList_, noMust);
  int args[] = {1};
  strict.MusicCommand(1, args);
  EXPECT_EQ(systemFile_.GetMusicCount(0), 1);
  host_.skipping = false;  // one state alone does not hold the music back
  strict.MusicCommand(1, args);
  EXPECT_TRUE(player_.IsMusicPlaying());
}

TEST_F(MusicControlTest, MusicVolumeSettingActsAtOnce) {
  control_.PlayMusicNumber(0, 0, MusicControl::kNoVolumeOffset, 0, 0);
  // The volume setting reaches the music already playing: (40 - 100) × 100 = -6000.
  control_.OnSystemParameterSet(kParameterMusicVolume, 40);
  EXPECT_EQ(Current()->GetRing()->GetVolume(), -6000);
}

TEST(GameSoundTest, SetsUpTheWholeSoundOfAGame) {
  testing::TestGameFolder folder;
  std::vector<uint8_t> tone = MakePcmVaw(MakeTone(4410, 1, 44100, 441, 8000), 1, 44100);
  WriteFileBytes(folder.game() / "vaw" / "sys" / "click.vaw", tone);
  WriteFileBytes(folder.game() / "vaw" / "se" / "door.vaw", tone);
  folder.WriteList("kiv/sceneVoice.xtx", "[p\r\n@pic,voice\r\n");
  // One system sound preloaded, a default fade-out of 7 reaching the player, and 3D asked for.
  CNameList gameList = ListOf("systemSoundLoadNumber,1\r\ndefaultMusicFadeOutTime,7\r\nsound3DFlag,1\r\n");
  CNameList effects = ListOf("door,0\r\n");
  CNameList systemSounds = ListOf("click,0\r\n");
  CCommonSystemFile systemFile;
  systemFile.Reset();
  // The system file's 3D-off value outweighs the game's sound3DFlag, so the sound system is
  // expected not to be 3D.
  systemFile.SetInt(sysfile::kSound3DOff, 1);
  OfflineAudioDevice device;
  VirtualClock clock;
  testing::FakeSoundHost host;
  GameSound sound(&device, &clock, &host, &systemFile, CMusicStream::Threading::kManual);
  // Setup takes the game list, the effect list, the system sound list and two more pointers, left
  // null here.
  sound.Setup({&gameList, &effects, &systemSounds, nullptr, nullptr});
  EXPECT_FALSE(sound.GetSoundSystem().Is3D());
  EXPECT_EQ(sound.GetSoundSystem().GetDevice(), &device);
  EXPECT_EQ(sound.GetChannels().GetPreloadedCount(), 1);
  EXPECT_EQ(sound.GetMusicPlayer().GetDefaultFadeOut(), 7);
  EXPECT_NE(sound.GetMusicPlayer().GetStream(1), nullptr);
  EXPECT_TRUE(sound.GetSceneVoiceList().IsLoaded());
  // One system sound and one effect, number 0 on channel 0, make two sounds playing on the device.
  sound.GetChannels().PlaySystemSound(0, 0);
  int args[] = {0, 0};
  sound.GetChannels().SoundEffectCommand(2, args);
  EXPECT_EQ(device.GetPlayingCount(), 2);
  uint32_t before = clock.NowMs();
  // Shutdown waits exactly kShutdownFadeWaitMs on the clock, then nothing plays and the device is
  // released.
  sound.Shutdown();
  EXPECT_EQ(clock.NowMs() - before, GameSound::kShutdownFadeWaitMs);
  EXPECT_EQ(device.GetPlayingCount(), 0);
  EXPECT_EQ(sound.GetSoundSystem().GetDevice(), nullptr);
  EXPECT_FALSE(sound.GetMusicPlayer().IsMusicPlaying());
}

TEST(GameSoundTest, WithoutADeviceTheGameRunsSilent) {
  testing::TestGameFolder folder;
  std::unique_ptr<AudioDevice> null = CreateNullAudioDevice("test");
  VirtualClock clock;
  testing::FakeSoundHost host;
  // A null audio device and no system file: setup with no lists still completes, the device stays
  // unset and the play calls start nothing.
  GameSound sound(null.get(), &clock, &host, nullptr);
  sound.Setup({});
  EXPECT_EQ(sound.GetSoundSystem().GetDevice(), nullptr);
  sound.GetMusicControl().PlayMusicNumber(0, 0, 0, 0, 0);
  sound.GetChannels().PlaySystemSound(0, 0);
  EXPECT_FALSE(sound.GetMusicPlayer().IsMusicPlaying());
  sound.Shutdown();
  // With nothing to fade, shutdown does not wait on the clock at all.
  EXPECT_EQ(clock.NowMs(), 0u);
}

}  // namespace
}  // namespace qvx
