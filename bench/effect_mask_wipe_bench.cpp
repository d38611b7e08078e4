// The mask wipe (60) drawing a whole 1920 x 1080 screen, beside memcpy of the same pixel bytes:
// every iteration times the effect's drawing and then (outside the measured time) memcpy of the
// screen's bytes; "vs_memcpy" = memcpy's best time / the effect's best time (1.0 = as fast as
// copying), as bench/blitter_bench.cpp reports it. The goal is well under a quarter of a 16.7 ms
// frame on one core ("best_ms").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "effects/effect_mask_wipe.h"
#include "effects/effect_system.h"
#include "graphics/graphics_startup.h"
#include "graphics/picture.h"
#include "graphics/screen.h"
#include "paired_timer.h"

namespace qvx {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kLayer = 4;
constexpr int kAfterLayer = 12;
constexpr int kMaskLayer = 13;

void FillRandom(CPicture* picture, uint32_t seed) {
  std::mt19937 rng(seed);
  uint32_t* pixels = picture->GetPixels();
  const size_t count = static_cast<size_t>(picture->GetWidth()) * static_cast<size_t>(picture->GetHeight());
  for (size_t i = 0; i < count; ++i) pixels[i] = rng() & 0xFFFFFFu;
}

// range(0): softness p4; the wipe is drawn half way.
void BM_EffectMaskWipe(benchmark::State& state) {
  if (!InitGraphics(kWidth, kHeight)) {
    state.SkipWithError("InitGraphics failed");
    return;
  }
  {
    EffectSystem system;
    const struct {
      int layer;
      uint32_t seed;
    } pictures[] = {{kLayer, 1}, {kAfterLayer, 2}, {kMaskLayer, 3}};
    for (const auto& p : pictures) {
      CPicture* picture = system.GetLayerPicture(p.layer);
      picture->Create(kWidth, kHeight);
      FillRandom(picture, p.seed);
      system.SetLayerPicture(p.layer, p.layer);
    }
    // A soft diagonal gradient as the mask, as a day-to-night wipe uses.
    uint32_t* mask = system.GetLayerPicture(kMaskLayer)->GetPixels();
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t m = static_cast<uint32_t>((x + y) * 255 / (kWidth + kHeight));
        mask[static_cast<size_t>(y) * kWidth + x] = m * 0x010101u;
      }
    }
    const int32_t params[] = {20, kAfterLayer, kMaskLayer, static_cast<int32_t>(state.range(0))};
    if (system.SetLayerEffect(kLayer, 60, 4, params) != 1) {
      state.SkipWithError("the wipe did not start");
    } else {
      EffectLayer& layer = system.GetLayer(kLayer);
      layer[layer_word::kCounter] = 10;
      CCommonEffect* effect = system.GetEffect(60);
      PairedTimer timer(static_cast<size_t>(kWidth) * kHeight * 4);
      for (auto _ : state) {
        timer.Iterate(state, [&] { effect->Draw(layer, kLayer); });
      }
      timer.Report(state);
      state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
    }
  }
  ShutdownGraphics();
}

// The rows alone over the whole screen, plain (range(0) = 0) or vector (1), half way with
// softness range(1): what the vector row gains over the plain one on the same pixels.
void BM_MaskWipeRows(benchmark::State& state) {
  const bool vector = state.range(0) != 0;
  const size_t count = static_cast<size_t>(kWidth) * kHeight;
  std::vector<uint32_t> before(count), after(count), mask(count), screen(count);
  std::mt19937 rng(1);
  for (size_t i = 0; i < count; ++i) {
    before[i] = rng() & 0xFFFFFFu;
    after[i] = rng() & 0xFFFFFFu;
    const uint32_t x = static_cast<uint32_t>(i % kWidth), y = static_cast<uint32_t>(i / kWidth);
    mask[i] = (x + y) * 255 / (kWidth + kHeight) * 0x010101u;
  }
  const MaskWipeWeights weights = MakeMaskWipeWeights(50, state.range(1));
  PairedTimer timer(count * 4);
  for (auto _ : state) {
    timer.Iterate(state, [&] {
      for (size_t y = 0; y < static_cast<size_t>(kHeight); ++y) {
        const size_t at = y * kWidth;
        if (vector) {
          MaskWipeRowVector(weights, &before[at], &after[at], &mask[at], &screen[at], kWidth);
        } else {
          MaskWipeRowPlain(weights, &before[at], &after[at], &mask[at], &screen[at], kWidth);
        }
      }
    });
  }
  timer.Report(state);
  state.SetLabel(vector ? "vector" : "plain");
}

BENCHMARK(BM_MaskWipeRows)->Args({0, 1})->Args({1, 1})->Args({0, 8})->Args({1, 8})->Unit(benchmark::kMillisecond);

BENCHMARK(BM_EffectMaskWipe)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qvx
