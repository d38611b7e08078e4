// The null back end: no output at all. Buffer requests fail, so the sound layers above treat the
// device as missing and the game runs silent; the first null device of a process says so once.
#include <atomic>
#include <memory>
#include <string>

#include "platform/audio/audio_mixer.h"
#include "platform/audio_device.h"
#include "platform/log.h"

namespace qvx {
namespace {

std::atomic<bool> saidSilent{false};

class NullAudioDevice : public AudioDevice {
 public:
  bool IsOpen() const override { return false; }
  const char* GetName() const override { return "null"; }
  AudioFormat GetOutputFormat() const override { return AudioFormat{2, AudioMixer::kDefaultOutputRate, 16}; }
  std::unique_ptr<AudioBuffer> CreateBuffer(const AudioBufferDesc&) override { return nullptr; }
};

}  // namespace

std::unique_ptr<AudioDevice> CreateNullAudioDevice(const std::string& reason) {
  if (!saidSilent.exchange(true)) LogInfo("no sound output (%s): the game runs silent", NativeText(reason).c_str());
  return std::make_unique<NullAudioDevice>();
}

}  // namespace qvx
