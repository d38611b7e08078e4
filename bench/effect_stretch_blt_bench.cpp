// The scaled drawing of the layer picture (65) covering a whole 1920 x 1080 screen, beside memcpy of
// the same pixel bytes: every iteration times the effect's drawing and then (outside the measured
// time) memcpy of the screen's bytes; "vs_memcpy" = memcpy's best time / the effect's best time, as
// bench/blitter_bench.cpp reports it. The goal is well under a quarter of a 16.7 ms frame on one
// core ("best_ms").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "effects/effect_system.h"
#include "graphics/dwq_format.h"
#include "graphics/graphics_startup.h"
#include "graphics/picture.h"
#include "graphics/screen.h"
#include "paired_timer.h"

namespace qvx {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kLayer = 6;

enum Case { kOpaqueSameSize, kColourKeyEnlarged, kMaskEnlarged, kMaskAt60Enlarged };

// range(0): the case. The same-size case draws a screen-sized picture at 100 %; the others a
// two-thirds picture at 150 %, both covering the whole screen.
void BM_EffectStretchBlt(benchmark::State& state) {
  if (!InitGraphics(kWidth, kHeight)) {
    state.SkipWithError("InitGraphics failed");
    return;
  }
  {
    const int c = static_cast<int>(state.range(0));
    const bool enlarged = c != kOpaqueSameSize;
    const int w = enlarged ? kWidth * 2 / 3 : kWidth, h = enlarged ? kHeight * 2 / 3 : kHeight;
    EffectSystem system;
    dwq::Picture32 image;
    image.width = w;
    image.height = h;
    std::mt19937 rng(5);
    image.pixels.resize(static_cast<size_t>(w) * h);
    for (uint32_t& p : image.pixels) p = rng() & 0xFFFFFFu;
    if (c == kMaskEnlarged || c == kMaskAt60Enlarged) {
      // A character-like mask: opaque in an ellipse with a soft edge, transparent around it.
      image.mask.resize(image.pixels.size());
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const double dx = (x - w / 2.0) / (w * 0.35), dy = (y - h / 2.0) / (h * 0.5);
          const double edge = (1.0 - (dx * dx + dy * dy)) * 8.0;
          image.mask[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(std::clamp(edge, 0.0, 1.0) * 255.0);
        }
      }
    }
    CPicture* picture = system.GetLayerPicture(kLayer);
    if (picture->LoadFromMemory(dwq::WritePlain24(image, {})) != 1) {
      state.SkipWithError("the picture did not load");
    } else {
      system.SetLayerPicture(kLayer, kLayer);
      system.SetLayerRect(kLayer, layer_rect::kDestination, {0, 0, w, h});
      const int32_t scale = enlarged ? 150 : 100;
      const int32_t mode = c == kOpaqueSameSize ? 0 : (c == kColourKeyEnlarged ? 1 : 2);
      const int32_t opacity = c == kMaskAt60Enlarged ? 60 : 100;
      const int32_t params[] = {20, 0, 0, scale, scale, scale, scale, 0, 0, mode, opacity};
      system.SetLayerEffect(kLayer, 65, 11, params);
      EffectLayer& layer = system.GetLayer(kLayer);
      CCommonEffect* effect = system.GetEffect(65);
      std::fill_n(GetScreenBuffer(), static_cast<size_t>(kWidth) * kHeight, 0x00203040u);
      PairedTimer timer(static_cast<size_t>(kWidth) * kHeight * 4);
      for (auto _ : state) {
        timer.Iterate(state, [&] { effect->Draw(layer, kLayer); });
      }
      timer.Report(state);
      state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
      constexpr const char* kLabels[] = {"opaque, 100 %", "colour key, 150 %", "mask, 150 %", "mask at 60 %, 150 %"};
      state.SetLabel(kLabels[c]);
    }
  }
  ShutdownGraphics();
}

BENCHMARK(BM_EffectStretchBlt)
    ->Arg(kOpaqueSameSize)
    ->Arg(kColourKeyEnlarged)
    ->Arg(kMaskEnlarged)
    ->Arg(kMaskAt60Enlarged)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qvx
