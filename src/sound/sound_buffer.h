// CSoundBuffer: one playable sound slot on the sound device, a static buffer filled in one go.
// A slot is fixed as 3D (positioned around the listener) or pan (its x position gives the pan)
// when it is made. Without a device every operation does nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/audio_device.h"

namespace qvx {

class CSoundBuffer {
 public:
  CSoundBuffer(AudioDevice* device, bool is3D);
  ~CSoundBuffer();
  CSoundBuffer(const CSoundBuffer&) = delete;
  CSoundBuffer& operator=(const CSoundBuffer&) = delete;

  // Replaces what the slot held by a new buffer with `size` bytes of `data` (lowered to a multiple
  // of 4). Position and velocity return to 0, and the pan or 3D position with them. False without a
  // device, or when the device refuses the buffer or the data.
  bool Create(const uint8_t* data, size_t size, int channels, int sampleRate, int bitsPerSample);
  // Applies the stored position (3D position, or the pan from x) and plays from the start; once or
  // looping. Nothing without a loaded sound.
  void Play(bool loop);
  // Stops at once. The device stops a buffer synchronously, so `wait` has nothing left to wait for.
  void Stop(bool wait = false);
  bool IsPlaying() const;
  // Volume 0..100 (clamped), as attenuation on the device.
  void SetVolume(int volume);
  // Stored; the position is applied by Play, the velocity is kept for the slot only.
  void SetPosition(float x, float y, float z);
  void SetVelocity(float x, float y, float z);
  void Release();

  bool Is3D() const { return is3D_; }
  bool IsLoaded() const { return loaded_; }
  size_t GetSize() const { return size_; }
  // The device buffer (null until a sound is loaded), for music and tests.
  AudioBuffer* GetBuffer() const { return buffer_.get(); }
  float GetPositionX() const { return x_; }

 private:
  AudioDevice* device_;
  bool is3D_;
  std::unique_ptr<AudioBuffer> buffer_;
  bool loaded_ = false;
  size_t size_ = 0;
  int channels_ = 0;
  int sampleRate_ = 0;
  int bitsPerSample_ = 0;
  float x_ = 0, y_ = 0, z_ = 0;
  float vx_ = 0, vy_ = 0, vz_ = 0;
};

}  // namespace qvx
