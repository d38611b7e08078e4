// The sound output device. The game plays sounds through buffers it creates on the device: static
// buffers that hold a whole sound, and ring buffers that a music stream refills half by half. Each
// buffer has its own volume and pan (hundredths of a decibel), frequency, loop flag and status, or a
// 3D position heard by a listener at the origin that faces +z with +y up.
//
// Back ends: the SDL device (real output through a mixing thread), the null device (no output: every
// buffer request fails, so the game runs silent), and the offline device (tests and benchmarks pull
// the mixed samples themselves, deterministically, on their own thread).
//
// Thread safety: every operation may be called from any thread; the device guards what its mixing
// thread shares. A buffer may outlive its device: it keeps the mixer's state alive and no longer
// sounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qvx {

// Attenuation in hundredths of a decibel: 0 is full level, -10000 (-100 dB) the quietest.
constexpr int kAudioVolumeFull = 0;
constexpr int kAudioVolumeSilent = -10000;
// Pan in hundredths of a decibel: negative attenuates the right channel, positive the left.
constexpr int kAudioPanLeft = -10000;
constexpr int kAudioPanRight = 10000;
// Frequencies a buffer may play at (frames per second).
constexpr int kAudioFrequencyMin = 100;
constexpr int kAudioFrequencyMax = 200000;
// The largest buffer a device creates.
constexpr size_t kAudioBufferMaxBytes = size_t{256} << 20;

// Linear amplitude of an attenuation: 10^(hundredthsDb / 2000), after clamping to -10000..0.
double AudioGainFromAttenuation(int hundredthsDb);

// PCM layout: 8-bit samples are unsigned (128 is silence), 16-bit samples signed little-endian;
// channels are interleaved (left first).
struct AudioFormat {
  int channels = 2;
  int sampleRate = 44100;
  int bitsPerSample = 16;

  int BlockAlign() const { return channels * (bitsPerSample / 8); }
  int BytesPerSecond() const { return BlockAlign() * sampleRate; }
};

// 1 or 2 channels, 8 or 16 bits, a rate between kAudioFrequencyMin and kAudioFrequencyMax.
bool IsPlayableAudioFormat(const AudioFormat& format);

// Pan buffers take SetPan; 3D buffers take SetPosition3D (a stereo sound is heard as its mono mix).
enum class AudioControl { kPan, k3D };

struct AudioBufferDesc {
  AudioFormat format;
  size_t bytes = 0;  // rounded down to whole frames; at least one frame
  AudioControl control = AudioControl::kPan;
};

// A notification offset that fires when the buffer stops (by Stop or by reaching its end).
constexpr size_t kAudioNotifyOnStop = SIZE_MAX;

class AudioBuffer {
 public:
  // Stops the buffer. Once the destructor returns, no notification of this buffer runs.
  virtual ~AudioBuffer() = default;

  virtual const AudioFormat& GetFormat() const = 0;
  virtual AudioControl GetControl() const = 0;
  virtual size_t GetSize() const = 0;

  // Copies bytes into the buffer starting at `offset`; what passes the end continues at the start
  // (the buffer is a ring). False, and nothing written, when the offset lies outside the buffer or
  // there are more bytes than the buffer holds.
  virtual bool Write(size_t offset, std::span<const uint8_t> bytes) = 0;

  // Plays from the current play position; a looping buffer starts again at its beginning when it
  // reaches the end, another one stops there and its play position returns to 0.
  virtual void Play(bool loop) = 0;
  // Stops at once: after Stop returns the buffer is not mixed any more. The play position stays.
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
  virtual bool IsLooping() const = 0;
  // Byte offset of the next frame to be mixed (a multiple of the block align).
  virtual size_t GetPlayPosition() const = 0;
  // Lowered to a whole frame; an offset past the end is refused.
  virtual void SetPlayPosition(size_t offset) = 0;

  virtual void SetVolume(int hundredthsDb) = 0;  // clamped to -10000..0
  virtual int GetVolume() const = 0;
  virtual void SetPan(int hundredthsDb) = 0;  // clamped to -10000..10000; no effect on 3D buffers
  virtual int GetPan() const = 0;
  // Frames per second to play at; 0 returns to the format's own rate. Clamped to the range above.
  virtual void SetFrequency(int hz) = 0;
  virtual int GetFrequency() const = 0;
  // Position relative to the listener; no effect on pan buffers. Within distance 1 the sound is at
  // full level, further away it falls as 1 / distance; the side it comes from (x / distance) pans it.
  virtual void SetPosition3D(float x, float y, float z) = 0;
  // Kept with the buffer; the mixer applies no Doppler shift.
  virtual void SetVelocity3D(float x, float y, float z) = 0;

  // Sets the offsets (bytes; kAudioNotifyOnStop for the stop) at which `notify` is called with the
  // offset's index. An offset fires when the play cursor reaches it, including the offset play
  // starts from. `notify` runs on the mixing thread (or in Stop, on the caller's thread) while the
  // device is locked: it must only signal (set a flag, notify a condition variable), never call the
  // device. Replaces earlier notifications; an empty list removes them.
  virtual void SetNotifications(std::vector<size_t> offsets, std::function<void(int index)> notify) = 0;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // False for the null device: it creates no buffers.
  virtual bool IsOpen() const = 0;
  // "sdl", "null" or "offline".
  virtual const char* GetName() const = 0;
  // The mixed output (16-bit stereo at a fixed rate).
  virtual AudioFormat GetOutputFormat() const = 0;
  // Null when the format is not playable, the size is 0 or too large, or the device is not open.
  virtual std::unique_ptr<AudioBuffer> CreateBuffer(const AudioBufferDesc& desc) = 0;
};

// The real device through SDL's audio; the null device (with a note in the log) when SDL's audio
// cannot start or no output opens.
std::unique_ptr<AudioDevice> CreateSdlAudioDevice();
// A device without output. The first one of a process says in the log that the game runs silent.
std::unique_ptr<AudioDevice> CreateNullAudioDevice(const std::string& reason);

}  // namespace qvx
