// Sound inputs of the qvxpack sound commands: the files read and written, and the Ogg options. The
// files are decoded or wrapped into wave containers by the engine's own reader (sound/sound_import.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "command.h"
#include "sound/sound_import.h"

namespace qvxpack {

using qvx::DecodeSoundFile;
using qvx::MakeWaveContainer;
using qvx::SoundSamples;
using qvx::StartsWithTag;

constexpr float kDefaultOggQuality = 0.4f;
// The largest sound file a command reads.
constexpr size_t kMaxSoundInputBytes = (256u << 20) + (1u << 20);

// Reads a whole input file, or reports the failure for `command` and returns its exit code.
int ReadSoundInput(const Command& command, const std::string& path, std::vector<uint8_t>* bytes);
// Writes an output file atomically, or reports the failure.
int WriteSoundOutput(const Command& command, const std::string& path, const std::vector<uint8_t>& bytes);

// Parses "-0.1".."1.0"; false when the text is not such a number.
bool ParseOggQuality(const std::string& text, float* quality);
// Reads "--ogg" / "--ogg=Q" and the plain arguments (paths) of a sound command; anything else is a
// usage error (returned as the exit code), kExitOk otherwise.
int ParseOggArguments(const Command& self, const std::vector<std::string>& args, bool* ogg, float* quality,
                      std::vector<std::string>* paths);

}  // namespace qvxpack
