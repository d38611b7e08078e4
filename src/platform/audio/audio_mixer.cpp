/*
 * Mixes every playing buffer in software into interleaved 16-bit output. AudioMixer::CreateBuffer
 * makes a MixerBuffer that owns one MixerVoice and lists it in a MixerState shared with the mixer.
 * Render walks that list in blocks of up to 512 frames. For each playing voice it runs a MixVoice
 * instance chosen by sample size and channel count. That instance adds the voice into a float
 * accumulator, stepping through the source in 32.32 fixed point. Every buffer call and Render take
 * the same mutex, and notification callbacks run while it is held, so a callback must not call
 * back into the buffer or mixer.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace qvx {
namespace {

// Play positions are fixed point: the high bits count source frames and the low 32 bits hold the
// fraction; kFractionScale turns the fraction into a float in [0, 1).
constexpr int kFractionBits = 32;
constexpr uint64_t kOneFrame = uint64_t{1} << kFractionBits;
constexpr uint64_t kFractionMask = kOneFrame - 1;
constexpr float kFractionScale = 1.0f / 4294967296.0f;
// Frames mixed per pass; the accumulator holds one pass.
constexpr size_t kBlockFrames = 512;

}  // namespace

// One buffer as the mixer sees it. Owned by its MixerBuffer; every field is guarded by the mixer's
// mutex.
struct MixerVoice {
  AudioFormat format;
  AudioControl control = AudioControl::kPan;
  std::vector<uint8_t> data;
  size_t frames = 0;
  bool playing = false;
  bool looping = false;
  uint64_t position = 0;      // source frames, 32 fractional bits
  bool cursorArrived = true;  // the next pass notifies the frame the cursor stands on
  int frequency = 0;          // 0: the format's rate
  int volume = kAudioVolumeFull;
  int pan = 0;
  float x = 0, y = 0, z = 0;
  float vx = 0, vy = 0, vz = 0;
  std::vector<size_t> notifyFrames;  // SIZE_MAX for the stop
  std::function<void(int)> notify;
};

// Shared by the mixer and every buffer through shared_ptr, so a buffer that outlives the mixer
// still locks a live mutex and edits a live list. The accumulator holds one block of interleaved
// output samples.
struct MixerState {
  std::mutex mutex;
  std::vector<MixerVoice*> voices;
  std::vector<float> accumulator = std::vector<float>(kBlockFrames * AudioMixer::kOutputChannels);
};

namespace {

// Fires the notifications whose frame lies in [first, last).
void NotifyRange(MixerVoice& voice, size_t first, size_t last) {
  // The callback gets the index of the entry in notifyFrames, not the frame number; stop entries
  // are left to NotifyStop.
  if (!voice.notify) return;
  for (size_t i = 0; i < voice.notifyFrames.size(); ++i) {
    size_t frame = voice.notifyFrames[i];
    if (frame != kAudioNotifyOnStop && frame >= first && frame < last) voice.notify(static_cast<int>(i));
  }
}

void NotifyStop(MixerVoice& voice) {
  if (!voice.notify) return;
  for (size_t i = 0; i < voice.notifyFrames.size(); ++i) {
    if (voice.notifyFrames[i] == kAudioNotifyOnStop) voice.notify(static_cast<int>(i));
  }
}

struct Gains {
  float left;
  float right;
};

// Volume and pan are in hundredths of a dB: -600 gives 10^-0.3 ≈ 0.50. A pan of -1000 keeps the
// left side and scales the right by about 0.32. In 3D mode gain falls as 1/distance beyond 1, and
// side = x/distance moves it across: x equal to the distance silences the left side and leaves the
// right at full gain.
Gains ComputeGains(const MixerVoice& voice) {
  double gain = AudioGainFromAttenuation(voice.volume);
  double left = gain;
  double right = gain;
  if (voice.control == AudioControl::kPan) {
    if (voice.pan < 0) right *= AudioGainFromAttenuation(voice.pan);
    if (voice.pan > 0) left *= AudioGainFromAttenuation(-voice.pan);
  } else {
    double distance = std::sqrt(double{voice.x} * voice.x + double{voice.y} * voice.y + double{voice.z} * voice.z);
    double attenuation = distance > 1.0 ? 1.0 / distance : 1.0;
    double side = distance > 0.0 ? std::clamp(voice.x / distance, -1.0, 1.0) : 0.0;
    left *= attenuation * std::min(1.0, 1.0 - side);
    right *= attenuation * std::min(1.0, 1.0 + side);
  }
  return Gains{static_cast<float>(left), static_cast<float>(right)};
}

// 16-bit samples are signed little-endian. 8-bit samples are unsigned around 128 and scaled by 256
// into the same range, so 0x80 is 0 and 0xFF is 32512. A mono frame feeds both sides.
template <int kBits, int kChannels>
inline void FetchFrame(const uint8_t* data, size_t frame, float* left, float* right) {
  if constexpr (kBits == 16) {
    const uint8_t* p = data + frame * 2 * kChannels;
    float a = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
    float b = a;
    if constexpr (kChannels == 2) b = static_cast<int16_t>(static_cast<uint16_t>(p[2] | (p[3] << 8)));
    *left = a;
    *right = b;
  } else {
    const uint8_t* p = data + frame * kChannels;
    float a = (p[0] - 128) * 256.0f;
    float b = a;
    if constexpr (kChannels == 2) b = (p[1] - 128) * 256.0f;
    *left = a;
    *right = b;
  }
}

// Mixes up to `frames` output frames of one voice into acc. Handles the loop wrap, the end of a
// sound played once, and the notifications of every stretch of source frames it passes.
template <int kBits, int kChannels>
void MixVoice(MixerVoice& voice, float* acc, size_t frames, uint64_t step) {
  Gains gains = ComputeGains(voice);
  // A stereo source in 3D mode is folded to mono, so only its position decides the left-right
  // balance.
  const bool monoMix = kChannels == 2 && voice.control == AudioControl::k3D;
  const uint8_t* data = voice.data.data();
  const size_t sourceFrames = voice.frames;
  const uint64_t end = static_cast<uint64_t>(sourceFrames) << kFractionBits;
  size_t done = 0;
  while (done < frames && voice.playing) {
    uint64_t pos = voice.position;
    if (pos >= end) {  // a looping voice wrapped at the end of the last pass
      pos %= end;
      voice.cursorArrived = true;
    }
    // Rounds up to the number of output frames left before the end. With end - pos and step both
    // half a frame (2^31) this gives 1, so no frame at or past the end is read.
    uint64_t untilEnd = (end - pos + step - 1) / step;
    size_t n = static_cast<size_t>(std::min<uint64_t>(untilEnd, frames - done));
    size_t firstFrame = static_cast<size_t>(pos >> kFractionBits);
    float* out = acc + done * 2;
    float gl = gains.left;
    float gr = gains.right;
    // When the rate matches the output and the cursor sits on a whole frame, samples are copied
    // without interpolation.
    if (step == kOneFrame && (pos & kFractionMask) == 0) {
      for (size_t i = 0; i < n; ++i) {
        float l, r;
        FetchFrame<kBits, kChannels>(data, firstFrame + i, &l, &r);
        if (monoMix) l = r = (l + r) * 0.5f;
        out[2 * i] += l * gl;
        out[2 * i + 1] += r * gr;
      }
      pos += static_cast<uint64_t>(n) << kFractionBits;
    } else {
      for (size_t i = 0; i < n; ++i) {
        size_t index = static_cast<size_t>(pos >> kFractionBits);
        float t = static_cast<float>(pos & kFractionMask) * kFractionScale;
        // The last frame blends toward frame 0 when looping; otherwise it blends with itself.
        size_t next = index + 1 < sourceFrames ? index + 1 : (voice.looping ? 0 : index);
        float l0, r0, l1, r1;
        FetchFrame<kBits, kChannels>(data, index, &l0, &r0);
        FetchFrame<kBits, kChannels>(data, next, &l1, &r1);
        float l = l0 + (l1 - l0) * t;
        float r = r0 + (r1 - r0) * t;
        if (monoMix) l = r = (l + r) * 0.5f;
        out[2 * i] += l * gl;
        out[2 * i + 1] += r * gr;
        pos += step;
      }
    }
    voice.position = pos;
    done += n;
    // The cursor reached every frame whose start lies in (old position, new position], and the
    // frame it stood on when it arrived there by Play, SetPlayPosition or a loop wrap.
    size_t from = voice.cursorArrived ? firstFrame : firstFrame + 1;
    // Moving from 3.0 to 5.5 frames without a fresh arrival notifies [4, 6), frames 4 and 5. The
    // end is capped at the source length.
    size_t to = static_cast<size_t>(std::min<uint64_t>((pos >> kFractionBits) + 1, sourceFrames));
    voice.cursorArrived = false;
    if (from < to) NotifyRange(voice, from, to);
    // A sound played once rewinds to frame 0 and marks the cursor as arrived, so the next Play
    // notifies frame 0 again.
    if (pos >= end && !voice.looping) {
      voice.playing = false;
      voice.position = 0;
      voice.cursorArrived = true;
      NotifyStop(voice);
    }
  }
}

using MixFunction = void (*)(MixerVoice&, float*, size_t, uint64_t);

// Only 8 and 16 bits reach this point, because CreateBuffer refuses any other format.
MixFunction SelectMix(const AudioFormat& format) {
  if (format.bitsPerSample == 16) return format.channels == 2 ? MixVoice<16, 2> : MixVoice<16, 1>;
  return format.channels == 2 ? MixVoice<8, 2> : MixVoice<8, 1>;
}

// The voice is added to the shared list on construction and removed on destruction, both under the
// lock, so Render never touches a freed voice.
class MixerBuffer : public AudioBuffer {
 public:
  MixerBuffer(std::shared_ptr<MixerState> state, std::unique_ptr<MixerVoice> voice)
      : state_(std::move(state)), voice_(std::move(voice)) {
    std::lock_guard lock(state_->mutex);
    state_->voices.push_back(voice_.get());
  }
  ~MixerBuffer() override {
    std::lock_guard lock(state_->mutex);
    auto& voices = state_->voices;
    voices.erase(std::remove(voices.begin(), voices.end(), voice_.get()), voices.end());
  }

  const AudioFormat& GetFormat() const override { return voice_->format; }
  AudioControl GetControl() const override { return voice_->control; }
  size_t GetSize() const override { return voice_->data.size(); }

  // Writes wrap like a ring. With a 1000-byte buffer, offset 900 and 300 bytes, 100 bytes go at
  // 900 and 200 at 0. An offset past the end, or more bytes than the buffer holds, writes nothing.
  bool Write(size_t offset, std::span<const uint8_t> bytes) override {
    std::lock_guard lock(state_->mutex);
    std::vector<uint8_t>& data = voice_->data;
    if (offset >= data.size() || bytes.size() > data.size()) return false;
    size_t first = std::min(bytes.size(), data.size() - offset);
    if (first > 0) std::memcpy(data.data() + offset, bytes.data(), first);
    if (bytes.size() > first) std::memcpy(data.data(), bytes.data() + first, bytes.size() - first);
    return true;
  }

  // The position is kept, so Play resumes where the cursor stands.
  void Play(bool loop) override {
    std::lock_guard lock(state_->mutex);
    voice_->looping = loop;
    voice_->playing = true;
  }
  // The cursor stays where it stood, so a later Play goes on without notifying that frame again.
  void Stop() override {
    std::lock_guard lock(state_->mutex);
    // Stopping a stopped buffer returns early, so stop notifications fire once per stop.
    if (!voice_->playing) return;
    voice_->playing = false;
    NotifyStop(*voice_);
  }
  bool IsPlaying() const override {
    std::lock_guard lock(state_->mutex);
    return voice_->playing;
  }
  bool IsLooping() const override {
    std::lock_guard lock(state_->mutex);
    return voice_->playing && voice_->looping;
  }
  // Reports a byte offset. A position left at or past the end by a pending loop wrap reads as 0.
  size_t GetPlayPosition() const override {
    std::lock_guard lock(state_->mutex);
    size_t frame = static_cast<size_t>(voice_->position >> kFractionBits);
    if (frame >= voice_->frames) frame = 0;
    return frame * static_cast<size_t>(voice_->format.BlockAlign());
  }
  void SetPlayPosition(size_t offset) override {
    std::lock_guard lock(state_->mutex);
    // The offset is rounded down to a whole frame; an offset past the last frame is ignored.
    size_t frame = offset / static_cast<size_t>(voice_->format.BlockAlign());
    if (frame >= voice_->frames) return;
    voice_->position = static_cast<uint64_t>(frame) << kFractionBits;
    voice_->cursorArrived = true;
  }

  void SetVolume(int hundredthsDb) override {
    std::lock_guard lock(state_->mutex);
    voice_->volume = std::clamp(hundredthsDb, kAudioVolumeSilent, kAudioVolumeFull);
  }
  int GetVolume() const override {
    std::lock_guard lock(state_->mutex);
    return voice_->volume;
  }
  void SetPan(int hundredthsDb) override {
    std::lock_guard lock(state_->mutex);
    voice_->pan = std::clamp(hundredthsDb, kAudioPanLeft, kAudioPanRight);
  }
  int GetPan() const override {
    std::lock_guard lock(state_->mutex);
    return voice_->pan;
  }
  void SetFrequency(int hz) override {
    std::lock_guard lock(state_->mutex);
    // 0 restores the format's own rate; anything else is clamped to the supported range.
    voice_->frequency = hz == 0 ? 0 : std::clamp(hz, kAudioFrequencyMin, kAudioFrequencyMax);
  }
  int GetFrequency() const override {
    std::lock_guard lock(state_->mutex);
    return voice_->frequency == 0 ? voice_->format.sampleRate : voice_->frequency;
  }
  void SetPosition3D(float x, float y, float z) override {
    std::lock_guard lock(state_->mutex);
    // Non-finite coordinates are dropped, so ComputeGains never sees NaN or infinity.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
    voice_->x = x;
    voice_->y = y;
    voice_->z = z;
  }
  void SetVelocity3D(float x, float y, float z) override {
    std::lock_guard lock(state_->mutex);
    voice_->vx = x;
    voice_->vy = y;
    voice_->vz = z;
  }

  // Byte offsets become frame numbers here; kAudioNotifyOnStop entries pass through unchanged.
  void SetNotifications(std::vector<size_t> offsets, std::function<void(int)> notify) override {
    std::lock_guard lock(state_->mutex);
    size_t align = static_cast<size_t>(voice_->format.BlockAlign());
    for (size_t& offset : offsets) {
      if (offset != kAudioNotifyOnStop) offset /= align;
    }
    voice_->notifyFrames = std::move(offsets);
    voice_->notify = std::move(notify);
  }

 private:
  std::shared_ptr<MixerState> state_;
  std::unique_ptr<MixerVoice> voice_;
};

}  // namespace

AudioMixer::AudioMixer(int outputRate)
    : outputRate_(std::clamp(outputRate, kAudioFrequencyMin, kAudioFrequencyMax)),
      state_(std::make_shared<MixerState>()) {}

AudioMixer::~AudioMixer() = default;

// The size is rounded down to whole frames. A 16-bit stereo request of 1002 bytes becomes 250
// frames and 1000 bytes. The buffer starts as silence: 0x80 for 8-bit and 0 for 16-bit.
std::unique_ptr<AudioBuffer> AudioMixer::CreateBuffer(const AudioBufferDesc& desc) {
  if (!IsPlayableAudioFormat(desc.format)) return nullptr;
  size_t align = static_cast<size_t>(desc.format.BlockAlign());
  size_t frames = desc.bytes / align;
  if (frames == 0 || desc.bytes > kAudioBufferMaxBytes) return nullptr;
  auto voice = std::make_unique<MixerVoice>();
  voice->format = desc.format;
  voice->control = desc.control;
  voice->frames = frames;
  voice->data.assign(frames * align, desc.format.bitsPerSample == 8 ? uint8_t{0x80} : uint8_t{0});
  return std::make_unique<MixerBuffer>(state_, std::move(voice));
}

// `frames` counts output frames, and `out` receives kOutputChannels interleaved samples for each
// one.
void AudioMixer::Render(int16_t* out, size_t frames) {
  std::lock_guard lock(state_->mutex);
  float* acc = state_->accumulator.data();
  while (frames > 0) {
    size_t block = std::min(frames, kBlockFrames);
    std::fill(acc, acc + block * kOutputChannels, 0.0f);
    for (MixerVoice* voice : state_->voices) {
      if (!voice->playing) continue;
      int rate = voice->frequency == 0 ? voice->format.sampleRate : voice->frequency;
      // The step is source frames per output frame. A 22050 Hz voice at 44100 Hz output gives
      // 2^31, half a frame.
      uint64_t step = (static_cast<uint64_t>(rate) << kFractionBits) / static_cast<uint64_t>(outputRate_);
      SelectMix(voice->format)(*voice, acc, block, step);
    }
    for (size_t i = 0; i < block * kOutputChannels; ++i) {
      // The sum of all voices is clamped before rounding, so an overload clips instead of wrapping
      // around.
      float v = std::clamp(acc[i], -32768.0f, 32767.0f);
      out[i] = static_cast<int16_t>(std::lrint(v));
    }
    out += block * kOutputChannels;
    frames -= block;
  }
}

int AudioMixer::GetPlayingCount() const {
  std::lock_guard lock(state_->mutex);
  int count = 0;
  for (const MixerVoice* voice : state_->voices) count += voice->playing ? 1 : 0;
  return count;
}

}  // namespace qvx
