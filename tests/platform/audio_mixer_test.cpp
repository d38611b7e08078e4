// The software mixer on the offline back end: levels per channel for volume, pan and 3D position,
// looping and ending, frequency, the ring buffer's notifications, and the checks on what it accepts.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/audio/offline_audio_device.h"
#include "platform/audio_device.h"

namespace qvx {
namespace {

// Output rate the offline device mixes at, as these tests assume it: Render(kRate / 2) is half a
// second, and Tone16 builds its sine at this rate, so a 441 Hz tone has exactly 100 frames a
// period.
constexpr int kRate = 44100;
// Peak of the test tones; a whole number of periods of a sine with this peak has an RMS of 16000 /
// sqrt(2), about 11313.7.
constexpr double kAmplitude = 16000.0;

// A sine of `frames` frames, the same on every channel, as 16-bit bytes.
std::vector<uint8_t> Tone16(size_t frames, int channels, double hz = 441.0, double amplitude = kAmplitude) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < frames; ++i) {
    // Each sample is rounded to the nearest integer and then stored low byte first below, which is
    // the little-endian 16-bit layout the buffers read.
    auto v = static_cast<int16_t>(std::lrint(amplitude * std::sin(2 * M_PI * hz * static_cast<double>(i) / kRate)));
    for (int c = 0; c < channels; ++c) {
      bytes.push_back(static_cast<uint8_t>(v & 0xFF));
      bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
  }
  return bytes;
}

// Measures one channel of interleaved stereo output (0 left, 1 right) over frames [first, first +
// count); for example Rms(out, 0, 1000, 500) on 1500 frames covers the last 500 left samples.
double Rms(const std::vector<int16_t>& stereo, int channel, size_t first = 0, size_t count = SIZE_MAX) {
  size_t frames = stereo.size() / 2;
  // A count that runs past the end is cut to the frames left after first, so the default SIZE_MAX
  // means "to the end".
  count = std::min(count, frames - first);
  double sum = 0;
  for (size_t i = first; i < first + count; ++i) {
    double v = stereo[2 * i + channel];
    sum += v * v;
  }
  // An empty range gives 0 instead of dividing by zero.
  return count == 0 ? 0 : std::sqrt(sum / static_cast<double>(count));
}

// Creates a buffer exactly as large as the bytes and writes them at offset 0, so playback starts
// on the first sample; the control defaults to pan, 16 bits and kRate.
std::unique_ptr<AudioBuffer> MakeBuffer(OfflineAudioDevice& device, const std::vector<uint8_t>& bytes, int channels,
                                        AudioControl control = AudioControl::kPan, int bits = 16, int rate = kRate) {
  AudioBufferDesc desc;
  desc.format = AudioFormat{channels, rate, bits};
  desc.bytes = bytes.size();
  desc.control = control;
  auto buffer = device.CreateBuffer(desc);
  // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
  // void.
  EXPECT_NE(buffer, nullptr);
  if (buffer) {
    EXPECT_TRUE(buffer->Write(0, bytes));
  }
  return buffer;
}

// With half a second rendered, sin² (period 50 frames at 441 Hz) covers 441 whole periods, so the
// measured RMS equals this value times the gain.
const double kToneRms = kAmplitude / std::sqrt(2.0);

struct LevelCase {
  const char* name;
  int volume;
  int pan;
  double left;  // expected gain
  double right;
};

TEST(AudioMixerTest, ToneLevelsFollowVolumeAndPan) {
  // Volume and pan are in hundredths of a decibel: -600 gives 10^(-6/20) = 0.501187; a negative
  // pan lowers the right side only, a positive one the left; volume and pan multiply (-2000 and
  // -2000 give 0.1 on the left, 0.1 x 0.1 = 0.01 on the right); anything at or below -10000 gives
  // 1e-5, and a positive volume counts as 0.
  const LevelCase cases[] = {
      {"full", 0, 0, 1.0, 1.0},
      {"minus 6 dB", -600, 0, 0.501187, 0.501187},
      {"minus 20 dB", -2000, 0, 0.1, 0.1},
      {"pan left 6 dB", 0, -600, 1.0, 0.501187},
      {"pan right 10 dB", 0, 1000, 0.316228, 1.0},
      {"volume and pan", -2000, -2000, 0.1, 0.01},
      {"fully left", 0, kAudioPanLeft, 1.0, 0.00001},
      {"silent", kAudioVolumeSilent, 0, 0.00001, 0.00001},
      {"clamped above full", 500, 20000, 0.00001, 1.0},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.name);
    OfflineAudioDevice device;
    // One second of tone rendered for half a second, so the sound never ends during the
    // measurement.
    auto buffer = MakeBuffer(device, Tone16(kRate, 1), 1);
    buffer->SetVolume(c.volume);
    buffer->SetPan(c.pan);
    buffer->Play(false);
    std::vector<int16_t> out = device.Render(kRate / 2);
    EXPECT_NEAR(Rms(out, 0), kToneRms * c.left, 1.0);
    EXPECT_NEAR(Rms(out, 1), kToneRms * c.right, 1.0);
  }
}

struct PositionCase {
  const char* name;
  float x, y, z;
  double left;
  double right;
};

TEST(AudioMixerTest, PositionAttenuatesWithDistanceAndPansByAzimuth) {
  // The expected gain is 1 / distance, capped at 1 inside distance 1, with +x to the right. The
  // far side is scaled by 1 - |x| / distance: at (3, 0, 3) the distance is 4.2426, so the gain is
  // 0.235702 and the left side gets 0.235702 x (1 - 0.707107). A source straight above has x = 0
  // and stays centred.
  const PositionCase cases[] = {
      {"at the listener", 0, 0, 0, 1.0, 1.0},
      {"inside distance 1", 0, 0, 0.5f, 1.0, 1.0},
      {"straight ahead at 4", 0, 0, 4, 0.25, 0.25},
      {"right at 2", 2, 0, 0, 0.0, 0.5},
      {"left at 1", -1, 0, 0, 1.0, 0.0},
      {"front right at 45 degrees", 3, 0, 3, 0.235702 * (1 - 0.707107), 0.235702},
      {"above", 0, 5, 0, 0.2, 0.2},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.name);
    OfflineAudioDevice device;
    auto buffer = MakeBuffer(device, Tone16(kRate, 1), 1, AudioControl::k3D);
    buffer->SetPosition3D(c.x, c.y, c.z);
    buffer->SetPan(kAudioPanLeft);  // no effect on a 3D buffer
    buffer->Play(false);
    std::vector<int16_t> out = device.Render(kRate / 2);
    EXPECT_NEAR(Rms(out, 0), kToneRms * c.left, 1.0);
    EXPECT_NEAR(Rms(out, 1), kToneRms * c.right, 1.0);
  }
}

// At its default position a 3D buffer hears stereo as (L + R) / 2, so a tone on one channel comes
// out at half its RMS on both sides.
TEST(AudioMixerTest, StereoOnA3DBufferIsHeardAsItsMonoMix) {
  OfflineAudioDevice device;
  // Left channel a tone, right channel silence.
  std::vector<uint8_t> bytes = Tone16(4400, 2);
  // A stereo 16-bit frame is [L low, L high, R low, R high]; starting at byte 2 with a step of 4
  // zeroes every right sample.
  for (size_t i = 2; i < bytes.size(); i += 4) bytes[i] = bytes[i + 1] = 0;
  auto buffer = MakeBuffer(device, bytes, 2, AudioControl::k3D);
  buffer->Play(false);
  std::vector<int16_t> out = device.Render(4400);
  EXPECT_NEAR(Rms(out, 0), kToneRms / 2, 1.0);
  EXPECT_NEAR(Rms(out, 1), kToneRms / 2, 1.0);
}

TEST(AudioMixerTest, PanBufferKeepsStereoChannelsApart) {
  OfflineAudioDevice device;
  std::vector<uint8_t> bytes = Tone16(4400, 2);
  for (size_t i = 2; i < bytes.size(); i += 4) bytes[i] = bytes[i + 1] = 0;
  auto buffer = MakeBuffer(device, bytes, 2);
  buffer->Play(false);
  std::vector<int16_t> out = device.Render(4400);
  EXPECT_NEAR(Rms(out, 0), kToneRms, 1.0);
  // Exactly zero: a pan buffer leaks nothing from the left source channel into the right output.
  EXPECT_EQ(Rms(out, 1), 0.0);
}

TEST(AudioMixerTest, SamplesPassUnchangedAtFullLevel) {
  OfflineAudioDevice device;
  // Near full scale and at a frequency unrelated to the rate, so any scaling or rounding at volume
  // 0 and pan 0 would change some sample.
  std::vector<uint8_t> bytes = Tone16(1000, 1, 1234.0, 30000.0);
  auto buffer = MakeBuffer(device, bytes, 1);
  buffer->Play(false);
  std::vector<int16_t> out = device.Render(1000);
  for (size_t i = 0; i < 1000; ++i) {
    // Rebuilds the little-endian source sample; values above 32767 wrap to negative in the int16_t
    // conversion.
    auto expected = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    ASSERT_EQ(out[2 * i], expected) << i;
    ASSERT_EQ(out[2 * i + 1], expected) << i;
  }
}

TEST(AudioMixerTest, EightBitSamplesAreUnsigned) {
  OfflineAudioDevice device;
  // An 8-bit sample becomes (byte - 128) x 256: 0x80 gives 0, 0xFF gives 32512, 0x00 gives -32768
  // and 0xC0 (192) gives 16384.
  std::vector<uint8_t> bytes = {0x80, 0xFF, 0x00, 0xC0};
  auto buffer = MakeBuffer(device, bytes, 1, AudioControl::kPan, 8);
  buffer->Play(false);
  std::vector<int16_t> out = device.Render(4);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[2], 127 * 256);
  EXPECT_EQ(out[4], -128 * 256);
  EXPECT_EQ(out[6], 64 * 256);
}

TEST(AudioMixerTest, SumsClampAtFullScale) {
  OfflineAudioDevice device;
  // Each buffer alone is in range, but two together give 57344 and -57344, which must clamp rather
  // than wrap.
  std::vector<uint8_t> loud = {0x00, 0x70, 0x00, 0x90};  // 28672, -28672
  auto a = MakeBuffer(device, loud, 1);
  auto b = MakeBuffer(device, loud, 1);
  a->Play(false);
  b->Play(false);
  std::vector<int16_t> out = device.Render(2);
  EXPECT_EQ(out[0], 32767);
  EXPECT_EQ(out[2], -32768);
}

TEST(AudioMixerTest, SoundPlayedOnceEndsAndFallsSilent) {
  OfflineAudioDevice device;
  auto buffer = MakeBuffer(device, Tone16(1000, 1), 1);
  std::vector<int> notified;
  // The callback receives the index of the entry in the list passed to SetNotifications, so the
  // single stop entry reports 0.
  buffer->SetNotifications({kAudioNotifyOnStop}, [&](int index) { notified.push_back(index); });
  buffer->Play(false);
  std::vector<int16_t> out = device.Render(1500);
  EXPECT_FALSE(buffer->IsPlaying());
  // After playing to the end the cursor goes back to 0, and the buffer leaves the device's playing
  // count.
  EXPECT_EQ(buffer->GetPlayPosition(), 0u);
  EXPECT_GT(Rms(out, 0, 0, 1000), 1000.0);
  EXPECT_EQ(Rms(out, 0, 1000, 500), 0.0);
  EXPECT_EQ(notified, std::vector<int>{0});
  EXPECT_EQ(device.GetPlayingCount(), 0);
}

TEST(AudioMixerTest, PlayingAgainAfterTheEndNotifiesTheStartAgain) {
  OfflineAudioDevice device;
  auto buffer = MakeBuffer(device, Tone16(100, 1), 1);
  std::vector<int> notified;
  // Entry 0 fires at offset 0 when play starts and entry 1 when it stops; each Play after an end
  // starts again at 0, so both fire twice.
  buffer->SetNotifications({0, kAudioNotifyOnStop}, [&](int index) { notified.push_back(index); });
  buffer->Play(false);
  device.Render(150);
  buffer->Play(false);
  device.Render(150);
  EXPECT_EQ(notified, (std::vector<int>{0, 1, 0, 1}));
}

TEST(AudioMixerTest, LoopingSoundRepeatsSeamlessly) {
  OfflineAudioDevice device;
  // 2000 Hz does not fit 300 frames evenly (22.05 frames a period), so equality below shows only
  // that the wrap neither skips nor repeats a frame, not that the waveform is smooth.
  std::vector<uint8_t> bytes = Tone16(300, 1, 2000.0);
  auto buffer = MakeBuffer(device, bytes, 1);
  buffer->Play(true);
  std::vector<int16_t> out = device.Render(1000);
  EXPECT_TRUE(buffer->IsPlaying());
  EXPECT_TRUE(buffer->IsLooping());
  for (size_t i = 0; i < 1000; ++i) {
    size_t s = i % 300;
    auto expected = static_cast<int16_t>(bytes[2 * s] | (bytes[2 * s + 1] << 8));
    ASSERT_EQ(out[2 * i], expected) << i;
  }
  // The position is in bytes: 1000 frames into a 300-frame loop is frame 100, and mono 16-bit
  // frames are 2 bytes, so 200.
  EXPECT_EQ(buffer->GetPlayPosition(), (1000u % 300u) * 2);
}

TEST(AudioMixerTest, FrequencyChangesTheSpeed) {
  OfflineAudioDevice device;
  auto buffer = MakeBuffer(device, Tone16(1000, 1), 1, AudioControl::kPan, 16, 22050);
  EXPECT_EQ(buffer->GetFrequency(), 22050);
  buffer->Play(false);
  // At 22050 on a 44100 output each source frame lasts two output frames, so 1000 frames end near
  // output frame 2000; 1990 and 2010 leave a margin on each side.
  device.Render(1990);
  EXPECT_TRUE(buffer->IsPlaying());
  device.Render(20);
  EXPECT_FALSE(buffer->IsPlaying());

  buffer->SetFrequency(88200);
  EXPECT_EQ(buffer->GetFrequency(), 88200);
  // At 88200 the cursor takes two source frames per output frame, so the replay from 0 ends near
  // 500 output frames.
  buffer->Play(false);
  device.Render(499);
  EXPECT_TRUE(buffer->IsPlaying());
  device.Render(2);
  EXPECT_FALSE(buffer->IsPlaying());

  buffer->SetFrequency(1);
  // Too low a rate is raised to kAudioFrequencyMin, while 0 returns the buffer to the rate of its
  // own format.
  EXPECT_EQ(buffer->GetFrequency(), kAudioFrequencyMin);
  buffer->SetFrequency(0);
  EXPECT_EQ(buffer->GetFrequency(), 22050);
}

TEST(AudioMixerTest, ResampledToneKeepsItsPitch) {
  OfflineAudioDevice device;
  // 441 Hz at 22050 Hz: 50 source frames a period, 100 output frames a period.
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 22050; ++i) {
    auto v = static_cast<int16_t>(std::lrint(kAmplitude * std::sin(2 * M_PI * 441.0 * i / 22050.0)));
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  auto buffer = MakeBuffer(device, bytes, 1, AudioControl::kPan, 16, 22050);
  buffer->Play(false);
  std::vector<int16_t> out = device.Render(kRate / 2);
  int crossings = 0;
  // Counts sign changes of the left channel between neighbouring output frames; 22050 frames of a
  // 441 Hz tone span 220.5 periods, about 441 crossings.
  for (size_t i = 1; i < out.size() / 2; ++i) crossings += (out[2 * (i - 1)] < 0) != (out[2 * i] < 0) ? 1 : 0;
  EXPECT_NEAR(crossings, 441, 2);  // two a period over half a second
  // Resampling must keep the level within 1% as well as the pitch.
  EXPECT_NEAR(Rms(out, 0), kToneRms, kToneRms * 0.01);
}

// A ring of two halves: the first notification on starting play, the second when the cursor
// reaches the middle, the first again when it wraps; the stop notification on Stop.
TEST(AudioMixerTest, RingNotifiesEachHalfWhenReached) {
  OfflineAudioDevice device;
  // Stereo 16-bit frames are 4 bytes, so the ring is 8000 bytes and the notification offsets are 0
  // and 4000; the entries report 0, 1 and 2.
  constexpr size_t kHalfFrames = 1000;
  AudioBufferDesc desc;
  desc.format = AudioFormat{2, kRate, 16};
  desc.bytes = 2 * kHalfFrames * 4;
  auto ring = device.CreateBuffer(desc);
  ASSERT_NE(ring, nullptr);
  std::vector<int> events;
  ring->SetNotifications({0, kHalfFrames * 4, kAudioNotifyOnStop}, [&](int index) { events.push_back(index); });
  ring->SetPlayPosition(0);
  ring->Play(true);
  // Entry 0 fires on the start from position 0, not when more frames are rendered.
  device.Render(100);
  EXPECT_EQ(events, (std::vector<int>{0}));
  device.Render(899);
  EXPECT_EQ(events, (std::vector<int>{0}));
  device.Render(2);  // frames 999 and 1000
  EXPECT_EQ(events, (std::vector<int>{0, 1}));
  // The cursor goes from frame 1001 to 2001, crossing the end of the ring at frame 2000, so offset
  // 0 fires again and the cursor ends at frame 1.
  device.Render(1000);
  EXPECT_EQ(events, (std::vector<int>{0, 1, 0}));
  // Paused and resumed where it stood: nothing is notified twice.
  ring->Stop();
  EXPECT_EQ(events, (std::vector<int>{0, 1, 0, 2}));
  // Resuming from frame 1 passes no offset 0, so entry 0 does not fire again; 998 + 1 frames bring
  // the cursor to exactly frame 1000.
  ring->Play(true);
  device.Render(998);
  EXPECT_EQ(events, (std::vector<int>{0, 1, 0, 2}));
  device.Render(1);
  EXPECT_EQ(events, (std::vector<int>{0, 1, 0, 2, 1}));
  EXPECT_EQ(ring->GetPlayPosition(), kHalfFrames * 4);
}

TEST(AudioMixerTest, WriteWrapsAroundTheRingAndRefusesTooMuch) {
  OfflineAudioDevice device;
  // 16 bytes of stereo 16-bit is a ring of four frames.
  auto ring = MakeBuffer(device, std::vector<uint8_t>(16, 0), 2);
  std::vector<uint8_t> data = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0};
  // Frames 2 and 3 become (1, 2) and (3, 4), frame 0 becomes (5, 6), and frame 1 keeps its zeros,
  // which gives the output checked below.
  EXPECT_TRUE(ring->Write(8, data));  // 8 bytes at the end, 4 at the start
  // An offset equal to the size is outside the ring, and 20 bytes is more than the 16-byte ring
  // holds; both writes are refused.
  EXPECT_FALSE(ring->Write(16, std::vector<uint8_t>(4, 0)));
  EXPECT_FALSE(ring->Write(0, std::vector<uint8_t>(20, 0)));
  ring->Play(false);
  std::vector<int16_t> out = device.Render(4);
  EXPECT_EQ(out, (std::vector<int16_t>{5, 6, 0, 0, 1, 2, 3, 4}));
}

struct RefusedCase {
  const char* name;
  AudioFormat format;
  size_t bytes;
};

TEST(AudioMixerTest, RefusesBuffersItCannotPlay) {
  // Only 1 or 2 channels and 8 or 16 bits are accepted, with the rate between limits that 50 and
  // 400000 fall outside, and at least one whole frame but no more than kAudioBufferMaxBytes.
  const RefusedCase cases[] = {
      {"three channels", {3, kRate, 16}, 600},  {"no channels", {0, kRate, 16}, 600},
      {"24 bits", {2, kRate, 24}, 600},         {"rate too low", {1, 50, 16}, 600},
      {"rate too high", {1, 400000, 16}, 600},  {"empty", {2, kRate, 16}, 0},
      {"less than a frame", {2, kRate, 16}, 3}, {"too large", {2, kRate, 16}, kAudioBufferMaxBytes + 4},
  };
  OfflineAudioDevice device;
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    AudioBufferDesc desc;
    desc.format = c.format;
    desc.bytes = c.bytes;
    EXPECT_EQ(device.CreateBuffer(desc), nullptr);
  }
  AudioBufferDesc odd;
  odd.format = AudioFormat{2, kRate, 16};
  odd.bytes = 10;
  auto buffer = device.CreateBuffer(odd);
  ASSERT_NE(buffer, nullptr);
  // A size that is not a whole number of frames is rounded down: 10 bytes of 4-byte frames gives
  // 8.
  EXPECT_EQ(buffer->GetSize(), 8u);
}

TEST(AudioMixerTest, GainFollowsTheDecibelFormula) {
  // Gain is 10^(attenuation / 2000): -2000 gives 0.1 and -5000 gives 10^-2.5 = 0.003162; positive
  // values give 1 and anything below -10000 stays at 1e-5.
  EXPECT_DOUBLE_EQ(AudioGainFromAttenuation(0), 1.0);
  EXPECT_NEAR(AudioGainFromAttenuation(-2000), 0.1, 1e-12);
  EXPECT_NEAR(AudioGainFromAttenuation(-5000), 0.003162278, 1e-9);
  EXPECT_NEAR(AudioGainFromAttenuation(-10000), 1e-5, 1e-15);
  EXPECT_DOUBLE_EQ(AudioGainFromAttenuation(300), 1.0);
  EXPECT_NEAR(AudioGainFromAttenuation(-20000), 1e-5, 1e-15);
}

TEST(AudioMixerTest, ReleasedBufferLeavesTheMix) {
  OfflineAudioDevice device;
  auto buffer = MakeBuffer(device, Tone16(1000, 1), 1);
  buffer->Play(true);
  EXPECT_EQ(device.GetPlayingCount(), 1);
  // Destroying a buffer, even one that is looping, takes it out of the device's playing count and
  // out of later renders.
  buffer.reset();
  EXPECT_EQ(device.GetPlayingCount(), 0);
  std::vector<int16_t> out = device.Render(100);
  EXPECT_EQ(Rms(out, 0), 0.0);
}

TEST(AudioMixerTest, BufferMayOutliveItsDevice) {
  auto device = std::make_unique<OfflineAudioDevice>();
  auto buffer = MakeBuffer(*device, Tone16(100, 1), 1);
  device.reset();
  // The device is gone; the test asks only that Play still marks the buffer playing and that
  // destroying the buffer afterwards completes.
  buffer->Play(false);
  EXPECT_TRUE(buffer->IsPlaying());
  buffer.reset();
}

// The game thread changes buffers while another thread mixes: everything shared goes through the
// mixer's lock (the sanitizer build watches the memory).
TEST(AudioMixerTest, BuffersChangeSafelyWhileAnotherThreadMixes) {
  OfflineAudioDevice device;
  std::atomic<bool> done{false};
  std::atomic<int> notifications{0};
  std::thread mixer([&] {
    // 512 samples hold 256 interleaved stereo frames, which this Render overload writes into the
    // caller's array.
    int16_t out[512];
    while (!done.load()) device.Render(out, 256);
  });
  std::vector<uint8_t> tone = Tone16(2000, 2);
  for (int i = 0; i < 200; ++i) {
    AudioBufferDesc desc;
    desc.format = AudioFormat{2, kRate, 16};
    desc.bytes = tone.size();
    auto buffer = device.CreateBuffer(desc);
    ASSERT_NE(buffer, nullptr);
    // The tone is 2000 frames of 4 bytes, so 0 and 4000 split it into halves; the counter exists
    // only so the callbacks do some work and is never checked.
    buffer->SetNotifications({0, 4000}, [&](int) { notifications.fetch_add(1); });
    buffer->Write(0, tone);
    buffer->SetVolume(-(i % 100) * 10);
    buffer->SetFrequency(20000 + i * 100);
    buffer->Play(i % 2 == 0);
    // Offsets are frame-aligned and reach 7996, so a 1000-byte write near the end wraps to the
    // start.
    buffer->Write(static_cast<size_t>(i * 4 % 8000), std::span<const uint8_t>(tone.data(), 1000));
    (void)buffer->GetPlayPosition();
  }
  done = true;
  mixer.join();
  // Each buffer is destroyed at the end of its iteration while the mixer may still be rendering,
  // so none is left in the playing count.
  EXPECT_EQ(device.GetPlayingCount(), 0);
}

}  // namespace
}  // namespace qvx
