/*
 * Builds the sounds the tests feed to the engine and measures what comes back. MakeTone computes
 * an interleaved 16-bit sine, and ToBytes turns samples into bytes for a PCM payload. MakePcmVaw
 * wraps those bytes, and MakeOggVaw wraps an Ogg Vorbis encoding of the samples, each through
 * WriteVaw with a 16-bit PCM format record. ChannelRms gives the level of one side of an
 * interleaved stereo buffer, and WriteFileBytes puts a buffer on disk.
 */
#include "sound_test_support.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "sound/ogg_vorbis_encoder.h"

namespace qvx::testing {

std::vector<int16_t> MakeTone(size_t frames, int channels, int rate, double hz, double amplitude) {
  std::vector<int16_t> samples;
  samples.reserve(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i) {
    // Frame i holds amplitude·sin(2π·hz·i/rate), rounded to the nearest integer and copied to
    // every channel; with hz 441 and rate 44100, frame 25 is a quarter period in, so it holds the
    // full amplitude.
    auto v = static_cast<int16_t>(std::lrint(amplitude * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate)));
    for (int c = 0; c < channels; ++c) samples.push_back(v);
  }
  return samples;
}

std::vector<uint8_t> ToBytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) WriteU16(bytes.data() + 2 * i, static_cast<uint16_t>(samples[i]));
  return bytes;
}

std::vector<uint8_t> MakePcmVaw(const std::vector<int16_t>& samples, int channels, int rate) {
  std::vector<uint8_t> pcm = ToBytes(samples);
  return WriteVaw(vaw::kKindPcm, MakePcmFormat(channels, rate, 16), static_cast<uint32_t>(pcm.size()), pcm);
}

std::vector<uint8_t> MakeOggVaw(const std::vector<int16_t>& samples, int channels, int rate, int64_t declaredBytes) {
  std::vector<uint8_t> ogg = EncodeOggVorbis(samples, channels, rate, 0.4f);
  // A negative declaredBytes means the decoded PCM size at two bytes per sample; for example, 4000
  // mono samples declare 8000.
  uint32_t declared =
      declaredBytes >= 0 ? static_cast<uint32_t>(declaredBytes) : static_cast<uint32_t>(samples.size() * 2);
  return WriteVaw(vaw::kKindOgg, MakePcmFormat(channels, rate, 16), declared, ogg);
}

double ChannelRms(const std::vector<int16_t>& stereo, int channel, size_t first, size_t count) {
  size_t frames = stereo.size() / 2;
  // A start past the end gives 0 instead of reading out of range, and count is then cut to the
  // frames left, so the default SIZE_MAX means "to the end".
  if (first >= frames) return 0;
  count = std::min(count, frames - first);
  double sum = 0;
  for (size_t i = first; i < first + count; ++i) {
    double v = stereo[2 * i + static_cast<size_t>(channel)];
    sum += v * v;
  }
  return count == 0 ? 0 : std::sqrt(sum / static_cast<double>(count));
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  // The parent folders are made first so that the stream can open, and trunc replaces any older
  // file of that name.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace qvx::testing
