// Ogg Vorbis encoding through libvorbisenc, for the tools and for tests that need compressed sounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qvx {

// Encodes interleaved signed 16-bit PCM (1 or 2 channels) at variable bit rate; quality −0.1..1.0.
// Empty on failure.
std::vector<uint8_t> EncodeOggVorbis(std::span<const int16_t> samples, int channels, int sampleRate, float quality,
                                     int serialNumber = 1);

}  // namespace qvx
