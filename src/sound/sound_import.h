// Sound files brought in from outside (the authoring tools' inputs): a WAV or Ogg Vorbis file read
// into 16-bit samples, or wrapped into a wave container the engine plays. Every size is checked
// against the bytes present and the limits given before anything is taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qvx {

// True when the bytes begin with the tag ("RIFF", "OggS").
bool StartsWithTag(std::span<const uint8_t> bytes, const char* tag);

struct SoundSamples {
  std::vector<int16_t> samples;  // interleaved
  int channels = 0;
  int sampleRate = 0;
};

// A WAV (PCM 8/16-bit, mono or stereo) or Ogg Vorbis file decoded to 16-bit samples; false with a
// reason otherwise. `maxBytes` bounds the decoded PCM.
bool DecodeSoundFile(std::span<const uint8_t> bytes, size_t maxBytes, SoundSamples* out, std::string* error);

// A WAV or Ogg file as a wave container: a WAV as PCM, or encoded to Ogg Vorbis when `encodeOgg`;
// an Ogg file stored as it is. The container is read back by the engine's reader before it is
// handed out. False with a reason.
bool MakeWaveContainer(std::span<const uint8_t> input, bool encodeOgg, float quality, std::vector<uint8_t>* out,
                       std::string* error);

}  // namespace qvx
