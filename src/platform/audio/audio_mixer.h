// The software mixer behind every audio back end. It keeps the buffers the game creates and mixes
// the playing ones into 16-bit stereo at a fixed output rate: per buffer a volume and a pan or 3D
// position, a frequency (linear interpolation between source frames), looping, and notifications
// when the play cursor reaches chosen offsets. One mutex guards everything the mixing thread reads;
// Render takes it for the length of one call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/audio_device.h"

namespace qvx {

struct MixerState;

class AudioMixer {
 public:
  static constexpr int kOutputChannels = 2;
  static constexpr int kDefaultOutputRate = 44100;

  explicit AudioMixer(int outputRate = kDefaultOutputRate);
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  int GetOutputRate() const { return outputRate_; }
  AudioFormat GetOutputFormat() const { return AudioFormat{kOutputChannels, outputRate_, 16}; }

  // Null when the description is not playable (see AudioDevice::CreateBuffer).
  std::unique_ptr<AudioBuffer> CreateBuffer(const AudioBufferDesc& desc);

  // Mixes the next `frames` output frames (interleaved left, right) and advances every playing
  // buffer by as much. Notifications fire on the calling thread.
  void Render(int16_t* out, size_t frames);

  // Buffers that are currently playing.
  int GetPlayingCount() const;

 private:
  int outputRate_;
  std::shared_ptr<MixerState> state_;
};

}  // namespace qvx
