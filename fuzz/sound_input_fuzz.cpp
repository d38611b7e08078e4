// Reads arbitrary bytes as a sound file given to qvxpack (a WAV, or an Ogg Vorbis stream): decoded
// to samples and converted to the music format as "qvxpack wgq" does, and wrapped into a wave
// container as "qvxpack vaw" does (encoded to Ogg Vorbis too when the sound is short and the last
// input byte is odd). A container that is made must load in the engine as the sound it holds. Bit 1
// of the last byte repairs the checksums of Ogg pages first, so that mutations reach the decoder.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "sound/music_file.h"
#include "sound/sound_import.h"
#include "sound/vaw_format.h"
#include "sound/wav_file.h"
#include "sound/wave_buffer.h"

namespace {

// Bounds that keep one input fast: decoded bytes, frames converted, bytes encoded.
constexpr size_t kMaxDecodedBytes = size_t{8} << 20;
constexpr uint64_t kMaxConvertedFrames = uint64_t{1} << 20;
constexpr size_t kMaxEncodedSamples = 16384;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qvx;
  fuzz::Quiet();
  // Keeps what all wave buffers share (a work buffer of 1.6 MB) from one input to the next.
  static const CWaveBuffer keeper;
  // Bit 1 of the last byte repairs the checksums of the Ogg pages.
  std::vector<uint8_t> bytes(data, data + size);
  if (size > 0 && (data[size - 1] & 2) != 0) fuzz::RepairOggChecksums(bytes);
  const std::span<const uint8_t> input(bytes);

  SoundSamples sound;
  std::string error;
  if (DecodeSoundFile(input, kMaxDecodedBytes, &sound, &error)) {
    if (sound.channels < 1 || sound.channels > 2 || sound.sampleRate < 1) __builtin_trap();
    if (sound.samples.size() * 2 > kMaxDecodedBytes) __builtin_trap();
    const uint64_t frames = sound.samples.size() / static_cast<size_t>(sound.channels);
    if (frames * wgq::kSampleRate / static_cast<uint64_t>(sound.sampleRate) <= kMaxConvertedFrames) {
      const std::vector<int16_t> music = ConvertToMusicFormat(sound.samples, sound.channels, sound.sampleRate);
      if (music.size() % 2 != 0) __builtin_trap();
      if (sound.sampleRate == wgq::kSampleRate && music.size() != frames * 2) __builtin_trap();
    }
  } else if (error.empty()) {
    __builtin_trap();
  }

  const bool encode = size > 0 && (data[size - 1] & 1) != 0;
  WavFile wav;
  const bool shortWav =
      StartsWithTag(input, "RIFF") && ReadWavFile(input, &wav, &error) && wav.samples.size() <= kMaxEncodedSamples;
  const bool oggInput = StartsWithTag(input, "OggS");
  if (encode && !shortWav) return 0;
  if (oggInput && size > 65536) return 0;
  std::vector<uint8_t> container;
  if (MakeWaveContainer(input, encode, 0.1f, &container, &error)) {
    CWaveBuffer wave;
    if (!wave.LoadFromMemory(container)) __builtin_trap();
    // Stored PCM keeps its bytes.
    if (!encode && StartsWithTag(input, "RIFF")) {
      if (!ReadWavFile(input, &wav, &error) || wave.GetSampleBytes() != wav.samples.size()) __builtin_trap();
      if (wave.GetChannels() != wav.format.channels || wave.GetBitsPerSample() != wav.format.bitsPerSample) {
        __builtin_trap();
      }
    }
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}
