// The software mixer under the game's heaviest ordinary load: one music stream (a 2-second ring of
// 44.1 kHz stereo, refilled half by half on its notifications, as the music worker does) and eight
// sound-effect channels (four pan, four 3D; mono and stereo, 22.05 and 44.1 kHz, 8 and 16 bits),
// mixed in 1,024-frame pulls like SDL's callback. One iteration is ten seconds of audio; the goal
// is under 2 % of one core in real time, i.e. under 200 ms an iteration ("core_share_pct").
// The reference copies the same ten seconds of output with memcpy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/audio/offline_audio_device.h"

namespace qvx {
namespace {

constexpr int kRate = 44100;
constexpr size_t kSeconds = 10;
constexpr size_t kPullFrames = 1024;
constexpr size_t kRingHalf = 176400;

std::vector<uint8_t> Tone(size_t frames, int channels, int bits, int rate, double hz) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < frames; ++i) {
    double v = std::sin(2 * M_PI * hz * static_cast<double>(i) / rate);
    for (int c = 0; c < channels; ++c) {
      if (bits == 8) {
        out.push_back(static_cast<uint8_t>(128 + 100 * v));
      } else {
        auto s = static_cast<int16_t>(12000 * v);
        out.push_back(static_cast<uint8_t>(s & 0xFF));
        out.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
      }
    }
  }
  return out;
}

void BM_MixMusicAndEightEffects(benchmark::State& state) {
  OfflineAudioDevice device;
  AudioBufferDesc ringDesc;
  ringDesc.format = AudioFormat{2, kRate, 16};
  ringDesc.bytes = 2 * kRingHalf;
  auto ring = device.CreateBuffer(ringDesc);
  std::vector<uint8_t> music = Tone(kRingHalf / 4, 2, 16, kRate, 220);
  int pendingHalf = -1;
  ring->SetNotifications({0, kRingHalf}, [&](int index) { pendingHalf = index == 0 ? 1 : 0; });
  ring->Write(0, music);
  ring->Write(kRingHalf, music);
  ring->SetVolume(-1000);
  ring->SetPlayPosition(0);
  ring->Play(true);

  std::vector<std::unique_ptr<AudioBuffer>> effects;
  for (int i = 0; i < 8; ++i) {
    AudioBufferDesc desc;
    int channels = 1 + i % 2;
    int bits = i == 3 ? 8 : 16;
    int rate = i % 3 == 0 ? 22050 : kRate;
    desc.format = AudioFormat{channels, rate, bits};
    std::vector<uint8_t> sound = Tone(static_cast<size_t>(rate) * 3 / 2, channels, bits, rate, 300 + 50 * i);
    desc.bytes = sound.size();
    desc.control = i >= 4 ? AudioControl::k3D : AudioControl::kPan;
    auto buffer = device.CreateBuffer(desc);
    buffer->Write(0, sound);
    buffer->SetVolume(-300 * i);
    buffer->SetPan(i * 500 - 2000);
    buffer->SetPosition3D(static_cast<float>(i) - 5.0f, 0.0f, 2.0f);
    buffer->Play(true);
    effects.push_back(std::move(buffer));
  }

  std::vector<int16_t> out(kPullFrames * 2);
  double mixingSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (size_t done = 0; done < kSeconds * kRate; done += kPullFrames) {
      device.Render(out.data(), kPullFrames);
      if (pendingHalf >= 0) {
        ring->Write(static_cast<size_t>(pendingHalf) * kRingHalf, music);
        pendingHalf = -1;
      }
    }
    benchmark::DoNotOptimize(out.data());
    mixingSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Share of one core while playing in real time: mixing time over the audio's own length.
  double audioSeconds = static_cast<double>(kSeconds) * static_cast<double>(state.iterations());
  state.counters["core_share_pct"] = audioSeconds > 0 ? 100.0 * mixingSeconds / audioSeconds : 0.0;
}
BENCHMARK(BM_MixMusicAndEightEffects)->Unit(benchmark::kMillisecond);

void BM_MixReferenceCopyOfTheSameOutput(benchmark::State& state) {
  std::vector<int16_t> source(kPullFrames * 2, 7);
  std::vector<int16_t> out(kPullFrames * 2);
  for (auto _ : state) {
    for (size_t done = 0; done < kSeconds * kRate; done += kPullFrames) {
      std::memcpy(out.data(), source.data(), out.size() * sizeof(int16_t));
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixReferenceCopyOfTheSameOutput)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qvx
