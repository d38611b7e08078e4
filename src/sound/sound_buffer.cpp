/*
 * Wraps one device buffer per sound slot. Create copies PCM data into a new device buffer and
 * resets the stored position and velocity. Play applies the stored position and starts from the
 * beginning, and Release stops and drops the buffer. The position and velocity setters only store
 * their values, so the device sees a new position at the next Play.
 */
#include "sound/sound_buffer.h"

#include <span>

#include "platform/log.h"
#include "sound/sound_volume.h"

namespace qvx {

CSoundBuffer::CSoundBuffer(AudioDevice* device, bool is3D) : device_(device), is3D_(is3D) {}

CSoundBuffer::~CSoundBuffer() { Release(); }

bool CSoundBuffer::Create(const uint8_t* data, size_t size, int channels, int sampleRate, int bitsPerSample) {
  if (device_ == nullptr) {
    loaded_ = false;
    return false;
  }
  // Rounds the size down to a multiple of 4; for example, 1,027 bytes become 1,024.
  size &= ~size_t{3};
  Release();
  AudioBufferDesc desc;
  desc.format = AudioFormat{channels, sampleRate, bitsPerSample};
  desc.bytes = size;
  desc.control = is3D_ ? AudioControl::k3D : AudioControl::kPan;
  // The old buffer has already been released here, so null or empty data leaves the slot unloaded.
  if (data == nullptr || size == 0) return false;
  buffer_ = device_->CreateBuffer(desc);
  if (buffer_ == nullptr) return false;
  size_ = size;
  channels_ = channels;
  sampleRate_ = sampleRate;
  bitsPerSample_ = bitsPerSample;
  // The device keeps whole frames; what is left of the data past the last whole frame is dropped.
  size_t kept = buffer_->GetSize();
  if (!buffer_->Write(0, std::span<const uint8_t>(data, kept))) {
    LogWarning("cant lock!!!");
    buffer_.reset();
    return false;
  }
  loaded_ = true;
  x_ = y_ = z_ = 0;
  vx_ = vy_ = vz_ = 0;
  if (is3D_) {
    buffer_->SetPosition3D(0, 0, 0);
    buffer_->SetVelocity3D(0, 0, 0);
  } else {
    buffer_->SetPan(0);
  }
  return true;
}

void CSoundBuffer::Play(bool loop) {
  if (!loaded_ || buffer_ == nullptr) return;
  if (is3D_) {
    buffer_->SetPosition3D(x_, y_, z_);
  } else {
    // A pan slot has no 3D position, and its x alone sets the pan.
    buffer_->SetPan(PanFromPositionX(x_));
  }
  buffer_->SetPlayPosition(0);
  buffer_->Play(loop);
}

void CSoundBuffer::Stop(bool) {
  if (buffer_ != nullptr) buffer_->Stop();
}

bool CSoundBuffer::IsPlaying() const { return buffer_ != nullptr && buffer_->IsPlaying(); }

void CSoundBuffer::SetVolume(int volume) {
  if (buffer_ != nullptr) buffer_->SetVolume(VolumeToAttenuation(volume));
}

void CSoundBuffer::SetPosition(float x, float y, float z) {
  x_ = x;
  y_ = y;
  z_ = z;
}

void CSoundBuffer::SetVelocity(float x, float y, float z) {
  vx_ = x;
  vy_ = y;
  vz_ = z;
}

void CSoundBuffer::Release() {
  if (buffer_ != nullptr) buffer_->Stop();
  buffer_.reset();
  loaded_ = false;
}

}  // namespace qvx
