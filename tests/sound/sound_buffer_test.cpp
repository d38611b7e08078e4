// CSoundSystem and CSoundBuffer on the offline device: the device is taken only when open, a slot
// keeps whole 4-byte units, pan from x or a 3D position is applied on play, volume in decibels.
#include "sound/sound_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/offline_audio_device.h"
#include "sound/sound_system.h"
#include "sound_test_support.h"

namespace qvx {
namespace {

using testing::ChannelRms;
using testing::MakeTone;
using testing::ToBytes;

// The system holds the device only after CreateDevice opens it and drops it on Release; a null
// audio device never becomes the device, nor does a missing one.
TEST(SoundSystemTest, TakesTheDeviceOnlyWhenItIsOpen) {
  OfflineAudioDevice offline;
  CSoundSystem system(&offline);
  EXPECT_EQ(system.GetDevice(), nullptr);
  system.CreateDevice(false);
  EXPECT_EQ(system.GetDevice(), &offline);
  system.Release();
  EXPECT_EQ(system.GetDevice(), nullptr);

  std::unique_ptr<AudioDevice> null = CreateNullAudioDevice("test");
  CSoundSystem silent(null.get());
  silent.CreateDevice(false);
  EXPECT_EQ(silent.GetDevice(), nullptr);
  CSoundSystem none(nullptr);
  none.CreateDevice(true);
  EXPECT_EQ(none.GetDevice(), nullptr);
}

TEST(SoundSystemTest, KeepsPrimaryFormatAnd3DFlag) {
  OfflineAudioDevice offline;
  CSoundSystem system(&offline);
  // Defaults before any set-up: mono, 22050 Hz, 16 bits and 3D on.
  EXPECT_EQ(system.GetPrimaryChannels(), 1);
  EXPECT_EQ(system.GetPrimarySampleRate(), 22050);
  EXPECT_EQ(system.GetPrimaryBitsPerSample(), 16);
  EXPECT_TRUE(system.Is3D());
  // Format and 3D settings made before CreateDevice are kept, and the device opens with that
  // output format.
  system.Set3D(false);
  system.SetPrimaryFormat(2, 44100, 8);
  system.CreateDevice(true);
  EXPECT_FALSE(system.Is3D());
  EXPECT_EQ(system.GetPrimaryChannels(), 2);
  EXPECT_EQ(system.GetDevice()->GetOutputFormat().sampleRate, 44100);
}

TEST(SoundBufferTest, SizeLosesItsLastOneToThreeBytes) {
  OfflineAudioDevice device;
  CSoundBuffer slot(&device, false);
  // Ten bytes: the size is rounded down to a multiple of four, so both the slot and its buffer
  // hold 8.
  std::vector<uint8_t> data = {0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0, 0xFF, 0xFF, 0xFF};
  ASSERT_TRUE(slot.Create(data.data(), data.size(), 1, 22050, 8));
  EXPECT_EQ(slot.GetSize(), 8u);
  EXPECT_EQ(slot.GetBuffer()->GetSize(), 8u);
  // Three bytes round down to nothing, so Create fails and the slot stays unloaded.
  ASSERT_FALSE(slot.Create(data.data(), 3, 1, 22050, 8));
  EXPECT_FALSE(slot.IsLoaded());
}

TEST(SoundBufferTest, PlayPansANonPositionalSlotByX) {
  // On a slot that is not positional the pan is x × 100 and y and z play no part: 0.5 gives 50,
  // -5.6 gives -559 and 12.7 gives 1270, while -0.5 gives -49, not -50.
  const struct {
    float x;
    int pan;
  } cases[] = {{0.5f, 50}, {-0.5f, -49}, {0.0f, 0}, {-5.6f, -559}, {12.7f, 1270}};
  OfflineAudioDevice device;
  std::vector<uint8_t> data = ToBytes(MakeTone(100, 1, 22050, 441, 1000));
  for (const auto& c : cases) {
    CSoundBuffer slot(&device, false);
    ASSERT_TRUE(slot.Create(data.data(), data.size(), 1, 22050, 16));
    slot.SetPosition(c.x, 3, 4);
    EXPECT_EQ(slot.GetBuffer()->GetPan(), 0);  // stored until played
    slot.Play(false);
    EXPECT_EQ(slot.GetBuffer()->GetPan(), c.pan) << c.x;
  }
}

TEST(SoundBufferTest, PositionalSlotIsHeardFromItsPlace) {
  // A one-second mono tone at x = 2 on a positional slot: the left channel is expected silent and
  // the right at half the tone's RMS, 16000 / √2 / 2.
  OfflineAudioDevice device;
  std::vector<int16_t> tone = MakeTone(44100, 1, 44100, 441, 16000);
  std::vector<uint8_t> data = ToBytes(tone);
  CSoundBuffer slot(&device, true);
  ASSERT_TRUE(slot.Create(data.data(), data.size(), 1, 44100, 16));
  slot.SetPosition(2, 0, 0);
  slot.Play(false);
  std::vector<int16_t> out = device.Render(22050);
  EXPECT_NEAR(ChannelRms(out, 0), 0, 1);
  EXPECT_NEAR(ChannelRms(out, 1), 16000 / std::sqrt(2.0) / 2, 2);
}

TEST(SoundBufferTest, CreateReturnsPositionToTheCentre) {
  // A new Create puts the position back at the centre, so the pan of 300 set for x = 3 does not
  // carry over.
  OfflineAudioDevice device;
  std::vector<uint8_t> data = ToBytes(MakeTone(100, 1, 22050, 441, 1000));
  CSoundBuffer slot(&device, false);
  ASSERT_TRUE(slot.Create(data.data(), data.size(), 1, 22050, 16));
  slot.SetPosition(3, 0, 0);
  slot.Play(false);
  EXPECT_EQ(slot.GetBuffer()->GetPan(), 300);
  ASSERT_TRUE(slot.Create(data.data(), data.size(), 1, 22050, 16));
  slot.Play(false);
  EXPECT_EQ(slot.GetBuffer()->GetPan(), 0);
}

TEST(SoundBufferTest, VolumeIsAttenuationInDecibels) {
  OfflineAudioDevice device;
  std::vector<int16_t> tone = MakeTone(44100, 1, 44100, 441, 16000);
  std::vector<uint8_t> data = ToBytes(tone);
  CSoundBuffer slot(&device, false);
  ASSERT_TRUE(slot.Create(data.data(), data.size(), 1, 44100, 16));
  // Volume v becomes (v - 100) × 100, clamped to -10000..0, and the expected gain is
  // 10^(attenuation / 2000): -2000 gives 0.1 and -1000 gives 0.316228; 150 clamps to 0 and -20 to
  // -10000, which is silence.
  const struct {
    int volume;
    int attenuation;
    double gain;
  } cases[] = {{100, 0, 1.0}, {80, -2000, 0.1}, {90, -1000, 0.316228}, {150, 0, 1.0}, {-20, -10000, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.volume);
    slot.SetVolume(c.volume);
    EXPECT_EQ(slot.GetBuffer()->GetVolume(), c.attenuation);
    slot.Play(false);
    std::vector<int16_t> out = device.Render(22050);
    EXPECT_NEAR(ChannelRms(out, 0), 16000 / std::sqrt(2.0) * c.gain, 1.5);
    // Stopped so that the next case renders only at its own volume.
    slot.Stop();
  }
}

TEST(SoundBufferTest, PlayStartsAgainFromTheBeginningAndLoops) {
  OfflineAudioDevice device;
  std::vector<uint8_t> data = ToBytes(MakeTone(1000, 1, 44100, 441, 1000));
  CSoundBuffer slot(&device, false);
  ASSERT_TRUE(slot.Create(data.data(), data.size(), 1, 44100, 16));
  slot.Play(false);
  device.Render(600);
  // Play on a playing slot starts again from 0; with looping on, 2500 frames after the start of a
  // 1000-frame tone it still plays.
  slot.Play(true);
  EXPECT_EQ(slot.GetBuffer()->GetPlayPosition(), 0u);
  device.Render(2500);
  EXPECT_TRUE(slot.IsPlaying());
  slot.Stop(true);
  EXPECT_FALSE(slot.IsPlaying());
}

TEST(SoundBufferTest, WithoutADeviceNothingHappens) {
  // With no device Create fails and the other calls do nothing.
  CSoundBuffer slot(nullptr, true);
  std::vector<uint8_t> data(400, 0);
  EXPECT_FALSE(slot.Create(data.data(), data.size(), 1, 22050, 16));
  slot.SetVolume(50);
  slot.Play(true);
  slot.Stop();
  EXPECT_FALSE(slot.IsPlaying());
  EXPECT_FALSE(slot.IsLoaded());
}

TEST(SoundBufferTest, UnplayableFormatLeavesTheSlotEmpty) {
  OfflineAudioDevice device;
  CSoundBuffer slot(&device, false);
  std::vector<uint8_t> data(400, 0);
  // Three channels is not a format the slot takes, so Create fails and Play starts nothing on the
  // device.
  EXPECT_FALSE(slot.Create(data.data(), data.size(), 3, 22050, 16));
  slot.Play(false);
  EXPECT_FALSE(slot.IsPlaying());
  EXPECT_EQ(device.GetPlayingCount(), 0);
}

}  // namespace
}  // namespace qvx
