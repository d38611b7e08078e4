// The qvxpack sound commands, checked through the engine's own readers: music files decoded by the
// music stream's decoder, voice packs found by the voice table lookup and loaded into wave buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/test_game_folder.h"
#include "sound/music_file.h"
#include "sound/ogg_stream_decoder.h"
#include "sound/ogg_vorbis_encoder.h"
#include "sound/vaw_format.h"
#include "sound/voice_table.h"
#include "sound/wav_file.h"
#include "sound/wave_buffer.h"
#include "sound_test_support.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;
using testing::ChannelRms;
using testing::MakeTone;
using testing::ToBytes;
using testing::WriteFileBytes;

int RunQvxpack(const std::vector<std::string>& args) {
  std::string command = std::string("'") + QVX_BINARY_DIR + "/qvxpack'";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " 2>/dev/null";
  int status = std::system(command.c_str());
  if (status == -1) return -1;
  return (status >> 8) & 0xFF;
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> MakeWav(const std::vector<int16_t>& samples, int channels, int rate) {
  return WriteWavFile(MakePcmFormat(channels, rate, 16), ToBytes(samples));
}

// The music file as the music stream reads it: opened, moved past the header, decoded piece by piece.
struct DecodedMusic {
  bool opened = false;
  int channels = 0;
  int rate = 0;
  std::vector<int16_t> samples;
};

DecodedMusic DecodeAsThePlayerDoes(const fs::path& path) {
  DecodedMusic out;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return out;
  COggStreamDecoder decoder;
  if (std::fseek(file, static_cast<long>(wgq::kHeaderBytes), SEEK_SET) == 0 && decoder.Open(file)) {
    out.opened = true;
    out.channels = decoder.GetChannels();
    out.rate = decoder.GetSampleRate();
    for (size_t n; (n = decoder.Read()) > 0;) {
      const int16_t* piece = reinterpret_cast<const int16_t*>(decoder.GetOutput());
      out.samples.insert(out.samples.end(), piece, piece + n / 2);
    }
    decoder.Close();
  }
  std::fclose(file);
  return out;
}

class SoundToolsTest : public ::testing::Test {
 protected:
  fs::path Game(const std::string& relative) const { return folder_.game() / relative; }
  testing::TestGameFolder folder_;
};

// One second of a 441 Hz tone at amplitude 8000 in several input formats: each becomes a music file
// the player decodes as one second of 44.1 kHz stereo at the same level, and unwgq gives it back.
TEST_F(SoundToolsTest, MusicFileFromAnyInputPlaysAsStereoAtTheRingRate) {
  struct Case {
    const char* file;
    int channels;
    int rate;
    bool ogg;
  } cases[] = {
      {"mono22.wav", 1, 22050, false},
      {"stereo44.wav", 2, 44100, false},
      {"stereo48.wav", 2, 48000, false},
      {"mono32.ogg", 1, 32000, true},
  };
  fs::create_directories(Game("wgq"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<int16_t> tone = MakeTone(static_cast<size_t>(c.rate), c.channels, c.rate, 441, 8000);
    std::vector<uint8_t> input =
        c.ogg ? EncodeOggVorbis(tone, c.channels, c.rate, 0.4f) : MakeWav(tone, c.channels, c.rate);
    WriteFileBytes(Game(c.file), input);
    ASSERT_EQ(RunQvxpack({"wgq", Game(c.file).string(), Game("wgq/tone.wgq").string()}), 0);

    DecodedMusic music = DecodeAsThePlayerDoes(Game("wgq/tone.wgq"));
    ASSERT_TRUE(music.opened);
    EXPECT_EQ(music.channels, 2);
    EXPECT_EQ(music.rate, 44100);
    const double frames = static_cast<double>(music.samples.size()) / 2;
    EXPECT_NEAR(frames, 44100, 100);
    // Away from the edges the level is the tone's (RMS of a sine = amplitude / √2) on both sides.
    for (int channel = 0; channel < 2; ++channel) {
      EXPECT_NEAR(ChannelRms(music.samples, channel, 4410, 35280), 8000 / std::sqrt(2.0), 400);
    }

    ASSERT_EQ(RunQvxpack({"unwgq", Game("wgq/tone.wgq").string(), Game("back.wav").string()}), 0);
    std::vector<uint8_t> back = ReadBytes(Game("back.wav"));
    WavFile wav;
    std::string error;
    ASSERT_TRUE(ReadWavFile(back, &wav, &error)) << error;
    EXPECT_EQ(wav.format.channels, 2);
    EXPECT_EQ(wav.format.samplesPerSec, 44100u);
    EXPECT_EQ(wav.samples.size(), music.samples.size() * 2);
  }
}

TEST(MusicConversion, MonoIsDoubledAndSlowRatesAreBoundedByTheLongestMusic) {
  const std::vector<int16_t> mono = {100, -200, 300};
  EXPECT_EQ(ConvertToMusicFormat(mono, 1, 44100), (std::vector<int16_t>{100, 100, -200, -200, 300, 300}));
  // Half the rate: every other output frame lies halfway between two input frames.
  EXPECT_EQ(ConvertToMusicFormat(mono, 1, 22050),
            (std::vector<int16_t>{100, 100, -50, -50, -200, -200, 50, 50, 300, 300, 300, 300}));
  // 2,000 frames at 1 Hz would be 88 million frames of music: refused, not allocated.
  EXPECT_TRUE(ConvertToMusicFormat(std::vector<int16_t>(2000, 1), 1, 1).empty());
  EXPECT_TRUE(ConvertToMusicFormat(mono, 3, 44100).empty());
}

TEST_F(SoundToolsTest, FittingOggIsStoredAsItIs) {
  std::vector<uint8_t> ogg = EncodeOggVorbis(MakeTone(22050, 2, 44100, 441, 8000), 2, 44100, 0.3f);
  WriteFileBytes(Game("fit.ogg"), ogg);
  ASSERT_EQ(RunQvxpack({"wgq", Game("fit.ogg").string(), Game("fit.wgq").string()}), 0);
  std::vector<uint8_t> music = ReadBytes(Game("fit.wgq"));
  ASSERT_EQ(music.size(), wgq::kHeaderBytes + ogg.size());
  EXPECT_EQ(std::vector<uint8_t>(music.begin() + wgq::kHeaderBytes, music.end()), ogg);
}

TEST_F(SoundToolsTest, MusicCommandsRefuseWhatIsNotSound) {
  WriteFileBytes(Game("junk.wav"), std::vector<uint8_t>(200, 'x'));
  EXPECT_EQ(RunQvxpack({"wgq", Game("junk.wav").string(), Game("junk.wgq").string()}), 1);
  EXPECT_FALSE(fs::exists(Game("junk.wgq")));
  EXPECT_EQ(RunQvxpack({"unwgq", Game("junk.wav").string(), Game("junk2.wav").string()}), 1);
  EXPECT_EQ(RunQvxpack({"wgq", "--quality", "2", Game("junk.wav").string(), Game("junk.wgq").string()}), 2);
}

// Two voices of code "zq", one WAV and one Ogg, named in mixed case: the engine finds both by any
// case and loads them; unvoice gives the PCM voice back sample for sample.
TEST_F(SoundToolsTest, VoicePackIsFoundAndLoadedByTheEngine) {
  std::vector<int16_t> first = MakeTone(11025, 1, 22050, 441, 6000);
  std::vector<int16_t> second = MakeTone(22050, 2, 44100, 220, 5000);
  fs::create_directories(Game("voices"));
  WriteFileBytes(Game("voices/ZQ0001.wav"), MakeWav(first, 1, 22050));
  WriteFileBytes(Game("voices/zq0002.ogg"), EncodeOggVorbis(second, 2, 44100, 0.4f));
  WriteFileBytes(Game("voices/notes.txt"), {'h', 'i'});
  fs::create_directories(Game("cdvaw"));
  ASSERT_EQ(RunQvxpack({"voicepack", Game("voices").string(), Game("cdvaw/zq").string()}), 0);

  std::vector<uint8_t> table = ReadBytes(Game("cdvaw/zq.vtb"));
  std::vector<uint8_t> pack = ReadBytes(Game("cdvaw/zq.vpk"));
  EXPECT_EQ(table.size(), 3 * vtb::kEntrySize);  // two voices and the end mark
  auto one = FindVoiceInTable(table, "zq0001");
  auto two = FindVoiceInTable(table, "ZQ0002");
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->offset, 0u);
  EXPECT_EQ(uint64_t{two->offset} + static_cast<uint64_t>(two->length), pack.size());

  CWaveBuffer wave;
  ASSERT_TRUE(wave.LoadVoice("zq0001"));
  EXPECT_EQ(wave.GetChannels(), 1);
  EXPECT_EQ(wave.GetSampleRate(), 22050);
  EXPECT_EQ(wave.GetLengthMs(), 500);
  ASSERT_EQ(wave.GetSampleBytes(), first.size() * 2);
  EXPECT_EQ(std::memcmp(wave.GetSamples(), first.data(), first.size() * 2), 0);
  ASSERT_TRUE(wave.LoadVoice("Zq0002"));
  EXPECT_EQ(wave.GetChannels(), 2);
  EXPECT_EQ(wave.GetSampleRate(), 44100);
  EXPECT_NEAR(wave.GetLengthMs(), 500, 5);

  ASSERT_EQ(RunQvxpack({"unvoice", Game("cdvaw/zq.vtb").string(), "ZQ0001", Game("one.wav").string()}), 0);
  std::vector<uint8_t> back = ReadBytes(Game("one.wav"));
  WavFile wav;
  std::string error;
  ASSERT_TRUE(ReadWavFile(back, &wav, &error)) << error;
  EXPECT_EQ(std::vector<uint8_t>(wav.samples.begin(), wav.samples.end()), ToBytes(first));
  EXPECT_EQ(RunQvxpack({"unvoice", Game("cdvaw/zq").string(), "zq0003", Game("none.wav").string()}), 1);
}

// Packs the engine could not use are refused, and nothing is written.
TEST_F(SoundToolsTest, VoicePackRefusesNamesTheLookupCannotServe) {
  struct Case {
    const char* why;
    std::vector<std::string> files;
    const char* base;
  } cases[] = {
      {"two codes", {"zq01.wav", "zr01.wav"}, "zq"},
      {"name longer than 8", {"zq0000001.wav"}, "zq"},
      {"names equal but for case", {"zq01.wav", "ZQ01.ogg"}, "zq"},
      {"name not in ASCII (table names are ASCII)", {"zq01.wav", "zqアイ.wav"}, "zq"},
      {"pair not named by the code", {"zq01.wav"}, "voices"},
  };
  std::vector<uint8_t> wav = MakeWav(MakeTone(100, 1, 22050, 441, 1000), 1, 22050);
  std::vector<uint8_t> ogg = EncodeOggVorbis(MakeTone(2205, 1, 22050, 441, 1000), 1, 22050, 0.4f);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    fs::path dir = Game("in" + std::to_string(n++));
    fs::create_directories(dir);
    for (const std::string& f : c.files) WriteFileBytes(dir / f, f.ends_with(".ogg") ? ogg : wav);
    fs::path out = dir / "out";
    fs::create_directories(out);
    EXPECT_EQ(RunQvxpack({"voicepack", dir.string(), (out / c.base).string()}), 1);
    EXPECT_TRUE(fs::is_empty(out));
  }
}

}  // namespace
}  // namespace qvx
