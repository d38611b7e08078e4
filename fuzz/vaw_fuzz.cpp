// Reads arbitrary bytes as a wave container entry (PCM or Ogg Vorbis), then plays what loaded for a
// moment through the offline mixer.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/audio/offline_audio_device.h"
#include "sound/sound_buffer.h"
#include "sound/wave_buffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvx::fuzz::Quiet();
  static qvx::OfflineAudioDevice device;
  static qvx::CWaveBuffer wave;  // reused like the game's shared wave
  // The container header's first byte, which the reader does not use, repairs the checksums of the
  // Ogg pages, so that mutations reach the decoder.
  std::vector<uint8_t> container(data, data + size);
  if (size > 0 && (data[0] & 1) != 0) qvx::fuzz::RepairOggChecksums(container);
  if (!wave.LoadFromMemory(container)) return 0;

  const size_t bytes = wave.GetSampleBytes();
  if (bytes > qvx::vaw::kMaxDataBytes || bytes > wave.GetCapacity()) __builtin_trap();
  if ((bytes > 0) != (wave.GetSamples() != nullptr)) __builtin_trap();
  if (wave.GetChannels() < 1 || wave.GetChannels() > 2) __builtin_trap();
  if (wave.GetBitsPerSample() != 8 && wave.GetBitsPerSample() != 16) __builtin_trap();
  // The image reads back as a WAV of the same sound.
  if (wave.GetWavFile().size() != qvx::vaw::Samples(qvx::vaw::kFormatRecordSize) + bytes) __builtin_trap();

  qvx::CSoundBuffer slot(&device, (size & 1) != 0);
  if (slot.Create(wave.GetSamples(), bytes, wave.GetChannels(), wave.GetSampleRate(), wave.GetBitsPerSample())) {
    slot.SetPosition(static_cast<float>(size % 7) - 3.0f, 0.5f, 1.0f);
    slot.SetVolume(static_cast<int>(size % 101));
    slot.Play((size & 2) != 0);
    int16_t out[2 * 256];
    device.Render(out, 256);
    slot.Stop();
  }
  return 0;
}
