// The game's sound channels on the offline device with a test game folder: the sound-effect
// command and its records, stopping and resuming looping channels, the skip states, system sounds
// on the two alternating slots, and numbers out of range.
#include "sound/sound_channels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "base/name_list.h"
#include "platform/audio/offline_audio_device.h"
#include "shell/test_game_folder.h"
#include "sound_test_support.h"

namespace qvx {
namespace {

using testing::ChannelRms;
using testing::MakePcmVaw;
using testing::MakeTone;
using testing::WriteFileBytes;

constexpr double kAmplitude = 16000;
// A sine's RMS is its amplitude divided by √2, the level expected at full volume.
const double kToneRms = kAmplitude / std::sqrt(2.0);

using FakeHost = testing::FakeSoundHost;

// Builds a name list from inline text; the effect and system sound lists below name one sound per
// line.
CNameList ListOf(const std::string& text) {
  CNameList list;
  list.LoadFromBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return list;
}

class SoundChannelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A second of tone for effects and system sounds alike.
    std::vector<uint8_t> tone = MakePcmVaw(MakeTone(44100, 1, 44100, 441, kAmplitude), 1, 44100);
    // Effects live under vaw/se and system sounds under vaw/sys; byname is written but not listed,
    // so it can only be played by name.
    for (const char* name : {"se/tone", "se/beep", "sys/click", "sys/ok", "sys/ondemand", "sys/byname"}) {
      WriteFileBytes(folder_.game() / "vaw" / (std::string(name) + ".vaw"), tone);
    }
    system_.CreateDevice(false);
    // Preloads two system sounds, click and ok; ondemand, third in the list, is loaded when it is
    // first played.
    channels_.Create(&effects_, &systemSounds_, 2);
  }

  // Values run number, channel, volume offset, loop and more; a number of -1 stops the channel
  // instead.
  void Command(std::vector<int> args) { channels_.SoundEffectCommand(static_cast<int>(args.size()), args.data()); }
  bool EffectPlaying(int c) { return channels_.GetEffectSlot(c)->IsPlaying(); }
  bool SystemPlaying(int s) { return channels_.GetSystemSlot(s)->IsPlaying(); }

  testing::TestGameFolder folder_;
  OfflineAudioDevice device_;
  CSoundSystem system_{&device_};
  FakeHost host_;
  CNameList effects_ = ListOf("tone,0\r\nbeep,0\r\n");
  CNameList systemSounds_ = ListOf("click,0\r\nok,0\r\nondemand,0\r\n");
  // The channels read switches, volumes and skip states from the host.
  SoundChannels channels_{&system_, &host_};
};

TEST_F(SoundChannelsTest, EffectPlaysAtTheSoundVolumePlusItsOffset) {
  host_.volumes[SoundKind::kSound] = 90;
  // Sound volume 90 plus offset 10 is 100, so both output channels carry the tone at full level.
  Command({0, 2, 10});
  ASSERT_TRUE(EffectPlaying(2));
  std::vector<int16_t> out = device_.Render(22050);
  EXPECT_NEAR(ChannelRms(out, 0), kToneRms, 1.5);
  EXPECT_NEAR(ChannelRms(out, 1), kToneRms, 1.5);

  host_.volumes[SoundKind::kSound] = 60;
  // 60 - 10 = 50 gives -5000; 60 - 200 lies far below zero and gives the floor, -10000.
  Command({1, 2, -10});
  EXPECT_EQ(channels_.GetEffectSlot(2)->GetBuffer()->GetVolume(), -5000);
  Command({1, 2, -200});
  EXPECT_EQ(channels_.GetEffectSlot(2)->GetBuffer()->GetVolume(), -10000);
}

TEST_F(SoundChannelsTest, CommandFillsTheRecordWithSignedPositions) {
  // The channel, 5, is not stored; the record has 16 places, the unused ones 0, and places 3, 5, 7
  // and 9 read their values as signed bytes: 200 becomes -56, 128 becomes -128, 255 becomes -1,
  // 129 becomes -127. The -56 is read as x = -5.6, the slot is 3D and, with loop 1, its buffer
  // loops.
  Command({1, 5, 7, 1, 200, 10, 128, 1, 255, 3, 129, 42});
  const SoundChannelRecord& record = *channels_.GetEffectRecord(5);
  const std::vector<int32_t> expected = {1, 1, 7, -56, 10, -128, 1, -1, 3, -127, 42, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<int32_t>(record.values.begin(), record.values.end()), expected);
  EXPECT_FLOAT_EQ(channels_.GetEffectSlot(5)->GetPositionX(), -5.6f);
  EXPECT_TRUE(channels_.GetEffectSlot(5)->Is3D());
  EXPECT_TRUE(channels_.GetEffectSlot(5)->GetBuffer()->IsLooping());
}

TEST_F(SoundChannelsTest, PanChannelTakesItsPanFromX) {
  // The fifth value is x in tenths as a signed byte: 5 gives x 0.5 and pan 50; 251 gives -5, x
  // -0.5 and pan -49.
  Command({0, 1, 0, 0, 5});
  EXPECT_EQ(channels_.GetEffectSlot(1)->GetBuffer()->GetPan(), 50);
  Command({0, 1, 0, 0, 251});
  EXPECT_EQ(channels_.GetEffectSlot(1)->GetBuffer()->GetPan(), -49);
}

TEST_F(SoundChannelsTest, StopCommandClearsTheLoopButStopAllKeepsIt) {
  // StopAllChannels silences the channel but keeps its loop value, so ResumeLoopingChannels starts
  // it again; the -1 command clears the loop, so nothing resumes.
  Command({0, 3, 0, 1});
  ASSERT_TRUE(EffectPlaying(3));
  channels_.StopAllChannels();
  EXPECT_FALSE(EffectPlaying(3));
  EXPECT_EQ((*channels_.GetEffectRecord(3))[SoundChannelRecord::kLoop], 1);
  channels_.ResumeLoopingChannels();
  EXPECT_TRUE(EffectPlaying(3));

  Command({-1, 3});
  EXPECT_FALSE(EffectPlaying(3));
  EXPECT_EQ((*channels_.GetEffectRecord(3))[SoundChannelRecord::kLoop], 0);
  channels_.ResumeLoopingChannels();
  EXPECT_FALSE(EffectPlaying(3));
}

TEST_F(SoundChannelsTest, ResumeRestartsOnlyLoopingChannels) {
  Command({0, 0, 0, 1});
  // Channel 6 plays once without a loop, so resume leaves it stopped.
  Command({1, 6, 0, 0});
  channels_.StopAllChannels();
  channels_.ResumeLoopingChannels();
  EXPECT_TRUE(EffectPlaying(0));
  EXPECT_FALSE(EffectPlaying(6));
}

TEST_F(SoundChannelsTest, ResumeLeavesAPlayingLoopWhereItIs) {
  Command({0, 4, 0, 1});
  ASSERT_TRUE(EffectPlaying(4));
  device_.Render(11025);  // a quarter of the second-long tone
  const size_t position = channels_.GetEffectSlot(4)->GetBuffer()->GetPlayPosition();
  ASSERT_GT(position, 0u);
  channels_.ResumeLoopingChannels();  // the message mode starting again for the next message
  EXPECT_TRUE(EffectPlaying(4));
  EXPECT_EQ(channels_.GetEffectSlot(4)->GetBuffer()->GetPlayPosition(), position);
}

TEST_F(SoundChannelsTest, SkippingStopsLoopsAndStartsNothing) {
  Command({0, 0, 0, 1});
  ASSERT_TRUE(EffectPlaying(0));
  // While skipping, a new effect without a loop is neither started nor recorded, and a loop
  // already playing on another channel keeps on.
  host_.skipping = true;
  Command({1, 4, 0, 0});
  EXPECT_FALSE(EffectPlaying(4));
  EXPECT_EQ((*channels_.GetEffectRecord(4))[SoundChannelRecord::kNumber], 0);
  EXPECT_TRUE(EffectPlaying(0));
  // A looping command while skipping stops that channel and records loop 0.
  Command({1, 0, 0, 1});
  EXPECT_FALSE(EffectPlaying(0));
  EXPECT_EQ((*channels_.GetEffectRecord(0))[SoundChannelRecord::kLoop], 0);
}

TEST_F(SoundChannelsTest, SoundSwitchOffPlaysNoEffect) {
  // With the sound switch off the effect does not play, but the record keeps the loop so it can be
  // resumed later.
  host_.off[SoundKind::kSound] = true;
  Command({0, 0, 0, 1});
  EXPECT_FALSE(EffectPlaying(0));
  EXPECT_EQ((*channels_.GetEffectRecord(0))[SoundChannelRecord::kLoop], 1);  // kept for later
}

TEST_F(SoundChannelsTest, OutOfRangeChannelsAndNumbersPlayNothing) {
  // Channel 8, -1 and 1000000 are out of range, and channel 8 has no record; the numbers 2, -7 and
  // 1073741824 name no effect. None of these plays.
  Command({0, 8});
  Command({0, -1});
  Command({0, 1000000});
  Command({2, 1});  // the list has two sounds
  Command({-7, 1});
  Command({1073741824, 1});
  channels_.PlayEffectChannel(8);
  channels_.PlayEffectChannel(-1);
  EXPECT_EQ(device_.GetPlayingCount(), 0);
  EXPECT_EQ(channels_.GetEffectRecord(8), nullptr);
  // Missing trailing arguments are 0, more than 12 are ignored.
  Command({1});
  EXPECT_TRUE(EffectPlaying(0));
  std::vector<int> many(20, 0);
  channels_.SoundEffectCommand(20, many.data());
  EXPECT_TRUE(EffectPlaying(0));
}

TEST_F(SoundChannelsTest, SystemSoundsAlternateSlotsAndStopBoth) {
  // Playing by number moves to the other slot and stops the one before: the first sound goes to
  // slot 1, the next to slot 0.
  EXPECT_EQ(channels_.GetPreloadedCount(), 2);
  channels_.PlaySystemSound(0, 0);  // preloaded
  EXPECT_EQ(channels_.GetCurrentSystemSlot(), 1);
  EXPECT_TRUE(SystemPlaying(1));
  channels_.PlaySystemSound(2, 0);  // loaded on demand from the list
  EXPECT_EQ(channels_.GetCurrentSystemSlot(), 0);
  EXPECT_TRUE(SystemPlaying(0));
  EXPECT_FALSE(SystemPlaying(1));
  // By name the other slot is used and the sound before keeps playing.
  channels_.PlaySystemSoundByName("byname", 0);
  EXPECT_TRUE(SystemPlaying(0));
  EXPECT_TRUE(SystemPlaying(1));
  // -1 stops both system slots.
  channels_.PlaySystemSound(-1, 0);
  EXPECT_FALSE(SystemPlaying(0));
  EXPECT_FALSE(SystemPlaying(1));
}

TEST_F(SoundChannelsTest, SystemSoundOutsideTheListPlaysNothing) {
  // Index 3 is past the three listed names and 1 << 30 is far past them; neither plays.
  channels_.PlaySystemSound(3, 0);
  channels_.PlaySystemSound(1 << 30, 0);
  EXPECT_EQ(device_.GetPlayingCount(), 0);
}

TEST_F(SoundChannelsTest, SystemSoundKindSelectsSwitchAndVolume) {
  // Kind 1 follows the voice switch, which is off here, so nothing plays; kind 0 follows the sound
  // volume 70, giving -3000. By name with 50 the attenuation is expected at 0, matching 70 + 50
  // clamped to 100.
  host_.off[SoundKind::kVoice] = true;
  host_.volumes[SoundKind::kSound] = 70;
  channels_.PlaySystemSound(1, 1);
  EXPECT_EQ(device_.GetPlayingCount(), 0);
  channels_.PlaySystemSound(1, 0);
  ASSERT_EQ(device_.GetPlayingCount(), 1);
  EXPECT_EQ(channels_.GetSystemSlot(channels_.GetCurrentSystemSlot())->GetBuffer()->GetVolume(), -3000);
  channels_.PlaySystemSoundByName("byname", 50);
  EXPECT_EQ(channels_.GetSystemSlot(channels_.GetCurrentSystemSlot())->GetBuffer()->GetVolume(), 0);
  channels_.PlaySystemVoiceByName("byname");
  EXPECT_EQ(device_.GetPlayingCount(), 2);  // voice off: nothing new, the two before still play
}

TEST_F(SoundChannelsTest, MissingSystemSoundFilesPlayNothing) {
  CNameList list = ListOf("nothere,0\r\nclick,0\r\n");
  // The first name has no file, so it never plays, by number or by name; the preloaded count is
  // still 2, though 10 were asked.
  channels_.Create(&effects_, &list, 10);
  EXPECT_EQ(channels_.GetPreloadedCount(), 2);  // at most the list's names
  channels_.PlaySystemSound(0, 0);
  EXPECT_EQ(device_.GetPlayingCount(), 0);
  channels_.PlaySystemSound(1, 0);
  EXPECT_EQ(device_.GetPlayingCount(), 1);
  channels_.PlaySystemSoundByName("nothere", 0);
  EXPECT_EQ(device_.GetPlayingCount(), 1);

  // With no system sound list nothing is preloaded and nothing plays.
  channels_.Create(&effects_, nullptr, 4);
  EXPECT_EQ(channels_.GetPreloadedCount(), 0);
  channels_.PlaySystemSound(0, 0);
  EXPECT_EQ(device_.GetPlayingCount(), 0);
}

TEST(SoundChannelsSilentTest, WithoutADeviceTheGameRunsSilent) {
  testing::TestGameFolder folder;
  WriteFileBytes(folder.game() / "vaw" / "se" / "tone.vaw", MakePcmVaw(MakeTone(100, 1, 44100, 441, 100), 1, 44100));
  std::unique_ptr<AudioDevice> null = CreateNullAudioDevice("test");
  CSoundSystem system(null.get());
  system.CreateDevice(false);
  FakeHost host;
  CNameList effects = ListOf("tone,0\r\n");
  SoundChannels channels(&system, &host);
  // On a null device the command still fills the record with loop 1, but the slot does not play;
  // the calls after it run with no device at all.
  channels.Create(&effects, nullptr, 4);
  int args[] = {0, 0, 0, 1};
  channels.SoundEffectCommand(4, args);
  EXPECT_EQ((*channels.GetEffectRecord(0))[SoundChannelRecord::kLoop], 1);
  EXPECT_FALSE(channels.GetEffectSlot(0)->IsPlaying());
  channels.PlaySystemSoundByName("x", 0);
  channels.ResumeLoopingChannels();
  channels.StopAllChannels();
}

TEST(SoundSettingsTest, ReadFromTheGameList) {
  CNameList list = ListOf(
      "sound3DFlag,1\r\nprimaryFormatSetFlag,1\r\nsoundChannel,1\r\nsamplingRate,22050\r\nsamplingBit,8\r\n"
      "systemSoundLoadNumber,7\r\nnoSystemSeFlag,1\r\n");
  // Each setting is read under its name in the game list; a second argument of true turns 3D off
  // whatever the list says.
  SoundSettings s = ReadSoundSettings(&list, false);
  EXPECT_TRUE(s.use3D);
  EXPECT_TRUE(s.primaryFormatSet);
  EXPECT_EQ(s.channels, 1);
  EXPECT_EQ(s.sampleRate, 22050);
  EXPECT_EQ(s.bitsPerSample, 8);
  EXPECT_EQ(s.systemSoundLoadNumber, 7);
  EXPECT_TRUE(s.noSystemSe);
  EXPECT_FALSE(ReadSoundSettings(&list, true).use3D);

  // Without a list the defaults apply: 3D on, stereo, 44100 Hz and four system sounds preloaded.
  SoundSettings defaults = ReadSoundSettings(nullptr, false);
  EXPECT_TRUE(defaults.use3D);
  EXPECT_FALSE(defaults.primaryFormatSet);
  EXPECT_EQ(defaults.channels, 2);
  EXPECT_EQ(defaults.sampleRate, 44100);
  EXPECT_EQ(defaults.systemSoundLoadNumber, 4);
  EXPECT_FALSE(defaults.noSystemSe);
}

}  // namespace
}  // namespace qvx
