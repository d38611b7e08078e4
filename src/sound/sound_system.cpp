/*
 * Holds the platform audio device once it is open, and keeps a primary format that is only logged,
 * never applied to the output.
 */
#include "sound/sound_system.h"

#include "platform/log.h"

namespace qvx {

CSoundSystem::CSoundSystem(AudioDevice* output) : output_(output) {}

CSoundSystem::~CSoundSystem() { Release(); }

void CSoundSystem::CreateDevice(bool setFormat) {
  // An existing device is kept. After Release clears it, a later call can take the output again.
  if (device_ != nullptr) return;
  // The null device has already said in the log that the game runs silent.
  if (output_ == nullptr || !output_->IsOpen()) return;
  device_ = output_;
  if (setFormat) {
    AudioFormat output = device_->GetOutputFormat();
    LogInfo("sound: primary format %d ch %d Hz %d bit kept; the mixer plays %d ch %d Hz %d bit", channels_, sampleRate_,
            bitsPerSample_, output.channels, output.sampleRate, output.bitsPerSample);
  }
}

void CSoundSystem::SetPrimaryFormat(int channels, int sampleRate, int bitsPerSample) {
  channels_ = channels;
  sampleRate_ = sampleRate;
  bitsPerSample_ = bitsPerSample;
}

}  // namespace qvx
