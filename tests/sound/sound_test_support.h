// Sounds made for the tests: sine tones as PCM, wrapped in .vaw containers (PCM or Ogg Vorbis), and
// level measurements of the offline mixer's output.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "sound/vaw_format.h"

namespace qvx::testing {

// Interleaved 16-bit samples of a sine (the same on every channel).
std::vector<int16_t> MakeTone(size_t frames, int channels, int rate, double hz, double amplitude);
std::vector<uint8_t> ToBytes(const std::vector<int16_t>& samples);

// Containers: PCM (D = the bytes) or Ogg Vorbis (D = the decoded size unless given).
std::vector<uint8_t> MakePcmVaw(const std::vector<int16_t>& samples, int channels, int rate);
std::vector<uint8_t> MakeOggVaw(const std::vector<int16_t>& samples, int channels, int rate,
                                int64_t declaredBytes = -1);

double ChannelRms(const std::vector<int16_t>& stereo, int channel, size_t first = 0, size_t count = SIZE_MAX);

void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

}  // namespace qvx::testing
