// Music files (".wgq"): a 64-byte header the player skips without reading (written as zeros), then
// an Ogg Vorbis stream. The music ring plays 44.1 kHz stereo 16-bit and writes the decoder's output
// as it comes, so a music file must decode to exactly that.
//
//   offset  size  content
//   0       64    header (zeros)
//   64      rest  Ogg Vorbis stream, 44,100 Hz, 2 channels
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qvx {

namespace wgq {
constexpr size_t kHeaderBytes = 64;
constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
// The longest music the converter makes: 256 MiB of PCM, about 25 minutes.
constexpr uint64_t kMaxConvertedFrames = uint64_t{64} << 20;
}  // namespace wgq

// Header + stream.
std::vector<uint8_t> WriteMusicFile(std::span<const uint8_t> oggStream);
// The Ogg Vorbis stream of a music file; empty when the file ends inside its header.
std::span<const uint8_t> GetMusicStream(std::span<const uint8_t> musicFile);

// Interleaved 16-bit samples of 1 or 2 channels at any rate, turned into what the music player
// plays: stereo at 44.1 kHz (mono is doubled; other rates are resampled by linear interpolation).
// Empty when the channel count or rate is not usable, or the result would pass kMaxConvertedFrames.
std::vector<int16_t> ConvertToMusicFormat(std::span<const int16_t> samples, int channels, int sampleRate);

}  // namespace qvx
