// CSoundSystem: the game's one sound device. It stands for the platform's audio device once
// CreateDevice has found it open; without one (the null back end, or none at all) GetDevice is null
// and every sound operation above it does nothing, so the game runs silent.
//
// The output format is the mixer's and fixed; the primary format given here is only kept. A 3D
// listener is always there in the mixer (at the origin, facing +z, +y up), so 3D needs no set-up.
#pragma once

#include "platform/audio_device.h"

namespace qvx {

class CSoundSystem {
 public:
  explicit CSoundSystem(AudioDevice* output);
  ~CSoundSystem();
  CSoundSystem(const CSoundSystem&) = delete;
  CSoundSystem& operator=(const CSoundSystem&) = delete;

  // Takes the platform's device when it is open. Once made, a second call changes nothing.
  void CreateDevice(bool setFormat);
  void SetPrimaryFormat(int channels, int sampleRate, int bitsPerSample);
  void Set3D(bool on) { use3D_ = on; }
  bool Is3D() const { return use3D_; }
  // The device for sound buffers and music streams; null when there is none.
  AudioDevice* GetDevice() const { return device_; }
  void Release() { device_ = nullptr; }

  int GetPrimaryChannels() const { return channels_; }
  int GetPrimarySampleRate() const { return sampleRate_; }
  int GetPrimaryBitsPerSample() const { return bitsPerSample_; }

 private:
  AudioDevice* output_;
  AudioDevice* device_ = nullptr;
  int channels_ = 1;
  int sampleRate_ = 22050;
  int bitsPerSample_ = 16;
  bool use3D_ = true;
};

}  // namespace qvx
