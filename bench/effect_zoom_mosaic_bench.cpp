// The full-screen effects of the zoom and mosaic families at 1920 x 1080: the zoom into a rectangle
// (37), the stretch (36) by each of its paths, and the mosaic (43). Each benchmark times one effect
// Draw per iteration and, outside the measured time, memcpy of the screen's bytes; "vs_memcpy" is
// the memcpy time over the effect's time, from the best iteration of each (1.0 = as fast as copying
// the screen), and "best_ms" the effect's best time. The budget is a quarter of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "base/random.h"
#include "effects/common_effect.h"
#include "effects/effect_mosaic.h"
#include "effects/effect_system.h"
#include "effects/effect_zoom.h"
#include "graphics/graphics_startup.h"
#include "graphics/picture.h"
#include "graphics/screen.h"
#include "paired_timer.h"

namespace qvx {
namespace {

constexpr int kW = 1920;
constexpr int kH = 1080;
constexpr int kLayer = 1;

// Starts `id` with `params` on a layer showing a screen-sized picture of random colours, sets its
// counter and times the effect's Draw.
void RunEffect(benchmark::State& state, int id, const std::vector<int32_t>& params, int counter) {
  if (!InitGraphics(kW, kH)) {
    state.SkipWithError("InitGraphics failed");
    return;
  }
  {
    EffectSystem system;
    CPicture* picture = system.GetLayerPicture(kLayer);
    if (!picture->Create(kW, kH)) {
      state.SkipWithError("picture refused");
    } else {
      std::mt19937 rng(5);
      std::generate_n(picture->GetPixels(), static_cast<size_t>(kW) * kH, [&] { return rng() & 0x00FFFFFFu; });
      std::generate_n(GetScreenBuffer(), static_cast<size_t>(kW) * kH, [&] { return rng() & 0x00FFFFFFu; });
      system.SetLayerPicture(kLayer, kLayer);
      for (int type = 0; type < layer_rect::kTypeCount; ++type) system.SetLayerRect(kLayer, type, {0, 0, kW, kH});
      if (system.SetLayerEffect(kLayer, id, static_cast<int>(params.size()), params.data()) != 1) {
        state.SkipWithError("the effect did not start");
      } else {
        EffectLayer& layer = system.GetLayer(kLayer);
        layer[layer_word::kCounter] = counter;
        CCommonEffect* effect = system.GetEffect(id);
        SeedRandom(1);
        PairedTimer timer(static_cast<size_t>(kW) * kH * 4);
        for (auto _ : state) timer.Iterate(state, [&] { effect->Draw(layer, kLayer); });
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * 4);
        timer.Report(state);
      }
    }
  }
  ShutdownGraphics();
}

// The zoom with the defaults (the centre half at the end): half way nearest-samples a window of
// about 3/4 of the picture; at the end a window of exactly half.
void BM_BGZoomInHalfWay(benchmark::State& state) { RunEffect(state, CEffectBGZoomIn::kId, {20}, 10); }
void BM_BGZoomInEnd(benchmark::State& state) { RunEffect(state, CEffectBGZoomIn::kId, {20}, 20); }

// The stretch at counter 0 into a destination of each path's size: the reductions by 2 .. 5 and the
// general path (the defaults half way: 1440 x 810, spans of one or two pixels; 700 x 400, longer
// spans).
void BM_StretchReduceBy(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  RunEffect(state, CEffectStretch::kId, {20, 0, 0, kW / k, kH / k}, 0);
}
void BM_StretchGeneralHalfWay(benchmark::State& state) { RunEffect(state, CEffectStretch::kId, {20}, 10); }
void BM_StretchGeneralNearlyWhole(benchmark::State& state) {
  RunEffect(state, CEffectStretch::kId, {20, 1, 1, kW - 2, kH - 2}, 0);
}
void BM_StretchGeneralSmall(benchmark::State& state) { RunEffect(state, CEffectStretch::kId, {20, 0, 0, 700, 400}, 0); }
void BM_StretchWhole(benchmark::State& state) { RunEffect(state, CEffectStretch::kId, {20}, 20); }

// The mosaic over the whole screen in cells of the default 16 x 16 and of 2 x 2.
void BM_Mozaic(benchmark::State& state) {
  const int32_t cell = static_cast<int32_t>(state.range(0));
  RunEffect(state, CEffectMozaic::kId, {10000, cell, cell}, 0);
}

BENCHMARK(BM_BGZoomInHalfWay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BGZoomInEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchReduceBy)->DenseRange(2, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchGeneralHalfWay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchGeneralNearlyWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchGeneralSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mozaic)->Arg(16)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qvx
