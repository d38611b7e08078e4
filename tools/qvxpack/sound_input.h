// Sound inputs of the qvxpack sound commands: WAV or Ogg Vorbis files read into 16-bit samples,
// or wrapped into the engine's wave container.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "command.h"

namespace qvxpack {

constexpr float kDefaultOggQuality = 0.4f;
// The largest sound file a command reads.
constexpr size_t kMaxSoundInputBytes = (256u << 20) + (1u << 20);

// Reads a whole input file, or reports the failure for `command` and returns its exit code.
int ReadSoundInput(const Command& command, const std::string& path, std::vector<uint8_t>* bytes);
// Writes an output file atomically, or reports the failure.
int WriteSoundOutput(const Command& command, const std::string& path, const std::vector<uint8_t>& bytes);

struct SoundSamples {
  std::vector<int16_t> samples;  // interleaved
  int channels = 0;
  int sampleRate = 0;
};

// True when the bytes begin with the tag ("RIFF", "OggS").
bool StartsWithTag(const std::vector<uint8_t>& bytes, const char* tag);

// Parses "-0.1".."1.0"; false when the text is not such a number.
bool ParseOggQuality(const std::string& text, float* quality);
// Reads "--ogg" / "--ogg=Q" and the plain arguments (paths) of a sound command; anything else is a
// usage error (returned as the exit code), kExitOk otherwise.
int ParseOggArguments(const Command& self, const std::vector<std::string>& args, bool* ogg, float* quality,
                      std::vector<std::string>* paths);

// A WAV (PCM 8/16-bit, mono or stereo) or Ogg Vorbis file decoded to 16-bit samples; false with a
// reason otherwise. `maxBytes` bounds the decoded PCM.
bool DecodeSoundFile(const std::vector<uint8_t>& bytes, size_t maxBytes, SoundSamples* out, std::string* error);

// A WAV or Ogg file as a wave container: a WAV as PCM, or encoded to Ogg Vorbis when `encodeOgg`;
// an Ogg file stored as it is. The engine's reader checks the result. False with a reason.
bool MakeWaveContainer(const std::vector<uint8_t>& input, bool encodeOgg, float quality, std::vector<uint8_t>* out,
                       std::string* error);

}  // namespace qvxpack
