// Plain RIFF WAVE files (.wav), for the tools: reading walks the chunks (every size checked against
// the bytes present) to the format and data chunks; writing gives the canonical
// layout (an 18-byte format record without extra bytes) that every player reads.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sound/vaw_format.h"

namespace qvx {

struct WavFile {
  WaveFormatRecord format;
  std::span<const uint8_t> samples;  // inside the bytes given to ReadWavFile
};

// False with a reason when the bytes are not a PCM WAVE file with 1 or 2 channels of 8 or 16 bits.
// A data chunk that claims more than is present is cut to what is present.
bool ReadWavFile(std::span<const uint8_t> bytes, WavFile* wav, std::string* error);

std::vector<uint8_t> WriteWavFile(const WaveFormatRecord& format, std::span<const uint8_t> samples);

}  // namespace qvx
