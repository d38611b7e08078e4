/*
 * Builds and reads ".wgq" music files and converts raw PCM into the only format the music stream
 * plays. The static checks tie the file constants to the stream's own, so a change on either side
 * fails to compile.
 */
#include "sound/music_file.h"

#include <algorithm>
#include <cmath>

#include "sound/music_stream.h"

namespace qvx {

static_assert(wgq::kHeaderBytes == CMusicStream::kFileHeaderBytes, "the player skips the music file's header");
static_assert(wgq::kSampleRate == CMusicStream::kRate, "the ring's rate is the music file's rate");

std::vector<uint8_t> WriteMusicFile(std::span<const uint8_t> oggStream) {
  // Sized once, then copied: GCC 12 at -O2 misreads an insert into the 64-byte header vector as an
  // overrun.
  std::vector<uint8_t> file(wgq::kHeaderBytes + oggStream.size(), 0);
  // The header bytes stay zero from the vector's initializer.
  std::copy(oggStream.begin(), oggStream.end(), file.begin() + wgq::kHeaderBytes);
  return file;
}

std::span<const uint8_t> GetMusicStream(std::span<const uint8_t> musicFile) {
  // A file of exactly 64 bytes also gives an empty stream.
  if (musicFile.size() <= wgq::kHeaderBytes) return {};
  return musicFile.subspan(wgq::kHeaderBytes);
}

std::vector<int16_t> ConvertToMusicFormat(std::span<const int16_t> samples, int channels, int sampleRate) {
  std::vector<int16_t> out;
  if (channels < 1 || channels > 2 || sampleRate < 1) return out;
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  auto sample = [&](size_t frame, int channel) -> int16_t {
    // The channel index is capped at channels - 1, so for mono both output channels read the one
    // input sample.
    return samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(std::min(channel, channels - 1))];
  };
  // The size limit is checked before any output is reserved, using the same floor division as
  // outFrames below.
  if (static_cast<uint64_t>(frames) * wgq::kSampleRate / static_cast<uint64_t>(sampleRate) > wgq::kMaxConvertedFrames) {
    return out;
  }
  // At 44.1 kHz, samples are copied frame by frame, only widening mono to stereo.
  if (sampleRate == wgq::kSampleRate) {
    out.reserve(frames * 2);
    for (size_t f = 0; f < frames; ++f) {
      out.push_back(sample(f, 0));
      out.push_back(sample(f, 1));
    }
    return out;
  }
  // Returning here keeps frames - 1 below from wrapping around.
  if (frames == 0) return out;
  // Output frame i sits at input position i × rate / 44100.
  const uint64_t outFrames = static_cast<uint64_t>(frames) * wgq::kSampleRate / static_cast<uint64_t>(sampleRate);
  out.reserve(static_cast<size_t>(outFrames) * 2);
  for (uint64_t i = 0; i < outFrames; ++i) {
    const uint64_t scaled = i * static_cast<uint64_t>(sampleRate);
    // Example at 22,050 Hz: output frame 3 gives scaled 66,150, so f = 1 and t = 0.5, an even mix
    // of input frames 1 and 2; 1,000 input frames make 2,000 output frames.
    const size_t f = static_cast<size_t>(scaled / wgq::kSampleRate);
    const double t = static_cast<double>(scaled % wgq::kSampleRate) / wgq::kSampleRate;
    // The neighbour is held to the last frame, so the final output frames never read past the
    // input.
    const size_t g = std::min(f + 1, frames - 1);
    for (int c = 0; c < 2; ++c) {
      double v = sample(f, c) * (1.0 - t) + sample(g, c) * t;
      // The value is rounded to nearest and held to the 16-bit range.
      out.push_back(static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L)));
    }
  }
  return out;
}

}  // namespace qvx
