// CWaveBuffer: PCM and Ogg Vorbis containers to a playable image, the mended damage cases (data
// cut short, sizes that would allocate without bound, streams longer than the work buffer, the
// unsupported kind), pack entries, and the state all wave buffers share.
#include "sound/wave_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "shell/test_game_folder.h"
#include "sound/ogg_vorbis_encoder.h"
#include "sound/wav_file.h"
#include "sound_test_support.h"

namespace qvx {
namespace {

using testing::MakeOggVaw;
using testing::MakePcmVaw;
using testing::MakeTone;
using testing::ToBytes;
using testing::WriteFileBytes;

// Copies the image's samples out as 16-bit values. The empty check skips memcpy when the image has
// no bytes, where GetSamples can be null.
std::vector<int16_t> SamplesOf(const CWaveBuffer& wave) {
  std::vector<int16_t> out(wave.GetSampleBytes() / 2);
  if (!out.empty()) std::memcpy(out.data(), wave.GetSamples(), out.size() * 2);
  return out;
}

// Root mean square of count values starting at first. count must be nonzero and the range must lie
// inside v; a sine of amplitude A gives about A / sqrt(2).
double Rms(const std::vector<int16_t>& v, size_t first, size_t count) {
  double sum = 0;
  for (size_t i = first; i < first + count; ++i) sum += double(v[i]) * v[i];
  return std::sqrt(sum / static_cast<double>(count));
}

// MakeTone's first argument is frames: 4410 stereo frames are 8820 samples, or 17640 bytes, and
// last 100 ms at 44100 Hz.
TEST(WaveBufferTest, PcmContainerGivesItsSamples) {
  std::vector<int16_t> tone = MakeTone(4410, 2, 44100, 441, 12000);
  CWaveBuffer wave;
  ASSERT_TRUE(wave.LoadFromMemory(MakePcmVaw(tone, 2, 44100)));
  EXPECT_EQ(wave.GetChannels(), 2);
  EXPECT_EQ(wave.GetSampleRate(), 44100);
  EXPECT_EQ(wave.GetBitsPerSample(), 16);
  EXPECT_EQ(wave.GetSampleBytes(), tone.size() * 2);
  EXPECT_EQ(SamplesOf(wave), tone);
  EXPECT_EQ(wave.GetLengthMs(), 100);
  // Loading from memory sets no name.
  EXPECT_TRUE(wave.GetName().empty());
}

TEST(WaveBufferTest, OggContainerDecodesToTheTone) {
  std::vector<int16_t> tone = MakeTone(22050, 1, 22050, 441, 10000);
  CWaveBuffer wave;
  ASSERT_TRUE(wave.LoadFromMemory(MakeOggVaw(tone, 1, 22050)));
  EXPECT_EQ(wave.GetChannels(), 1);
  EXPECT_EQ(wave.GetSampleRate(), 22050);
  EXPECT_EQ(wave.GetSampleBytes(), tone.size() * 2);
  std::vector<int16_t> decoded = SamplesOf(wave);
  ASSERT_EQ(decoded.size(), tone.size());
  // Lossy: the level and the pitch survive, the samples stay close.
  EXPECT_NEAR(Rms(decoded, 2000, 20000), 10000 / std::sqrt(2.0), 300);
  // Mean absolute difference over frames 2000 to 21999, away from both ends of the 22050-frame
  // tone, must stay under 300 against an amplitude of 10000.
  double error = 0;
  for (size_t i = 2000; i < 22000; ++i) error += std::abs(decoded[i] - tone[i]);
  EXPECT_LT(error / 20000, 300);
  // 22050 frames at 22050 Hz is 1000 ms.
  EXPECT_EQ(wave.GetLengthMs(), 1000);
}

// Odd indices are the right channel. Zeroing them shows whether decoding keeps left and right
// apart and in order.
TEST(WaveBufferTest, OggStereoKeepsItsChannelsInterleaved) {
  std::vector<int16_t> tone = MakeTone(11025, 2, 22050, 441, 9000);
  for (size_t i = 1; i < tone.size(); i += 2) tone[i] = 0;  // right channel silent
  CWaveBuffer wave;
  ASSERT_TRUE(wave.LoadFromMemory(MakeOggVaw(tone, 2, 22050)));
  std::vector<int16_t> decoded = SamplesOf(wave);
  ASSERT_EQ(decoded.size(), tone.size());
  double left = 0, right = 0;
  for (size_t i = 2000; i < 10000; ++i) {
    left += std::abs(decoded[2 * i]);
    right += std::abs(decoded[2 * i + 1]);
  }
  // Left energy must exceed right by more than a hundred times across frames 2000 to 9999.
  EXPECT_GT(left, 100 * right);
}

TEST(WaveBufferTest, PcmDataCutShortPlaysOnlyWhatIsPresent) {
  std::vector<int16_t> tone = MakeTone(1000, 1, 22050, 441, 12000);
  std::vector<uint8_t> entry = MakePcmVaw(tone, 1, 22050);
  entry.resize(entry.size() - 600);  // the header still claims 2000 bytes
  CWaveBuffer wave;
  ASSERT_TRUE(wave.LoadFromMemory(entry));
  // 1000 samples declare 2000 bytes; cutting 600 leaves 1400 bytes, the first 700 samples.
  EXPECT_EQ(wave.GetSampleBytes(), 1400u);
  EXPECT_EQ(SamplesOf(wave), std::vector<int16_t>(tone.begin(), tone.begin() + 700));
}

// The fourth argument declares 6000 data bytes while the stream decodes 8000 samples, or 16000
// bytes, so decoding stops at 6000.
TEST(WaveBufferTest, OggLongerThanDeclaredIsCutAtTheDeclaredSize) {
  std::vector<int16_t> tone = MakeTone(8000, 1, 22050, 441, 10000);
  CWaveBuffer wave;
  ASSERT_TRUE(wave.LoadFromMemory(MakeOggVaw(tone, 1, 22050, 6000)));
  EXPECT_EQ(wave.GetSampleBytes(), 6000u);
}

TEST(WaveBufferTest, OggShorterThanDeclaredKeepsOnlyWhatItDecodes) {
  std::vector<int16_t> tone = MakeTone(8000, 1, 22050, 441, 10000);
  CWaveBuffer wave;
  // A huge declared size costs no memory: the image grows with what decodes.
  ASSERT_TRUE(wave.LoadFromMemory(MakeOggVaw(tone, 1, 22050, vaw::kMaxDataBytes)));
  // 8000 samples decode to 16000 bytes.
  EXPECT_EQ(wave.GetSampleBytes(), 16000u);
  EXPECT_LT(wave.GetCapacity(), size_t{1} << 20);
}

TEST(WaveBufferTest, DamagedOrForeignOggIsRefused) {
  std::vector<int16_t> tone = MakeTone(8000, 1, 22050, 441, 10000);
  std::vector<uint8_t> good = MakeOggVaw(tone, 1, 22050);
  // Ogg data begins after a 64-byte block, 20 bytes, an 18-byte format and 8 more bytes, 110 in
  // all. Cutting the entry there leaves a container with no stream.
  const size_t payload = 64 + 20 + 18 + 8;

  struct Case {
    const char* name;
    std::vector<uint8_t> entry;
  };
  std::vector<Case> cases;
  {
    auto v = good;
    v.resize(payload);
    cases.push_back({"no stream", v});
    v = good;
    // Overwrites every byte of the stream with a pattern, so no Ogg page survives.
    for (size_t i = payload; i < v.size(); ++i) v[i] = static_cast<uint8_t>(i * 131 + 7);
    cases.push_back({"not Ogg at all", v});
    v = good;
    v.resize(payload + 200);
    cases.push_back({"ends inside the headers", v});
    v = good;
    // XOR with 0x55 changes each of 40 bytes, starting 98 bytes into the stream.
    for (size_t i = payload + 58 + 40; i < payload + 58 + 80; ++i) v[i] ^= 0x55;
    cases.push_back({"broken comment page", v});
    v = MakeOggVaw(MakeTone(2000, 2, 22050, 441, 10000), 2, 22050);
    // Offsets 2, 12 and 14 into the format are its channel count, block alignment and bits per
    // sample, as in WAVEFORMATEX. Mono 16-bit needs an alignment of 2, while the stream itself
    // stays stereo.
    WriteU16(v.data() + 64 + 20 + 2, 1);  // the format says mono
    WriteU16(v.data() + 64 + 20 + 12, 2);
    cases.push_back({"channels differ from the format", v});
    v = good;
    WriteU16(v.data() + 64 + 20 + 14, 8);
    cases.push_back({"8-bit format over Ogg", v});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CWaveBuffer wave;
    // Each case starts from a good load named earlier, so a refusal can be checked against what
    // was there before.
    ASSERT_TRUE(wave.LoadFromMemory(MakePcmVaw(tone, 1, 22050)));
    wave.SetName("earlier");
    EXPECT_FALSE(wave.LoadFromMemory(c.entry));
    // Nothing half-decoded is left to play under the earlier name.
    EXPECT_TRUE(wave.GetName().empty() || (wave.GetName() == "earlier" && SamplesOf(wave) == tone));
  }
}

// Marking the kind byte as unsupported must refuse the entry even though its PCM data is intact.
TEST(WaveBufferTest, UnsupportedKindIsRefusedInsteadOfPlayingStaleData) {
  std::vector<int16_t> tone = MakeTone(1000, 1, 22050, 441, 12000);
  std::vector<uint8_t> entry = MakePcmVaw(tone, 1, 22050);
  entry[vaw::kKindOffset] = vaw::kKindUnsupported;
  CWaveBuffer wave;
  EXPECT_FALSE(wave.LoadFromMemory(entry));
  EXPECT_EQ(wave.GetSampleBytes(), 0u);
  EXPECT_EQ(wave.GetSamples(), nullptr);
}

// Folder, file name and extension all match ignoring case. An empty folder looks directly under
// VAW, and the name passed in, not the file's, becomes the buffer's name.
TEST(WaveBufferTest, LoadFileFindsTheSoundIgnoringCaseAndNamesIt) {
  testing::TestGameFolder folder;
  std::vector<int16_t> tone = MakeTone(500, 1, 22050, 441, 12000);
  WriteFileBytes(folder.game() / "VAW" / "se" / "Door.vaw", MakePcmVaw(tone, 1, 22050));
  WriteFileBytes(folder.game() / "VAW" / "Top.VAW", MakePcmVaw(tone, 1, 22050));
  CWaveBuffer wave;
  ASSERT_TRUE(wave.LoadFile("SE", "door"));
  EXPECT_EQ(wave.GetName(), "door");
  EXPECT_EQ(SamplesOf(wave), tone);
  ASSERT_TRUE(wave.LoadFile("", "top"));
  EXPECT_EQ(wave.GetName(), "top");
  EXPECT_FALSE(wave.LoadFile("se", "missing"));
  EXPECT_EQ(wave.GetName(), "top");
  EXPECT_FALSE(wave.LoadFile("se", "..\\..\\outside"));
}

TEST(WaveBufferTest, FileLargerThanTheWorkBufferLoadsWhole) {
  testing::TestGameFolder folder;
  // 2.4 MB, well past the first work buffer of 1,638,400 bytes.
  std::vector<int16_t> tone = MakeTone(600000, 2, 44100, 441, 12000);
  WriteFileBytes(folder.game() / "vaw" / "se" / "long.vaw", MakePcmVaw(tone, 2, 44100));
  CWaveBuffer wave;
  ASSERT_TRUE(wave.LoadFile("se", "long"));
  EXPECT_EQ(wave.GetSampleBytes(), tone.size() * 2);
  EXPECT_EQ(SamplesOf(wave), tone);
  // The shared work buffer has grown to hold the whole 2.4 MB.
  EXPECT_GE(GetWaveWorkBufferSize(), tone.size() * 2);
}

// A is Ogg, and B is PCM whose header claims 1000000 data bytes; a second copy of A follows B. The
// stream length, not B's header, bounds the read, so B yields exactly its own 700 samples.
TEST(WaveBufferTest, PackEntryStopsAtItsLength) {
  testing::TestGameFolder folder;
  std::vector<int16_t> first = MakeTone(3000, 1, 22050, 441, 10000);
  std::vector<int16_t> second = MakeTone(700, 1, 22050, 882, 9000);
  std::vector<uint8_t> entryA = MakeOggVaw(first, 1, 22050);
  std::vector<uint8_t> entryB = MakePcmVaw(second, 1, 22050);
  WriteU32(entryB.data() + 64 + 20 + 18 + 4, 1000000);  // B claims far more than it holds
  std::vector<uint8_t> pack = entryA;
  pack.insert(pack.end(), entryB.begin(), entryB.end());
  pack.insert(pack.end(), entryA.begin(), entryA.end());  // bytes after B that are not B's
  std::filesystem::path path = folder.root() / "pack.bin";
  WriteFileBytes(path, pack);

  CWaveBuffer wave;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(wave.LoadFromStream(file, static_cast<int64_t>(entryA.size())));
  EXPECT_EQ(wave.GetSampleBytes(), first.size() * 2);

  file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // Seeks to B's start, right after the first A.
  std::fseek(file, static_cast<long>(entryA.size()), SEEK_SET);
  ASSERT_TRUE(wave.LoadFromStream(file, static_cast<int64_t>(entryB.size())));
  EXPECT_EQ(SamplesOf(wave), second);
}

// A count of live wave buffers governs the shared work buffer. The first buffer sizes it to
// kInitialWorkBytes, nested buffers leave it as it is, and the last one to go frees it. The first
// ASSERT needs no wave buffer left alive by other tests.
TEST(WaveBufferTest, WorkBufferLivesFromTheFirstToTheLastWaveBuffer) {
  ASSERT_EQ(GetWaveBufferCount(), 0);
  EXPECT_EQ(GetWaveWorkBufferSize(), 0u);
  {
    CWaveBuffer a;
    EXPECT_EQ(GetWaveWorkBufferSize(), CWaveBuffer::kInitialWorkBytes);
    {
      CWaveBuffer b;
      EXPECT_EQ(GetWaveBufferCount(), 2);
    }
    EXPECT_EQ(GetWaveBufferCount(), 1);
    EXPECT_EQ(GetWaveWorkBufferSize(), CWaveBuffer::kInitialWorkBytes);
  }
  EXPECT_EQ(GetWaveBufferCount(), 0);
  EXPECT_EQ(GetWaveWorkBufferSize(), 0u);
}

// A smaller request, and a load needing only 20 bytes, both keep the 1000-byte image.
TEST(WaveBufferTest, ImageGrowsAndNeverShrinks) {
  CWaveBuffer wave;
  EXPECT_TRUE(wave.CreateBuffer(1000));
  EXPECT_EQ(wave.GetCapacity(), 1000u);
  EXPECT_TRUE(wave.CreateBuffer(10));
  EXPECT_EQ(wave.GetCapacity(), 1000u);
  ASSERT_TRUE(wave.LoadFromMemory(MakePcmVaw(MakeTone(10, 1, 22050, 441, 100), 1, 22050)));
  EXPECT_EQ(wave.GetCapacity(), 1000u);
}

// The image, read back through ReadWavFile, gives the same format and the tone's bytes.
TEST(WaveBufferTest, ImageIsAWavFile) {
  std::vector<int16_t> tone = MakeTone(300, 2, 32000, 441, 12000);
  CWaveBuffer wave;
  ASSERT_TRUE(wave.LoadFromMemory(MakePcmVaw(tone, 2, 32000)));
  std::vector<uint8_t> file = wave.GetWavFile();
  WavFile wav;
  std::string error;
  ASSERT_TRUE(ReadWavFile(file, &wav, &error)) << error;
  EXPECT_EQ(wav.format, MakePcmFormat(2, 32000, 16));
  EXPECT_EQ(std::vector<uint8_t>(wav.samples.begin(), wav.samples.end()), ToBytes(tone));
}

}  // namespace
}  // namespace qvx
