// Music streams on the offline device. Most tests drive a stream by hand (manual threading): the
// test mixes, hands the ring's notifications over and ticks the clock, so every step is exact.
// One test runs the real worker thread.
#include "sound/music_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/offline_audio_device.h"
#include "platform/clock.h"
#include "shell/test_game_folder.h"
#include "sound/music_player.h"
#include "sound/ogg_vorbis_encoder.h"
#include "sound_test_support.h"

namespace qvx {
namespace {

using testing::ChannelRms;
using testing::MakeTone;

constexpr size_t kChunk = 4410;  // a tenth of a second

// A music file: 64-byte header, then half a second of a 44.1 kHz stereo tone at `amplitude`.
const std::vector<uint8_t>& MusicFile(int amplitude) {
  static std::map<int, std::vector<uint8_t>> cache;
  auto it = cache.find(amplitude);
  if (it != cache.end()) return it->second;
  std::vector<uint8_t> file(CMusicStream::kFileHeaderBytes, 0);
  std::vector<uint8_t> ogg = EncodeOggVorbis(MakeTone(22050, 2, 44100, 441, amplitude), 2, 44100, 0.3f);
  file.insert(file.end(), ogg.begin(), ogg.end());
  return cache[amplitude] = file;
}

class MusicStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteMusic("low", 4000);
    WriteMusic("mid", 8000);
    WriteMusic("high", 16000);
  }
  void WriteMusic(const std::string& name, int amplitude) {
    testing::WriteFileBytes(folder_.game() / "wgq" / (name + ".wgq"), MusicFile(amplitude));
  }
  void WriteList(const std::string& name, const std::string& text) { folder_.WriteBytes("wgq/" + name + ".mml", text); }

  // Mixes tenths of a second, handing the ring's notifications to the stream after each, until the
  // ring stops or `limit` tenths have passed. Returns the left channel's level of each tenth.
  std::vector<double> PlayTenths(CMusicStream& stream, int limit) {
    std::vector<double> levels;
    for (int i = 0; i < limit && stream.GetRing()->IsPlaying(); ++i) {
      std::vector<int16_t> out = device_.Render(kChunk);
      levels.push_back(ChannelRms(out, 0));
      stream.ProcessNotifications();
    }
    return levels;
  }

  // The amplitude each tenth sounds at (0 for silence), to the nearest of the music files.
  static std::vector<int> Amplitudes(const std::vector<double>& levels) {
    std::vector<int> out;
    for (double level : levels) {
      int best = 0;
      for (int a : {0, 4000, 8000, 16000}) {
        if (std::abs(level - a / std::sqrt(2.0)) < std::abs(level - best / std::sqrt(2.0))) best = a;
      }
      out.push_back(best);
    }
    return out;
  }

  testing::TestGameFolder folder_;
  OfflineAudioDevice device_;
  VirtualClock clock_;
};

TEST_F(MusicStreamTest, PlaysTheListThenOneHalfOfSilenceThenStops) {
  WriteList("seq", "[2:low mid] high");
  CMusicStream stream(&device_, &clock_, CMusicStream::Threading::kManual);
  ASSERT_TRUE(stream.Start("seq", 1, false, 0));
  EXPECT_TRUE(stream.IsPlaying());
  std::vector<int> heard = Amplitudes(PlayTenths(stream, 100));
  std::vector<int> expected;
  for (int a : {4000, 8000, 4000, 8000, 16000}) expected.insert(expected.end(), 5, a);
  // The data ends inside the third second, which is filled up with silence; the fill for the
  // fourth finds nothing, so the ring stops when the cursor reaches the fourth second.
  expected.insert(expected.end(), 5, 0);
  EXPECT_EQ(heard, expected);
  EXPECT_FALSE(stream.IsPlaying());
}

TEST_F(MusicStreamTest, PlaysCountsPassesOverTheList) {
  const struct {
    int plays;
    int soundingTenths;
  } cases[] = {{1, 5}, {3, 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plays);
    CMusicStream stream(&device_, &clock_, CMusicStream::Threading::kManual);
    ASSERT_TRUE(stream.Start("mid", c.plays, false, 0));
    std::vector<int> heard = Amplitudes(PlayTenths(stream, 100));
    EXPECT_EQ(std::count(heard.begin(), heard.end(), 8000), c.soundingTenths);
    EXPECT_EQ(std::count(heard.begin(), heard.begin() + c.soundingTenths, 8000), c.soundingTenths);
    EXPECT_FALSE(stream.GetRing()->IsPlaying());
  }
  CMusicStream endless(&device_, &clock_, CMusicStream::Threading::kManual);
  ASSERT_TRUE(endless.Start("mid", 0, false, 0));
  std::vector<int> heard = Amplitudes(PlayTenths(endless, 80));
  EXPECT_EQ(heard, std::vector<int>(80, 8000));
}

TEST_F(MusicStreamTest, MissingEntriesAreSkippedAndAListOfNothingEnds) {
  WriteList("gaps", "nothere low");
  CMusicStream stream(&device_, &clock_, CMusicStream::Threading::kManual);
  ASSERT_TRUE(stream.Start("gaps", 1, false, 0));
  std::vector<int> heard = Amplitudes(PlayTenths(stream, 50));
  ASSERT_GE(heard.size(), 5u);
  EXPECT_EQ(std::vector<int>(heard.begin(), heard.begin() + 5), std::vector<int>(5, 4000));

  // Played without end, a list none of whose files opens stops instead of searching for ever.
  WriteList("nothing", "[0:x y]");
  ASSERT_TRUE(stream.Start("nothing", 0, false, 0));
  heard = Amplitudes(PlayTenths(stream, 50));
  EXPECT_EQ(heard, std::vector<int>(1, 0));
  EXPECT_FALSE(stream.IsPlaying());
}

TEST_F(MusicStreamTest, StartOfAMissingListFails) {
  CMusicStream stream(&device_, &clock_, CMusicStream::Threading::kManual);
  EXPECT_FALSE(stream.Start("absent", 1, false, 0));
  EXPECT_FALSE(stream.IsPlaying());
}

TEST_F(MusicStreamTest, FadeInThenFadeOutFromTheLevelReached) {
  CMusicStream stream(&device_, &clock_, CMusicStream::Threading::kManual);
  ASSERT_TRUE(stream.Start("mid", 0, true, 20));
  AudioBuffer* ring = stream.GetRing();
  EXPECT_EQ(ring->GetVolume(), -10000);
  clock_.Advance(550);  // five ticks, 50 ms carried
  stream.RunTimeoutTick();
  EXPECT_EQ(ring->GetVolume(), 100 * 100 * 5 / 20 - 10000);
  // 5 tenths into a fade-in of 20, a fade-out of 30 starts 15 × 30 / 20 = 22 tenths in.
  ASSERT_TRUE(stream.Stop(true, 30));
  clock_.Advance(50);  // with the 50 ms carried: one tick
  stream.RunTimeoutTick();
  EXPECT_EQ(ring->GetVolume(), 100 * 100 * (30 - 23) / 30 - 10000);
  clock_.Advance(600);
  stream.RunTimeoutTick();
  EXPECT_TRUE(stream.IsPlaying());
  clock_.Advance(100);
  stream.RunTimeoutTick();
  EXPECT_FALSE(stream.IsPlaying());
  EXPECT_FALSE(ring->IsPlaying());
}

TEST_F(MusicStreamTest, VolumeCommandsAndNextVolume) {
  CMusicStream stream(&device_, &clock_, CMusicStream::Threading::kManual);
  stream.SetNextVolume(70);
  ASSERT_TRUE(stream.Start("mid", 0, false, 0));
  EXPECT_EQ(stream.GetRing()->GetVolume(), -3000);
  ASSERT_TRUE(stream.SetVolume(50));
  EXPECT_EQ(stream.GetRing()->GetVolume(), -5000);
  // A fade-in of length 0 plays at the full set volume at once.
  ASSERT_TRUE(stream.Start("mid", 0, true, 0));
  EXPECT_EQ(stream.GetRing()->GetVolume(), -5000);
}

TEST_F(MusicStreamTest, PauseAndResume) {
  CMusicStream stream(&device_, &clock_, CMusicStream::Threading::kManual);
  ASSERT_TRUE(stream.Start("high", 0, false, 0));
  PlayTenths(stream, 3);
  size_t position = stream.GetRing()->GetPlayPosition();
  ASSERT_TRUE(stream.Pause());
  EXPECT_FALSE(stream.IsPlaying());
  device_.Render(kChunk);
  EXPECT_EQ(stream.GetRing()->GetPlayPosition(), position);
  ASSERT_TRUE(stream.Resume());
  EXPECT_TRUE(stream.IsPlaying());
  EXPECT_EQ(Amplitudes(PlayTenths(stream, 3)), std::vector<int>(3, 16000));
}

TEST_F(MusicStreamTest, SpectrumShowsTheSamplesBeingHeard) {
  CMusicStream stream(&device_, &clock_, CMusicStream::Threading::kManual);
  std::vector<float> out(1024, 1.0f);
  ASSERT_TRUE(stream.Start("high", 0, false, 0));
  EXPECT_FALSE(stream.GetSpectrum(out.data(), 1024, 0));  // the copy is off
  EXPECT_EQ(out, std::vector<float>(1024, 0.0f));

  stream.SetSpectrumEnabled(true);
  ASSERT_TRUE(stream.Start("high", 0, false, 0));
  PlayTenths(stream, 2);
  ASSERT_TRUE(stream.GetSpectrum(out.data(), 2000, 1));
  double peak = 0;
  for (float v : out) peak = std::max(peak, static_cast<double>(std::abs(v)));
  EXPECT_NEAR(peak, 16000 / 32768.0, 0.05);
  EXPECT_FALSE(stream.GetSpectrum(out.data(), 16, 2));
  ASSERT_TRUE(stream.Pause());
  EXPECT_FALSE(stream.GetSpectrum(out.data(), 16, 0));
  EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 16), std::vector<float>(16, 0.0f));
}

TEST_F(MusicStreamTest, WorkerThreadStreamsWhileTheTestMixes) {
  SystemClock clock;
  CMusicStream stream(&device_, &clock);
  ASSERT_TRUE(stream.Start("low", 2, false, 0));
  std::vector<double> levels;
  for (int i = 0; i < 60 && stream.IsPlaying(); ++i) {
    levels.push_back(ChannelRms(device_.Render(kChunk), 0));
    stream.IsPlaying();  // answered after the worker has taken any notification before it
  }
  std::vector<int> heard = Amplitudes(levels);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), 4000), 10);
  EXPECT_FALSE(stream.IsPlaying());
}

TEST_F(MusicStreamTest, PlayerCrossFadesBetweenItsTwoStreams) {
  CMusicPlayer player(&device_, &clock_, CMusicStream::Threading::kManual);
  player.SetDefaultFades(0, 5);
  ASSERT_TRUE(player.PlayMusic("low", 0, 100, -1, -1));
  EXPECT_EQ(player.GetCurrent(), 1);
  CMusicStream* first = player.GetStream(1);
  ASSERT_TRUE(player.PlayMusic("high", 0, 60, 10, 0));  // fade-out 0: the old music stops at once
  EXPECT_EQ(player.GetCurrent(), 0);
  EXPECT_FALSE(first->GetRing()->IsPlaying());
  CMusicStream* second = player.GetStream(0);
  EXPECT_EQ(second->GetRing()->GetVolume(), -10000);  // fading in
  EXPECT_TRUE(player.IsMusicPlaying());
  ASSERT_TRUE(player.PlayMusic("mid", 0, 100, 0, -1));  // default fade-out of 5 tenths
  EXPECT_TRUE(second->IsPlaying());
  clock_.Advance(500);
  second->RunTimeoutTick();
  EXPECT_FALSE(second->IsPlaying());
  EXPECT_TRUE(player.IsMusicPlaying());
  player.StopMusic(0);
  EXPECT_FALSE(player.IsMusicPlaying());
  EXPECT_FALSE(player.PlayMusic("absent", 1, 100, 0, 0));
}

TEST(MusicPlayerSilentTest, WithoutADeviceNothingPlays) {
  std::unique_ptr<AudioDevice> null = CreateNullAudioDevice("test");
  VirtualClock clock;
  CMusicPlayer player(null.get(), &clock);
  EXPECT_EQ(player.GetStream(0), nullptr);
  EXPECT_FALSE(player.PlayMusic("x", 1, 100, 0, 0));
  EXPECT_FALSE(player.IsMusicPlaying());
  float out[4] = {1, 1, 1, 1};
  EXPECT_FALSE(player.GetSpectrum(out, 4, 0));
  EXPECT_EQ(out[3], 0.0f);
  player.StopMusic(-1);
}

}  // namespace
}  // namespace qvx
