// The offline back end: a device without a thread whose caller pulls the mixed output itself. Tests
// and benchmarks use it to hear exactly what the game played, the same on every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/audio_device.h"

namespace qvx {

class OfflineAudioDevice : public AudioDevice {
 public:
  explicit OfflineAudioDevice(int outputRate = AudioMixer::kDefaultOutputRate) : mixer_(outputRate) {}

  bool IsOpen() const override { return true; }
  const char* GetName() const override { return "offline"; }
  AudioFormat GetOutputFormat() const override { return mixer_.GetOutputFormat(); }
  std::unique_ptr<AudioBuffer> CreateBuffer(const AudioBufferDesc& desc) override { return mixer_.CreateBuffer(desc); }

  // Mixes the next `frames` frames (interleaved stereo) into `out`.
  void Render(int16_t* out, size_t frames) { mixer_.Render(out, frames); }
  // The same, returned as a new vector of 2 × frames samples.
  std::vector<int16_t> Render(size_t frames) {
    std::vector<int16_t> out(frames * AudioMixer::kOutputChannels);
    mixer_.Render(out.data(), frames);
    return out;
  }
  int GetPlayingCount() const { return mixer_.GetPlayingCount(); }

 private:
  AudioMixer mixer_;
};

}  // namespace qvx
