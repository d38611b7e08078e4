// The effects that work on the whole 1920 x 1080 screen (haze, raster wave, negative, light, iris,
// sway, melt, curtain), one effect drawing per iteration over a screen-sized background, each
// beside memcpy of the screen's bytes timed in the same iteration: "vs_memcpy" = memcpy's best time
// / the effect's best time (1.0 = as fast as copying the screen), as bench/blitter_bench.cpp reports
// it. The budget is a quarter of a 16.7 ms frame on one core: "best_ms" well under 4.2.
// The light and the haze have a plain row loop and an SSE2 twin; BM_*Rows time both loops alone over
// the screen's pixels, so the figures show what the plain loop would cost the effect.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "effects/effect_colour_offsets.h"
#include "effects/effect_system.h"
#include "effects/effect_waves.h"
#include "graphics/graphics_startup.h"
#include "graphics/picture.h"
#include "graphics/screen.h"
#include "paired_timer.h"

namespace qvx {
namespace {

constexpr int kW = 1920;
constexpr int kH = 1080;
constexpr int kEffectLayer = 10;

// Starts effect `id` with `params` at frame `counter` over a noisy screen-sized background on layer
// 0, then times its drawing alone (the background is drawn once, before the loop).
void RunEffect(benchmark::State& state, int layer, int id, std::vector<int32_t> params, int counter) {
  if (!InitGraphics(kW, kH)) {
    state.SkipWithError("InitGraphics failed");
    return;
  }
  {
    EffectSystem system;
    CPicture* background = system.GetLayerPicture(0);
    if (!background->Create(kW, kH)) {
      state.SkipWithError("no background");
    } else {
      std::mt19937 rng(7);
      uint32_t* px = background->GetPixels();
      for (size_t i = 0; i < static_cast<size_t>(kW) * kH; ++i) px[i] = rng() & 0x00FFFFFFu;
      system.SetLayerPicture(0, 0);
      system.DrawLayers(0, 1);
      if (system.SetLayerEffect(layer, id, static_cast<int>(params.size()), params.data()) != 1) {
        state.SkipWithError("the effect did not start");
      } else {
        EffectLayer& record = system.GetLayer(layer);
        record[layer_word::kCounter] = counter;
        CCommonEffect* effect = system.GetEffect(id);
        PairedTimer timer(static_cast<size_t>(kW) * kH * 4);
        for (auto _ : state) {
          timer.Iterate(state, [&] { effect->Draw(record, layer); });
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * 4);
        timer.Report(state);
      }
    }
  }
  ShutdownGraphics();
}

// The haze over the whole height (the defaults), its strength fully up.
void BM_Kagerou(benchmark::State& state) { RunEffect(state, kEffectLayer, 22, {}, 50); }
// The raster wave at an amplitude of 40 pixels.
void BM_Raster(benchmark::State& state) { RunEffect(state, kEffectLayer, 23, {60, 40, 40}, 30); }
// The negative half way (the contrast factor near 0).
void BM_Nega(benchmark::State& state) { RunEffect(state, kEffectLayer, 31, {}, 7); }
// The light half way (+32 on every channel).
void BM_Light(benchmark::State& state) { RunEffect(state, kEffectLayer, 20, {}, 10); }
// The iris half closed: a hole of about 500 pixels in the middle of the screen.
void BM_Circle(benchmark::State& state) { RunEffect(state, kEffectLayer, 28, {20, kW / 2, kH / 2, 0, 1000}, 10); }
// The background sway drawing its picture shifted, with the strips of its own pixels.
void BM_HaikeiYure(benchmark::State& state) { RunEffect(state, 0, 100, {20, 20, 10}, 3); }
// The melt half way: the lower half of the screen copies one row.
void BM_MeltDown(benchmark::State& state) { RunEffect(state, kEffectLayer, 32, {}, 10); }
// The curtain closing to an opening of 200 rows: the bands cover most of the screen.
void BM_Curtain(benchmark::State& state) { RunEffect(state, kEffectLayer, 68, {20, 440, 200, 30}, 20); }

// A row loop of the light or the haze over every pixel of a noisy screen-sized buffer, beside memcpy
// of the same bytes.
template <typename F>
void RunRows(benchmark::State& state, F&& rows) {
  const size_t n = static_cast<size_t>(kW) * kH;
  std::mt19937 rng(11);
  std::vector<uint32_t> dst(n), src(n);
  for (uint32_t& p : dst) p = rng();
  for (uint32_t& p : src) p = rng();
  PairedTimer timer(n * 4);
  for (auto _ : state) {
    timer.Iterate(state, [&] { rows(dst.data(), src.data(), n); });
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n) * 4);
  timer.Report(state);
}

constexpr uint32_t kLightAmounts = 0x202020;
void BM_LightRowsPlain(benchmark::State& state) {
  RunRows(state, [](uint32_t* d, const uint32_t*, size_t n) { LightRowPlain(d, n, kLightAmounts); });
}
void BM_LightRowsFast(benchmark::State& state) {
  const LightRow rows = FastLightRow();
  RunRows(state, [rows](uint32_t* d, const uint32_t*, size_t n) { rows(d, n, kLightAmounts); });
}
void BM_HazeRowsPlain(benchmark::State& state) { RunRows(state, HazeRowPlain); }
void BM_HazeRowsFast(benchmark::State& state) { RunRows(state, FastHazeRow()); }

// memcpy of the screen's bytes alone, for reference.
void BM_ScreenMemcpy(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(kW) * kH * 4;
  std::vector<uint8_t> from(bytes, 1), to(bytes, 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

BENCHMARK(BM_ScreenMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kagerou)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Raster)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nega)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Light)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Circle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HaikeiYure)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeltDown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Curtain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LightRowsPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LightRowsFast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HazeRowsPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HazeRowsFast)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qvx
